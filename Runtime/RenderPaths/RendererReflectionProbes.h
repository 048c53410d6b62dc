#pragma once
// The one or two reflection probes that light a renderer about to be drawn, and their blend: the
// candidates are the probes whose boxes meet the renderer's bounds, or the probe it is anchored
// to; more important probes come first, then those covering more of the renderer.
#include <cstdint>

#include "Runtime/Cameras/ReflectionProbeCulling.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/RenderPaths/PerDrawLightingState.h"

struct PerObjectLightingLists;
struct RenderNode;

// 1 blend probes, 2 blend probes and the skybox, 3 simple (the first probe alone).
enum ReflectionProbeUsageMode : int32_t
{
    kReflectionProbesBlend = 1,
    kReflectionProbesBlendAndSkybox = 2,
    kReflectionProbesSimple = 3,
};

struct ReflectionProbeCandidate
{
    int32_t probeIndex = -1;
    float weight = 0.0f;
    int32_t importance = 0;
};

// The volume both boxes share, at least 1e-5; -1 when they do not meet.
float ReflectionProbeIntersectionVolume(const AABB& rendererBounds, const AABB& probeBounds);
// The share of the first probe.
float ReflectionProbeBlendFactor(int32_t importance1, const AABB& box1, int32_t importance2, const AABB& box2, const AABB& rendererBounds,
    int32_t mode, float weight1, float weight2);
// The node's blend from its candidate probes (indices into the snapshot's arrays); without one,
// both slots are the default reflection.
void GetRendererReflectionProbes(const ReflectionProbeSnapshot& probes, const RenderNode& node, const int32_t* candidateIndices, int32_t count,
    ReflectionProbeBlend& out);
// The node at a slot of the per-object lists, whose entries index the camera's visible probes:
// its blend when its reflection-probe usage is on, else the default reflection. A null visible
// list, a slot past the lists or a broken slice gives no candidates.
void GetRenderNodeReflectionProbes(const ReflectionProbeSnapshot& probes, const dynamic_array<VisibleReflectionProbe>* visible,
    const PerObjectLightingLists& lists, const RenderNode& node, uint32_t nodeSlot, ReflectionProbeBlend& out);
// Whether the node's blend comes from probes at all; without, it is the default blend below.
bool UsesReflectionProbes(const RenderNode& node);
// Both slots the default reflection, as every node with reflection-probe usage off gets.
void GetDefaultReflectionProbes(const ReflectionProbeSnapshot& probes, ReflectionProbeBlend& out);
