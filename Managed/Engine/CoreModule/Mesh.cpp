/*
 * Gives scripts access to vertex channels and index lists, checking each request before it reaches
 * the engine's Impl calls. Vertex data goes through a few shared templates that pick the channel,
 * format and dimension, and both arrays and lists end in SetSizedArrayForChannel. Index data has
 * its own path, guarded by CheckCanAccessSubmesh where the caller names a submesh. A mesh whose
 * data can't be accessed is reported in the log, not by an exception: setters then do nothing and
 * getters return an empty array. The tables at the end register the class and its enums with the
 * runtime.
 */
#include "Managed/Engine/CoreModule/Mesh.h"

#include <string>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

void Mesh::ctor() {
    Object::ctor();
    // Runs after the base constructor and is handed this wrapper, so that the engine can create
    // the mesh for it.
    Internal_Create(this);
}

int32_t Mesh::GetUVChannel(int32_t uvIndex) {
    // The unsigned cast lets one comparison refuse negative indices too: -1 becomes 4294967295.
    if (static_cast<uint32_t>(uvIndex) > 7u)
        zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(kUVIndexMessage),
            System::String::FromUtf8(kUVIndexParameter)).Get());
    // Relies on the eight TexCoord values being consecutive: index 3 gives TexCoord3.
    return static_cast<int32_t>(Rendering::VertexAttribute::TexCoord0) + uvIndex;
}

// The number of floats per vertex, which has to match the element type used with the channel:
// three for the Vector3 of positions and normals, four for the Vector4 of tangents, two for the
// Vector2 of texture coordinates. Colours held as Color32 don't use this default; their callers
// pass a format and dimension of their own.
int32_t Mesh::DefaultDimensionForChannel(Rendering::VertexAttribute channel) {
    const int32_t number = static_cast<int32_t>(channel);
    if (number == 0 || number == 1)
        return 3;
    if (number == 2 || number == 3)
        return 4;
    if (number >= 4 && number <= 11)
        return 2;
    // Reached just for numbers outside 0 to 11.
    zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(kChannelMessage),
        System::String::FromUtf8(kChannelParameter)).Get());
}

// The single gate for vertex writes. The count travels separately from the array because a list's
// backing array can be longer than its contents.
void Mesh::SetSizedArrayForChannel(int32_t channel, int32_t format, int32_t dim, Ref<System::ArrayBase> values, int32_t count) {
    if (get_canAccess())
        SetArrayForChannelImpl(channel, format, dim, Ref<System::Object>(values.Object()), count);
    else
        PrintErrorCantAccessChannel(channel);
}

// For whole arrays of float vectors: the count is the array's full length, and the dimension
// follows from the channel.
template<class T>
void Mesh::SetArrayForChannel(Rendering::VertexAttribute channel, Ref<System::Array<T>> values) {
    SetSizedArrayForChannel(static_cast<int32_t>(channel), kChannelFloat, DefaultDimensionForChannel(channel),
        Ref<System::ArrayBase>(values), NoAllocHelpers::SafeLength(Ref<System::ArrayBase>(values)));
}

// The float form; colours call the longer overload directly because their format differs.
template<class T>
void Mesh::SetListForChannel(Rendering::VertexAttribute channel, Ref<ManagedList<T>> values) {
    SetListForChannel(channel, kChannelFloat, DefaultDimensionForChannel(channel), values);
}

template<class T>
void Mesh::SetListForChannel(Rendering::VertexAttribute channel, int32_t format, int32_t dim, Ref<ManagedList<T>> values) {
    // The list's own items, of which only the first count are stored: no copy of a list that grew larger.
    Ref<System::ArrayBase> items = NoAllocHelpers::ExtractArrayFromList(Ref<System::Object>(values.Object()));
    // Array and count belong together: a list of 5 items in an array of 8 must pass 5, or three
    // stale elements would be sent as vertices. The list is dereferenced here, so it must not be
    // null.
    SetSizedArrayForChannel(static_cast<int32_t>(channel), format, dim, items, values->get_Count());
}

template<class T>
Ref<System::Array<T>> Mesh::GetAllocArrayFromChannel(Rendering::VertexAttribute channel) {
    return GetAllocArrayFromChannel<T>(channel, kChannelFloat, DefaultDimensionForChannel(channel));
}

