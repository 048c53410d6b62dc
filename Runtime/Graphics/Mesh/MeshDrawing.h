#pragma once
// The buffer list and draw range of a mesh's sub-mesh, from the records a render node keeps, and the
// triangle-list copies made for ranges the device cannot draw as stored.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/BatchRenderNode.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"

class GfxDevice;
class MeshBuffers;
struct MeshRenderingData;
struct SharedMeshData;

// FillMeshBuffers flag: append to the list as it is, without the default stream and declaration.
constexpr uint32_t kFillMeshBuffersAppend = 1u << 0;

// Triangle lists of a quad list (two per whole quad) and of a strip (odd triangles re-wound,
// degenerate ones left out), appended in the given index size; each returns the indices written.
uint32_t AppendQuadTriangles(const uint8_t* indices, uint32_t indexSize, uint32_t count, dynamic_array<uint8_t>& out);
uint32_t AppendStripTriangles(const uint8_t* indices, uint32_t indexSize, uint32_t count, dynamic_array<uint8_t>& out);

// The mesh's streams (then the additional mesh's, after the streams the requested channels use),
// the default stream for missing channels and the declaration. False, with an empty list, when the
// buffers have no format or there are no vertices.
bool FillMeshBuffers(GfxDevice& device, MeshDrawBuffers& out, const SharedMeshData& data, const SharedMeshData* additionalData,
    const MeshBuffers& buffers, const MeshBuffers* additionalBuffers, uint32_t requestedChannels, uint32_t flags);

struct SubMesh;
// The sub-mesh as the batch drawing reads it.
BatchSubMesh ToBatchSubMesh(const SubMesh& subMesh);

// The whole draw input of one sub-mesh (clamped to the last) of a node's mesh records.
bool GetSubMeshDrawInfo(MeshDrawBuffers& out, DrawRangeRecord& range, GfxDevice& device, const MeshRenderingData& data, uint32_t requestedChannels,
    int subMeshIndex, uint32_t flags);
