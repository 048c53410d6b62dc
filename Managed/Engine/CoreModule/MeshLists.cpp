// OrvanEngine.Mesh's list and array accessors over its channel and index calls.
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/PendingEngineTypes.h"

namespace Managed::OrvanEngine {

namespace {

constexpr int32_t kFloatFormat = 0;
constexpr int32_t kColorFormat = 2;
constexpr int32_t kTriangleTopology = 0;

// Components per vertex for a float channel: 3 for channels 0 and 1, 4 for 2 and 3, 2 for 4 to 11.
// Channel 5 gives 2; channel 12 or -1 raises an argument exception.
int32_t DefaultDimensionForChannel(int32_t channel) {
    if (channel == 0 || channel == 1) return 3;
    if (channel == 2 || channel == 3) return 4;
    if (channel >= 4 && channel <= 11) return 2;
    zorbel::RaiseArgument("Invalid vertex attribute");
}

// Shared path of the list setters. The item array goes to the engine as it is, so the count must
// go with it to keep spare capacity out of the mesh. A null list is sent with count 0, and an
// unreadable mesh reports the channel and stays unchanged.
template<class T>
void SetListForChannel(Mesh& mesh, int32_t channel, int32_t format, int32_t dimension,
    Ref<System::Collections::Generic::List<T>> list) {
    Ref<System::ArrayBase> values = NoAllocHelpers::ExtractArrayFromList(Ref<System::Object>(list));
    const int32_t count = zorbel::IsNull(list) ? 0 : list->get_Count();
    if (!mesh.get_canAccess()) {
        mesh.PrintErrorCantAccessChannel(channel);
        return;
    }
    mesh.SetArrayForChannelImpl(channel, format, dimension, Ref<System::Object>(values), count);
}

// Shared path of the channel getters. Both an unreadable mesh and a missing channel give an empty
// array rather than null, but only the unreadable mesh is reported.
template<class T>
Ref<System::Array<T>> ReadChannel(Mesh& mesh, int32_t channel, int32_t format, int32_t dimension) {
    if (!mesh.get_canAccess()) {
        mesh.PrintErrorCantAccessChannel(channel);
        return System::Array<T>::New(0);
    }
    if (!mesh.HasChannel(channel)) return System::Array<T>::New(0);
    return zorbel::Cast<System::Array<T>>(mesh.GetAllocArrayFromChannelImpl(channel, format, dimension));
}

}  // namespace

void Mesh::ctor() {
    // The base part is constructed before the wrapper is handed to the engine.
    Object::ctor();
    Internal_Create(this);
}

void Mesh::SetVertices(Ref<System::Collections::Generic::List<Vector3>> inVertices) {
    SetListForChannel(*this, 0, kFloatFormat, DefaultDimensionForChannel(0), inVertices);
}
void Mesh::SetNormals(Ref<System::Collections::Generic::List<Vector3>> inNormals) {
    SetListForChannel(*this, 1, kFloatFormat, DefaultDimensionForChannel(1), inNormals);
}
void Mesh::SetTangents(Ref<System::Collections::Generic::List<Vector4>> inTangents) {
    SetListForChannel(*this, 2, kFloatFormat, DefaultDimensionForChannel(2), inTangents);
}
void Mesh::SetColors(Ref<System::Collections::Generic::List<Color32>> inColors) {
    // A Color32 packs its four bytes into one element, so the dimension is 1 and not the 4 that
    // DefaultDimensionForChannel gives for float colours.
    SetListForChannel(*this, 3, kColorFormat, 1, inColors);
}
void Mesh::SetUVs(int32_t channel, Ref<System::Collections::Generic::List<Vector2>> uvs) {
    // The unsigned cast rejects both ends with one comparison: -1 becomes 4294967295, which is
    // above 7.
    if (static_cast<uint32_t>(channel) > 7u) {
        Debug::LogError(Ref<System::Object>(System::String::FromUtf8("The uv index is invalid. Must be in the range 0 to 7.")));
        return;
    }
    // Texture coordinates start at channel 4, so index 3 writes channel 7.
    SetListForChannel(*this, 4 + channel, kFloatFormat, 2, uvs);
}
void Mesh::SetTriangles(Ref<System::Collections::Generic::List<int32_t>> triangles, int32_t submesh) {
    if (!get_canAccess()) {
        Debug::LogError(Ref<System::Object>(System::String::FromUtf8("Not allowed to access triangles/indices on this mesh.")),
            Ref<Object>(this));
        return;
    }
    // Valid indices run from 0 to the submesh count less one. With 2 submeshes, index 2 is logged
    // and nothing is set.
    if (submesh < 0 || submesh >= get_subMeshCount()) {
        Debug::LogError(Ref<System::Object>(System::String::FromUtf8("Failed setting triangles. Submesh index is out of bounds.")),
            Ref<Object>(this));
        return;
    }
    Ref<System::ArrayBase> values = NoAllocHelpers::ExtractArrayFromList(Ref<System::Object>(triangles));
    // The trailing arguments ask for the bounds to be calculated and add no base vertex. A null
    // list sends 0 indices.
    SetIndicesImpl(submesh, kTriangleTopology, Ref<System::Object>(values), zorbel::IsNull(triangles) ? 0 : triangles->get_Count(), true, 0);
}
void Mesh::RecalculateBounds() {
    if (get_canAccess())
        RecalculateBoundsImpl();
    else
        Debug::LogError(Ref<System::Object>(System::String::FromUtf8("Not allowed to call RecalculateBounds() on this mesh.")));
}
Ref<System::Array<Vector3>> Mesh::get_vertices() { return ReadChannel<Vector3>(*this, 0, kFloatFormat, 3); }
Ref<System::Array<Vector3>> Mesh::get_normals() { return ReadChannel<Vector3>(*this, 1, kFloatFormat, 3); }
Ref<System::Array<Vector4>> Mesh::get_tangents() { return ReadChannel<Vector4>(*this, 2, kFloatFormat, 4); }
// Index 1 reads channel 5 as two floats per vertex.
Ref<System::Array<Vector2>> Mesh::GetUVArray(int32_t channel) { return ReadChannel<Vector2>(*this, 4 + channel, kFloatFormat, 2); }
Ref<System::Array<Color32>> Mesh::get_colors32() { return ReadChannel<Color32>(*this, 3, kColorFormat, 1); }
Ref<System::Array<int32_t>> Mesh::GetIndices(int32_t submesh) {
    // Unlike SetTriangles, this stays silent: an unreadable mesh or a bad index just gives an
    // empty array. Readability is tested first, so the submesh count is not asked of an unreadable
    // mesh.
    if (!get_canAccess() || submesh < 0 || submesh >= get_subMeshCount()) return System::Array<int32_t>::New(0);
    return zorbel::Cast<System::Array<int32_t>>(GetIndicesImpl(submesh, true));
}

}  // namespace Managed::OrvanEngine
