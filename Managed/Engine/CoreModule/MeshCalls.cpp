// OrvanEngine.Mesh's internal calls: each forwards to the engine's mesh.
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/Mesh.h"

namespace Managed::OrvanEngine {

using namespace native;

// Static, so the wrapper travels as an explicit argument, where the other calls here pass this.
// Mesh::ctor makes the call once the base constructor has run.
void Mesh::Internal_Create(Ref<Mesh> mono) {
    ZORBEL_ICALL(void(Obj), "OrvanEngine.Mesh::Internal_Create(OrvanEngine.Mesh)")(Raw(mono));
}
// The engine's array comes back as a plain object. Result gives null for a wrong class, and
// GetIndices then casts to an int array.
Ref<System::Object> Mesh::GetIndicesImpl(int32_t submesh, bool applyBaseVertex) {
    return Result<System::Object>(
        ZORBEL_ICALL(Obj(Obj, int32_t, bool), "OrvanEngine.Mesh::GetIndicesImpl(System.Int32,System.Boolean)")(this, submesh, applyBaseVertex));
}
// The topology crosses as a plain int32_t although the signature text names the enum. arraySize is
// passed apart from the array because a list's item array can be longer than its count: 6 indices
// may sit in an array of 8, and only 6 are meant.
bool Mesh::SetIndicesImpl(int32_t submesh, int32_t topology, Ref<System::Object> indices, int32_t arraySize, bool calculateBounds, int32_t baseVertex) {
    using Native = bool(Obj, int32_t, int32_t, Obj, int32_t, bool, int32_t);
    return ZORBEL_ICALL(Native, "OrvanEngine.Mesh::SetIndicesImpl(System.Int32,OrvanEngine.MeshTopology,System.Array,System.Int32,System.Boolean,"
                                "System.Int32)")(this, submesh, topology, Raw(indices), arraySize, calculateBounds, baseVertex);
}
void Mesh::PrintErrorCantAccessChannel(int32_t channel) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Mesh::PrintErrorCantAccessChannel(OrvanEngine.Rendering.VertexAttribute)")(this, channel);
}
// ReadChannel asks this before reading, so an absent channel yields an empty array without an
// allocation call.
bool Mesh::HasChannel(int32_t channel) {
    return ZORBEL_ICALL(bool(Obj, int32_t), "OrvanEngine.Mesh::HasChannel(OrvanEngine.Rendering.VertexAttribute)")(this, channel);
}
// For SetUVs with index 1 the arguments are channel 5, format 0 and dimension 2, with the list's
// count as arraySize.
void Mesh::SetArrayForChannelImpl(int32_t channel, int32_t format, int32_t dim, Ref<System::Object> values, int32_t arraySize) {
    using Native = void(Obj, int32_t, int32_t, int32_t, Obj, int32_t);
    ZORBEL_ICALL(Native, "OrvanEngine.Mesh::SetArrayForChannelImpl(OrvanEngine.Rendering.VertexAttribute,OrvanEngine.Mesh/InternalVertexChannelType,"
                         "System.Int32,System.Array,System.Int32)")(this, channel, format, dim, Raw(values), arraySize);
}
// Format and dimension must suit the element type the caller casts to: ReadChannel<Vector3> passes
// 0 and 3, ReadChannel<Color32> passes 2 and 1.
Ref<System::Object> Mesh::GetAllocArrayFromChannelImpl(int32_t channel, int32_t format, int32_t dim) {
    using Native = Obj(Obj, int32_t, int32_t, int32_t);
    return Result<System::Object>(ZORBEL_ICALL(Native, "OrvanEngine.Mesh::GetAllocArrayFromChannelImpl(OrvanEngine.Rendering.VertexAttribute,"
                                                       "OrvanEngine.Mesh/InternalVertexChannelType,System.Int32)")(this, channel, format, dim));
}
// The gate that the channel, index and bounds accessors test before they touch mesh data.
bool Mesh::get_canAccess() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Mesh::get_canAccess()")(this); }
int32_t Mesh::get_subMeshCount() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Mesh::get_subMeshCount()")(this); }
void Mesh::ClearImpl(bool keepVertexLayout) { ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.Mesh::ClearImpl(System.Boolean)")(this, keepVertexLayout); }
void Mesh::RecalculateBoundsImpl() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Mesh::RecalculateBoundsImpl()")(this); }
void Mesh::RecalculateNormalsImpl() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Mesh::RecalculateNormalsImpl()")(this); }
void Mesh::UploadMeshDataImpl(bool markNoLongerReadable) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.Mesh::UploadMeshDataImpl(System.Boolean)")(this, markNoLongerReadable);
}

}  // namespace Managed::OrvanEngine
