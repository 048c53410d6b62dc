#pragma once
// The two passes that draw a camera's visible objects with shaders other than their forward
// passes: the depth pass (every opaque object's shadow-caster pass into the bound depth target)
// and the replacement pass (every object with the replacement sub-shader whose tag value matches
// its own). Each collects one item per drawable material, sorts the items by their 64-bit key,
// splits them into ranges and draws each range through a node batcher with a private copy of the
// pass context. The caller has bound the target and set the view and projection.
//
//     RenderDepthPassForNodes(scene, {replacement, tag}, camera.GetWorldToCameraMatrix(), false, passContext);
//     RenderReplacementPassForNodes(scene, shader, "RenderType", view, passContext);
//
// Main thread; the devices of this player draw the ranges one after another on the calling thread.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Cameras/RenderItems.h"

class Object;
class RenderNodeQueue;
struct RenderNode;
struct SceneRenderData;
struct ShaderPassContext;

// The replacement shader of a render (may be null) and its tag ID (0 or less: no tag).
struct PassReplacementData
{
    const Object* shader = nullptr;
    int32_t tag = 0;
};

// The slice of the sorted items one drawing job covers.
struct PassJobRange
{
    uint32_t first = 0;
    uint32_t count = 0;
};

// The smaller of the device's parallel job count and (items / 256) + 1, never below 1.
uint32_t PassJobCount(uint32_t itemCount, uint32_t deviceJobCount);
// Job i covers items i x h .. i x h + h - 1 with h = items / jobs; the last reaches the end.
void SplitPassItems(uint32_t itemCount, uint32_t jobCount, dynamic_array<PassJobRange>& ranges);

// Bits 0-15 mesh, 16-23 first static-batch sub-mesh, 24-31 material sort index >> 1, 32-41 the
// top bits of the depth value, 42-55 the static-batch mesh (0x3FFF unbatched), 56-63 sub-shader.
uint64_t MakePassItemSortKey(const RenderNode& node, uint32_t materialSortIndex, float depth, int32_t subShader);

// Item collection, exposed for the passes' tests. Nodes cover the queue's prepared nodes.
void CollectDepthPassItems(const RenderNodeQueue& queue, const Matrix4x4f& cameraMatrix, const PassReplacementData& replacement,
    dynamic_array<DepthPassItem>& items);
void CollectDepthPassItems(const RenderNodeQueue& queue, const dynamic_array<RenderObject>& list, const PassReplacementData& replacement,
    dynamic_array<DepthPassItem>& items);
void CollectReplacementPassItems(const RenderNodeQueue& queue, const Matrix4x4f& cameraMatrix, const PassReplacementData& replacement,
    dynamic_array<ReplacementPassItem>& items);
void CollectReplacementPassItems(const RenderNodeQueue& queue, const dynamic_array<RenderObject>& list,
    const PassReplacementData& replacement, dynamic_array<ReplacementPassItem>& items);

void RenderDepthPassForNodes(SceneRenderData& scene, const PassReplacementData& replacement, const Matrix4x4f& cameraMatrix,
    bool disallowBatching, const ShaderPassContext& passContext);
// Returns at once for an empty list.
void RenderDepthPassForObjects(const dynamic_array<RenderObject>& list, SceneRenderData& scene, const PassReplacementData& replacement,
    const Matrix4x4f& cameraMatrix, bool disallowBatching, const ShaderPassContext& passContext);
void RenderReplacementPassForNodes(SceneRenderData& scene, const Object* shader, const char* tagName, const Matrix4x4f& cameraMatrix,
    const ShaderPassContext& passContext);
void RenderReplacementPassWithTag(const dynamic_array<RenderObject>& list, SceneRenderData& scene, const Object* shader, const char* tagName,
    const Matrix4x4f& cameraMatrix, const ShaderPassContext& passContext);
void RenderReplacementPassForObjects(const dynamic_array<RenderObject>& list, SceneRenderData& scene, const PassReplacementData& replacement,
    const Matrix4x4f& cameraMatrix, const ShaderPassContext& passContext);

// The camera's depth and replacement passes and the render paths' depth, replacement and
// replacement sub-shader steps, drawn by the functions above.
void InstallDepthAndReplacementPasses();
