#pragma once
// Which one or two reflection probes light a render node and how they blend: the node's slice of
// the per-object probe list is weighed by how much of the node's probe bounds each probe box
// covers, ordered by importance, and written as the draw's two probe samples and blend factor.
#include <cstddef>
#include <cstdint>

#include "Runtime/Cameras/ReflectionProbeCulling.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/AABB.h"

struct DefaultReflectionData;
struct PerObjectLightingLists;
struct ReflectionProbeBlend;
struct ReflectionProbeEntry;
struct RenderNode;

// The probes a camera sees and the probe data their indices refer to: `entries` holds the data of
// the registry's cube probes, `defaults` the two default (sky) reflections.
struct RendererReflectionProbeSource
{
    const DefaultReflectionData* defaults = nullptr;
    const dynamic_array<VisibleReflectionProbe>* visible = nullptr;
    const ReflectionProbeEntry* entries = nullptr;
    size_t entryCount = 0;
};

// The volume the two boxes share, at least 0.00001; -1 when they do not meet.
float ReflectionProbeIntersectionVolume(const AABB& rendererBounds, const AABB& probeBounds);
// Slot 0's share of the blend; weight2 is 0 without a second probe. Mode 2 blends a single probe
// with the sky.
float ReflectionProbeBlendFactor(int32_t importance1, const AABB& box1, int32_t importance2, const AABB& box2, const AABB& rendererBounds, uint32_t mode,
    float weight1, float weight2);
// The node's probes from candidate indices into the visible probes; only for nodes whose
// reflection probe usage is on.
void GetRendererReflectionProbes(const RendererReflectionProbeSource& source, const RenderNode& node, const int32_t* candidates, size_t count,
    ReflectionProbeBlend& out);
// The node at a slot of the per-object lists: its probes when its usage is on, else the defaults.
void GetRenderNodeReflectionProbes(const RendererReflectionProbeSource& source, const PerObjectLightingLists& lists, const RenderNode& node,
    uint32_t nodeSlot, ReflectionProbeBlend& out);
