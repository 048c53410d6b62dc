#pragma once
// Drawing helpers shared by command-buffer replay and the render paths: geometry a shader makes from its vertex
// and instance indices alone (directly, or with counts a GPU buffer holds), and a mesh's sub-meshes drawn with
// the pass already applied. Errors are logged and nothing is drawn. Main thread, with the device's owner.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class Mesh;
class Matrix4x4f;
struct MeshDrawBuffers;
struct RenderNode;

// Quads (topology 2) on a device without quad topology are drawn as two triangles each through the device's
// shared quad index buffer; vertex count / 4 quads, none below 4 vertices.
void DrawProcedural(GfxDevice& device, GfxPrimitiveType topology, int vertexCount, int instanceCount);
void DrawProceduralIndirect(GfxDevice& device, GfxPrimitiveType topology, ComputeBufferID argumentBuffer, uint32_t argumentOffset);

// One sub-mesh (clamped to the mesh's; 0 without sub-meshes) with the prepared buffers, one instance.
void DrawMeshSubmesh(GfxDevice& device, const MeshDrawBuffers& buffers, Mesh& mesh, int submesh);
// Prepares the mesh's buffers for the pass's channels, then draws the sub-mesh; false when none could be made.
bool DrawMeshWithChannels(GfxDevice& device, uint32_t channels, Mesh& mesh, int submesh, MeshDrawBuffers& buffers);
// At the matrix with the transform type; submesh -1 draws every sub-mesh in order. The device's world matrix is
// put back afterwards.
void DrawMeshRaw(GfxDevice& device, uint32_t channels, Mesh& mesh, int submesh, const Matrix4x4f& matrix, int transformType = 1);

// The node's own sheet for the sub-mesh goes to the device (an array of sheets is indexed from the node's first
// sub-mesh); a node without one sends nothing.
void SetPerRendererShaderProperties(GfxDevice& device, const RenderNode& node, uint32_t subMesh);

constexpr const char* kInstancedProceduralUnsupported = "Can't do instanced Graphics.DrawProcedural";
constexpr const char* kProceduralQuadsNeed32BitIndices = "Too much quads for DrawProcedural (platform does not support 32bits index buffer)";
constexpr const char* kProceduralQuadIndexBufferFailed = "Unable to create ProceduralQuad Index Buffer";
constexpr const char* kIndirectProceduralUnsupported = "Can't do indirect Graphics.DrawProcedural";
constexpr const char* kIndirectProceduralInvalidBuffer = "Graphics.DrawProceduralIndirect with invalid buffer";
constexpr const char* kIndirectProceduralQuadsUnsupported = "DrawProceduralIndirect can't draw quads if platform does not support quad topology";
