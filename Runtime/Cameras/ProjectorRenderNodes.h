#pragma once
// Projector nodes: while a camera's node queue is built, each projector of the camera registry's set
// adds at most one node (kind 2) listing the nodes inside its frustum; the render loops call the
// node's projector draw in queue order, which draws those receivers again with the projector's
// material and its three per-receiver matrices.
#include <cstdint>

#include "Runtime/Cameras/ProjectorMatrices.h"

class Material;
class Projector;
class RenderNodeQueue;
struct PagedLinearBuffer;
struct SharedMaterialData;
struct ShaderPassContext;

// A projector node's custom data, from the queue's block allocator.
struct ProjectorRenderData
{
    // One reference held, dropped by the node's cleanup.
    SharedMaterialData* sharedMaterial = nullptr;
    Matrix4x4f texture;
    Matrix4x4f distance;
    Matrix4x4f clip;
    Matrix4x4f viewProjection;
    Material* material = nullptr;
    uint32_t reserved = 0;
    // Of the material's shader's first sub-shader.
    int32_t passCount = 0;
    uint32_t receiverCount = 0;
    uint32_t* receivers = nullptr;
};

// Writes the projector's node at nodeIndex from the queue's nodes [0, nodeIndex): 1 when written,
// 0 when the projector adds none (no material, the current camera does not see it or replaces
// shaders, no receiver). key becomes the node's ordering key (its layer field).
int ProjectorAddRenderNode(int32_t key, uint32_t nodeIndex, Projector& projector, RenderNodeQueue& queue, PagedLinearBuffer& allocator);
// The node's draw: every receiver once per pass of the material, skipping receiver materials whose
// shader ignores projectors. The device's world and view matrices are restored after.
void ProjectorRenderNode(RenderNodeQueue& queue, uint32_t nodeIndex, ShaderPassContext& context);
void ProjectorReleaseNode(RenderNodeQueue& queue, uint32_t nodeIndex);

// The queue a projector's node is ordered by: its material's custom queue, else its shader's.
int32_t GetProjectorRenderQueue(const Projector& projector);
// Appends the nodes of the registry's projectors after the queue's prepared nodes, ordered by
// their render queues (ties in set order), and returns how many were written.
int32_t AppendProjectorRenderNodes(RenderNodeQueue& queue, PagedLinearBuffer& allocator);
int32_t CountRegisteredProjectors();