// An unreadable mesh is logged, while a channel the mesh lacks isn't treated as an error; both end
// in the empty array at the bottom. T has to agree with format and dim, since the engine builds
// the array from those two and the cast then expects an array of T.
template<class T>
Ref<System::Array<T>> Mesh::GetAllocArrayFromChannel(Rendering::VertexAttribute channel, int32_t format, int32_t dim) {
    const int32_t number = static_cast<int32_t>(channel);
    if (get_canAccess()) {
        if (HasChannel(number)) {
            Ref<System::Array<T>> values = zorbel::Cast<System::Array<T>>(GetAllocArrayFromChannelImpl(number, format, dim));
            // Reads never give null, even when the engine has no array of that form.
            if (values)
                return values;
        }
    } else {
        PrintErrorCantAccessChannel(number);
    }
    return System::Array<T>::New(0);
}

// The dimension comes from the caller, not from DefaultDimensionForChannel, so it must match the
// number of floats in T.
template<class T>
void Mesh::SetUVList(int32_t uvIndex, int32_t dim, Ref<ManagedList<T>> uvs) {
    // Tested before GetUVChannel, which would raise for the same index; here a bad index is logged
    // and the mesh stays as it was.
    if (static_cast<uint32_t>(uvIndex) > 7u) {
        Debug::LogError(System::String::FromUtf8(kUVListError));
        return;
    }
    SetListForChannel(static_cast<Rendering::VertexAttribute>(GetUVChannel(uvIndex)), kChannelFloat, dim, uvs);
}

Ref<System::Array<Vector3>> Mesh::get_vertices() {
    return GetAllocArrayFromChannel<Vector3>(Rendering::VertexAttribute::Position);
}
// Replaces the positions only; neither the indices nor the bounds are touched here.
void Mesh::set_vertices(Ref<System::Array<Vector3>> value) {
    SetArrayForChannel(Rendering::VertexAttribute::Position, value);
}
Ref<System::Array<Vector3>> Mesh::get_normals() {
    return GetAllocArrayFromChannel<Vector3>(Rendering::VertexAttribute::Normal);
}
Ref<System::Array<Vector4>> Mesh::get_tangents() {
    return GetAllocArrayFromChannel<Vector4>(Rendering::VertexAttribute::Tangent);
}
Ref<System::Array<Vector2>> Mesh::get_uv() {
    return GetAllocArrayFromChannel<Vector2>(Rendering::VertexAttribute::TexCoord0);
}
void Mesh::set_uv(Ref<System::Array<Vector2>> value) {
    SetArrayForChannel(Rendering::VertexAttribute::TexCoord0, value);
}
// The property names count from one and the channels from zero, so uv2 reads TexCoord1 and uv4
// reads TexCoord3.
Ref<System::Array<Vector2>> Mesh::get_uv2() {
    return GetAllocArrayFromChannel<Vector2>(Rendering::VertexAttribute::TexCoord1);
}
Ref<System::Array<Vector2>> Mesh::get_uv3() {
    return GetAllocArrayFromChannel<Vector2>(Rendering::VertexAttribute::TexCoord2);
}
Ref<System::Array<Vector2>> Mesh::get_uv4() {
    return GetAllocArrayFromChannel<Vector2>(Rendering::VertexAttribute::TexCoord3);
}
// A Color32 is read as one packed element per vertex, hence dimension 1 with the byte format.
// SetColors uses the same pair; the two have to stay alike for colours to survive a write and a
// read.
Ref<System::Array<Color32>> Mesh::get_colors32() {
    return GetAllocArrayFromChannel<Color32>(Rendering::VertexAttribute::Color, kChannelColorBytes, 1);
}
// The list setters hand over the list's backing array with its count, so reusing one list each
// frame needs no new array on this side.
void Mesh::SetVertices(Ref<ManagedList<Vector3>> inVertices) {
    SetListForChannel(Rendering::VertexAttribute::Position, inVertices);
}
void Mesh::SetNormals(Ref<ManagedList<Vector3>> inNormals) {
    SetListForChannel(Rendering::VertexAttribute::Normal, inNormals);
}
void Mesh::SetTangents(Ref<ManagedList<Vector4>> inTangents) {
    SetListForChannel(Rendering::VertexAttribute::Tangent, inTangents);
}
void Mesh::SetColors(Ref<ManagedList<Color32>> inColors) {
    SetListForChannel(Rendering::VertexAttribute::Color, kChannelColorBytes, 1, inColors);
}
// Here channel is a texture coordinate index from 0 to 7, not a VertexAttribute number; SetUVList
// does the conversion. The 2 matches Vector2.
void Mesh::SetUVs(int32_t channel, Ref<ManagedList<Vector2>> uvs) {
    SetUVList(channel, 2, uvs);
}

