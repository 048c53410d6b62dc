#pragma once
// The managers a quality level is applied to that live outside this library: the LOD-group
// manager, the texture mip streaming manager and the screen. Their owners install them; a hook
// left null means that manager does not exist in this player.
#include <cstdint>

struct QualityServices
{
    void (*setLODBias)(float bias) = nullptr;
    void (*setMaximumLODLevel)(int32_t level) = nullptr;

    void (*setStreamingActive)(bool active) = nullptr;
    void (*setStreamingMemoryBudget)(uint64_t bytes) = nullptr;
    int32_t (*getStreamingRenderersPerFrame)() = nullptr;
    void (*setStreamingRenderersPerFrame)(int32_t count) = nullptr;

    // Applies the screen's current resolution again; the display then takes its sample count from
    // the current level.
    void (*reapplyScreenResolution)() = nullptr;
    // Tells an XR device, when one is present, that the display was reset.
    void (*notifyXRDisplayReset)() = nullptr;
};

const QualityServices& GetQualityServices();
void SetQualityServices(const QualityServices& services);
