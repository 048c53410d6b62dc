#pragma once
// Mesh render nodes: the mesh part of a node (meshes, held geometry records, draw callbacks) and
// the callbacks that draw and release it.
#include <cstdint>

struct RenderNode;
struct RenderNodeBatch;
class RenderNodeQueue;
class Mesh;
struct MeshRenderingData;

// The mesh part of a node: per-type value the mesh ID, the meshes for the batch drawing, the held
// records (one reference each) in `data`, and the three callbacks.
void FillMeshRenderNode(RenderNode& node, MeshRenderingData& data, Mesh& mesh, Mesh* additionalMesh);

// Draws one sub-mesh of the node from its held records; passId is the requested channel mask
// (-1: nothing applied, nothing drawn).
void DrawMeshNode(const RenderNode* nodes, uint32_t nodeIndex, int32_t passId, int32_t subMesh);
void DrawMeshNodeBatch(const RenderNode* nodes, const RenderNodeBatch& batch, int32_t passId);
void ReleaseMeshNode(RenderNodeQueue& queue, uint32_t nodeIndex);
