#pragma once
// Render nodes whose geometry the CPU wrote into memory for this frame (strips of lines and trails in either
// vertex layout): drawn alone or as a batch, each node with its own sheet, at an identity world matrix.
#include <cstdint>

struct RenderNode;
struct RenderNodeBatch;

// What such a node's custom data points at.
struct DynamicGeometryRecord
{
    uint32_t vertexCount = 0;
    const void* vertexData = nullptr;
    uint32_t byteSize = 0;
    // 52-byte vertices with normal and tangent; 24-byte ones otherwise.
    uint8_t largeVertices = 0;
};

// The vertices drawn: the byte size over the layout's vertex size, rounded up.
uint32_t DynamicGeometryElementCount(const DynamicGeometryRecord& record);

// Node callbacks: nothing without a record or a device.
void DrawDynamicGeometryNode(const RenderNode* nodes, uint32_t nodeIndex, int32_t passId, int32_t subMesh);
void DrawDynamicGeometryNodes(const RenderNode* nodes, const RenderNodeBatch& batch, int32_t passId);