// Fills the first "%s" and nothing else, so a mesh whose own name contains "%s" is printed as it
// is. The format must contain the marker: without it, find returns npos and replace throws
// std::out_of_range. A null text is inserted as an empty one.
Ref<System::String> Mesh::FormatWith(const char* format, Ref<System::String> text) {
    std::string message(format);
    const size_t at = message.find("%s");
    message.replace(at, 2, text ? text->ToUtf8() : std::string());
    return System::String::FromUtf8(message);
}

// Just logs; the caller has to return by itself.
void Mesh::PrintErrorCantAccessIndices() { Debug::LogError(FormatWith(kIndicesNotReadableFormat, get_name())); }

// Access is tested before the range, so an unreadable mesh gives one message whatever the submesh.
// The flag changes nothing but the word used in the range message.
bool Mesh::CheckCanAccessSubmesh(int32_t submesh, bool errorAboutTriangles) {
    if (!get_canAccess()) {
        PrintErrorCantAccessIndices();
        return false;
    }
    // Valid submeshes run from 0 to the count less one: with two submeshes, 2 is refused.
    if (submesh < 0 || submesh >= get_subMeshCount()) {
        Debug::LogError(FormatWith(kSubmeshOutOfRangeFormat, System::String::FromUtf8(errorAboutTriangles ? kTrianglesWord : kIndicesWord)),
            this);
        return false;
    }
    return true;
}

void Mesh::set_triangles(Ref<System::Array<int32_t>> value) {
    if (!get_canAccess()) {
        PrintErrorCantAccessIndices();
        return;
    }
    // No submesh comes from the caller, so only access is checked above. The bounds are
    // recalculated and the base vertex is 0.
    SetIndicesImpl(-1, static_cast<int32_t>(MeshTopology::Triangles), Ref<System::Object>(value.Object()),
        NoAllocHelpers::SafeLength(Ref<System::ArrayBase>(value)), true, 0);
}

// A refused request gives an empty array after the log entry; otherwise the engine's own result is
// handed on.
Ref<System::Array<int32_t>> Mesh::GetIndices(int32_t submesh, bool applyBaseVertex) {
    if (!CheckCanAccessSubmeshIndices(submesh))
        return System::Array<int32_t>::New(0);
    return zorbel::Cast<System::Array<int32_t>>(GetIndicesImpl(submesh, applyBaseVertex));
}

void Mesh::SetTriangles(Ref<ManagedList<int32_t>> triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex) {
    // Checked before the list is looked at, so a refused call leaves the indices unchanged.
    if (!CheckCanAccessSubmeshTriangles(submesh))
        return;
    Ref<System::ArrayBase> items = NoAllocHelpers::ExtractArrayFromList(Ref<System::Object>(triangles.Object()));
    // As with vertex lists, the count limits how much of the backing array is used.
    SetIndicesImpl(submesh, static_cast<int32_t>(MeshTopology::Triangles), Ref<System::Object>(items.Object()), triangles->get_Count(),
        calculateBounds, baseVertex);
}

// Unlike SetTriangles, takes the topology from the caller, so the number of indices per primitive
// depends on that argument.
void Mesh::SetIndices(Ref<System::Array<int32_t>> indices, MeshTopology topology, int32_t submesh, bool calculateBounds, int32_t baseVertex) {
    if (!CheckCanAccessSubmeshIndices(submesh))
        return;
    SetIndicesImpl(submesh, static_cast<int32_t>(topology), Ref<System::Object>(indices.Object()),
        NoAllocHelpers::SafeLength(Ref<System::ArrayBase>(indices)), calculateBounds, baseVertex);
}

// The access check comes first because the work reads the mesh's own vertex data; an unreadable
// mesh keeps its old bounds.
void Mesh::RecalculateBounds() {
    if (get_canAccess())
        RecalculateBoundsImpl();
    else
        Debug::LogError(FormatWith(kBoundsNotReadableFormat, get_name()));
}

void Mesh::RecalculateNormals() {
    if (get_canAccess())
        RecalculateNormalsImpl();
    else
        Debug::LogError(FormatWith(kNormalsNotReadableFormat, get_name()));
}

