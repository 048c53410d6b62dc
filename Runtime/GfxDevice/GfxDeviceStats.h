#pragma once
// Per-frame drawing counters a device keeps (current and stashed).
#include <cstdint>

struct GfxDeviceStats
{
    int32_t drawCalls = 0;
    int32_t batches = 0;
    int64_t triangles = 0;
    int64_t primitives = 0;
    int64_t vertices = 0;
    int32_t setPassCalls = 0;
    int32_t renderTargetChanges = 0;
    int32_t vertexUploads = 0;
    int64_t vertexUploadBytes = 0;
    int32_t indexUploads = 0;
    int64_t indexUploadBytes = 0;
    // Draw calls and batches of the previous frame (read by performance reporting).
    int32_t lastFrameDrawCalls = 0;
    int32_t lastFrameBatches = 0;

    void Reset() { *this = GfxDeviceStats(); }
};
