#pragma once
// Per-frame drawing counters a device keeps (current and stashed).
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct GfxDeviceStats
{
    int32_t drawCalls = 0;
    int32_t batches = 0;
    int64_t triangles = 0;
    int64_t primitives = 0;
    int64_t vertices = 0;
    int32_t setPassCalls = 0;
    int32_t renderTargetChanges = 0;
    // Copies of the active target into render textures.
    int32_t grabs = 0;
    // Shadow-caster draw items of the shadow-map passes.
    int32_t shadowCasters = 0;
    int32_t vertexUploads = 0;
    int64_t vertexUploadBytes = 0;
    int32_t indexUploads = 0;
    int64_t indexUploadBytes = 0;
    // Draw calls and batches of the previous frame (read by performance reporting).
    int32_t lastFrameDrawCalls = 0;
    int32_t lastFrameBatches = 0;

    // Dynamic batching.
    int32_t dynamicBatches = 0;
    int32_t dynamicBatchedDrawCalls = 0;
    int64_t batchedPrimitives = 0;
    int64_t batchedVertices = 0;
    int64_t passSetups = 0;
    int64_t batchingTicks = 0;
    // Seconds spent in camera clears this frame.
    float clearTime = 0.0f;

    // Set once at construction; neither clearing nor stashing touches them.
    int32_t configuration[5] = {64, 64, 4, 4, 4};
    int64_t configurationWide[2] = {49152, 0};

    double timingStart = 0.0;
    float renderTime = 0.0f;
    float workerRenderTime = 0.0f;
    bool timingActive = false;

    void Reset() { *this = GfxDeviceStats(); }
    // One upload of a buffer's bytes, counted by each target (vertex, index) the buffer has.
    void CountBufferUpload(uint32_t target, uint64_t bytes)
    {
        if ((target & kGfxBufferTargetVertex) != 0)
        {
            ++vertexUploads;
            vertexUploadBytes += static_cast<int64_t>(bytes);
        }
        if ((target & kGfxBufferTargetIndex) != 0)
        {
            ++indexUploads;
            indexUploadBytes += static_cast<int64_t>(bytes);
        }
    }
    // Zeroes the counters; configuration, timing start, accumulated times and the active flag stay.
    void ClearCounters()
    {
        GfxDeviceStats kept = *this;
        Reset();
        KeepConfigurationAndTiming(kept);
        renderTime = kept.renderTime;
        workerRenderTime = kept.workerRenderTime;
    }
    // Copies the counters and accumulated times; configuration, timing start and active flag stay.
    void CopyCountersFrom(const GfxDeviceStats& other)
    {
        GfxDeviceStats kept = *this;
        *this = other;
        KeepConfigurationAndTiming(kept);
    }

private:
    void KeepConfigurationAndTiming(const GfxDeviceStats& kept)
    {
        for (int i = 0; i < 5; ++i)
            configuration[i] = kept.configuration[i];
        configurationWide[0] = kept.configurationWide[0];
        configurationWide[1] = kept.configurationWide[1];
        timingStart = kept.timingStart;
        timingActive = kept.timingActive;
    }
};