// Overloaded members are listed with their full signature, since the name alone wouldn't tell the
// compiler which one is meant. A new overload needs an entry of its own.
ZORBEL_CLASS_BEGIN(Mesh, "OrvanEngine", "Mesh", CoreModuleImage)
    ZORBEL_METHOD_NAMED(ctor, ".ctor", zorbel::kPublic)
    ZORBEL_METHOD(get_vertices, zorbel::kPublic)
    ZORBEL_METHOD(set_vertices, zorbel::kPublic)
    ZORBEL_METHOD(get_normals, zorbel::kPublic)
    ZORBEL_METHOD(get_tangents, zorbel::kPublic)
    ZORBEL_METHOD(get_uv, zorbel::kPublic)
    ZORBEL_METHOD(set_uv, zorbel::kPublic)
    ZORBEL_METHOD(get_uv2, zorbel::kPublic)
    ZORBEL_METHOD(get_uv3, zorbel::kPublic)
    ZORBEL_METHOD(get_uv4, zorbel::kPublic)
    ZORBEL_METHOD(get_colors32, zorbel::kPublic)
    ZORBEL_METHOD(SetVertices, zorbel::kPublic)
    ZORBEL_METHOD(SetNormals, zorbel::kPublic)
    ZORBEL_METHOD(SetTangents, zorbel::kPublic)
    ZORBEL_METHOD(SetColors, zorbel::kPublic)
    ZORBEL_METHOD(SetUVs, zorbel::kPublic)
    ZORBEL_METHOD(set_triangles, zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetIndices, Ref<System::Array<int32_t>> (Self::*)(int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetIndices, Ref<System::Array<int32_t>> (Self::*)(int32_t, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetTriangles, void (Self::*)(Ref<ManagedList<int32_t>>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetTriangles, void (Self::*)(Ref<ManagedList<int32_t>>, int32_t, bool, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetIndices, void (Self::*)(Ref<System::Array<int32_t>>, MeshTopology, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetIndices, void (Self::*)(Ref<System::Array<int32_t>>, MeshTopology, int32_t, bool, int32_t), zorbel::kPublic)
    ZORBEL_METHOD(Clear, zorbel::kPublic)
    ZORBEL_METHOD(RecalculateBounds, zorbel::kPublic)
    ZORBEL_METHOD(RecalculateNormals, zorbel::kPublic)
    ZORBEL_METHOD(UploadMeshData, zorbel::kPublic)
    ZORBEL_METHOD(Internal_Create, zorbel::kPrivate)
    ZORBEL_METHOD(GetIndicesImpl, zorbel::kPrivate)
    ZORBEL_METHOD(SetIndicesImpl, zorbel::kPrivate)
    ZORBEL_METHOD(PrintErrorCantAccessChannel, zorbel::kPrivate)
    ZORBEL_METHOD(HasChannel, zorbel::kPublic)
    ZORBEL_METHOD(SetArrayForChannelImpl, zorbel::kPrivate)
    ZORBEL_METHOD(GetAllocArrayFromChannelImpl, zorbel::kPrivate)
    ZORBEL_METHOD(get_canAccess, zorbel::kPrivate)
    ZORBEL_METHOD(get_subMeshCount, zorbel::kPublic)
    ZORBEL_METHOD(ClearImpl, zorbel::kPrivate)
    ZORBEL_METHOD(RecalculateBoundsImpl, zorbel::kPrivate)
    ZORBEL_METHOD(RecalculateNormalsImpl, zorbel::kPrivate)
    ZORBEL_METHOD(UploadMeshDataImpl, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterMeshTypes(zorbel::ImageBuilder& b) {
    // The two enums are registered beside the class because its public methods and channel calls
    // use them.
    b.Add<Mesh>();
    b.Add<MeshTopology>();
    b.Add<Rendering::VertexAttribute>();
}

}  // namespace Managed::OrvanEngine

// These tables stand outside the namespace, so the types are spelled in full. The eight TexCoord
// entries match the 0 to 7 range accepted by GetUVChannel.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::MeshTopology, "OrvanEngine", "MeshTopology", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Triangles)
    ZORBEL_ENUM_VALUE(Quads)
    ZORBEL_ENUM_VALUE(Lines)
    ZORBEL_ENUM_VALUE(LineStrip)
    ZORBEL_ENUM_VALUE(Points)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::Rendering::VertexAttribute, "OrvanEngine.Rendering", "VertexAttribute",
    Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Position)
    ZORBEL_ENUM_VALUE(Normal)
    ZORBEL_ENUM_VALUE(Tangent)
    ZORBEL_ENUM_VALUE(Color)
    ZORBEL_ENUM_VALUE(TexCoord0)
    ZORBEL_ENUM_VALUE(TexCoord1)
    ZORBEL_ENUM_VALUE(TexCoord2)
    ZORBEL_ENUM_VALUE(TexCoord3)
    ZORBEL_ENUM_VALUE(TexCoord4)
    ZORBEL_ENUM_VALUE(TexCoord5)
    ZORBEL_ENUM_VALUE(TexCoord6)
    ZORBEL_ENUM_VALUE(TexCoord7)
ZORBEL_ENUM_END()
