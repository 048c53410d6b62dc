#pragma once
// Per render node of a camera's queue, the visible lights that light it (sorted by descending
// weight) and the visible reflection probes that affect it, built in jobs and merged into one
// entry array and one offset array each. Readers sync the job handle first.
#include <cstdint>

#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/ReflectionProbeCulling.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Jobs/JobGroupHandle.h"

class RenderNodeQueue;
struct ActiveLights;
struct CulledLight;
struct RenderNode;

// Bit 31 of a node's light offset: one of its lights is off screen.
inline constexpr uint32_t kObjectLightsOffscreenBit = 1u << 31;
inline constexpr int64_t kObjectLightPairsPerJob = 500;
inline constexpr int64_t kObjectProbePairsPerJob = 2000;

struct PerObjectLightingLists
{
    JobGroupHandle lightListJob;
    JobGroupHandle probeListJob;
    dynamic_array<ForwardLightListEntry> lightEntries{kMemTempJobAlloc};
    // Node count + 1 entries: bits 0-30 each node's first entry, the last the total.
    dynamic_array<uint32_t> lightOffsets{kMemTempJobAlloc};
    dynamic_array<int32_t> probeEntries{kMemTempJobAlloc};
    dynamic_array<int32_t> probeOffsets{kMemTempJobAlloc};

    void Sync();
};

// Nothing is scheduled for an empty queue or no lights. The queue and the lights stay alive and
// unchanged until the lists are synced.
void ScheduleObjectLightLists(int32_t renderingPath, const RenderNodeQueue& queue, const ActiveLights& lights, PerObjectLightingLists& out);
void ScheduleObjectReflectionProbeLists(const RenderNodeQueue& queue, const dynamic_array<VisibleReflectionProbe>& probes,
    PerObjectLightingLists& out);

// Appends the light with its weight: luminance (x16 for a shadowed directional light, else
// times its falloff at the centre) plus the render-mode bias.
void AddObjectLight(dynamic_array<ForwardLightListEntry>& entries, const CulledLight& light, uint32_t index, const Vector3f& center);
bool IsSpotLightCullingObject(const CulledLight& light, const RenderNode& node, bool lightmapped, uint32_t layerMask);
