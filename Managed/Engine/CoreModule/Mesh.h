// OrvanEngine.Mesh as scripts see it: vertex channels read and written as arrays or lists, indices per submesh,
// clearing, recalculation and upload. The data is native; the managed side maps each accessor to a channel, a
// component format and a dimension, refuses meshes the CPU cannot read, checks submesh indices and hands lists
// over as their own item arrays, without copies.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/List.h"

namespace Managed::OrvanEngine {

enum class MeshTopology : int32_t { Triangles = 0, Quads = 2, Lines = 3, LineStrip = 4, Points = 5 };

namespace Rendering {
// The vertex channel numbers of a mesh.
enum class VertexAttribute : int32_t {
    Position = 0, Normal = 1, Tangent = 2, Color = 3,
    TexCoord0 = 4, TexCoord1 = 5, TexCoord2 = 6, TexCoord3 = 7,
    TexCoord4 = 8, TexCoord5 = 9, TexCoord6 = 10, TexCoord7 = 11,
};
}  // namespace Rendering

class Mesh : public Object {
    ZORBEL_CLASS(Mesh, Object)
public:
    template<class T>
    using ManagedList = System::Collections::Generic::List<T>;

    // Component formats of a channel: float components, or a colour packed in four bytes.
    static constexpr int32_t kChannelFloat = 0;
    static constexpr int32_t kChannelColorBytes = 2;

    static constexpr const char* kUVIndexMessage = "The uv index is invalid. It must be in the range 0 to 7.";
    static constexpr const char* kUVIndexParameter = "uvIndex";
    static constexpr const char* kChannelMessage = "The channel is no vertex attribute of a mesh.";
    static constexpr const char* kChannelParameter = "channel";
    static constexpr const char* kUVListError = "The uv index is invalid. It must be in the range 0 to 7: no texture coordinates were set.";
    static constexpr const char* kIndicesNotReadableFormat = "Not allowed to access triangles or indices on mesh '%s': the mesh is not readable.";
    static constexpr const char* kSubmeshOutOfRangeFormat = "Failed setting %s. The submesh index is out of bounds.";
    static constexpr const char* kTrianglesWord = "triangles";
    static constexpr const char* kIndicesWord = "indices";
    static constexpr const char* kBoundsNotReadableFormat = "Not allowed to recalculate the bounds of mesh '%s': the mesh is not readable.";
    static constexpr const char* kNormalsNotReadableFormat = "Not allowed to recalculate the normals of mesh '%s': the mesh is not readable.";

    // Makes the native mesh behind the new wrapper.
    void ctor();

    Ref<System::Array<Vector3>> get_vertices();
    void set_vertices(Ref<System::Array<Vector3>> value);
    Ref<System::Array<Vector3>> get_normals();
    Ref<System::Array<Vector4>> get_tangents();
    Ref<System::Array<Vector2>> get_uv();
    void set_uv(Ref<System::Array<Vector2>> value);
    Ref<System::Array<Vector2>> get_uv2();
    Ref<System::Array<Vector2>> get_uv3();
    Ref<System::Array<Vector2>> get_uv4();
    // One packed colour per vertex.
    Ref<System::Array<Color32>> get_colors32();

    void SetVertices(Ref<ManagedList<Vector3>> inVertices);
    void SetNormals(Ref<ManagedList<Vector3>> inNormals);
    void SetTangents(Ref<ManagedList<Vector4>> inTangents);
    void SetColors(Ref<ManagedList<Color32>> inColors);
    // An index outside 0 to 7 is logged and sets nothing.
    void SetUVs(int32_t channel, Ref<ManagedList<Vector2>> uvs);

    // The whole mesh becomes one submesh holding these triangles.
    void set_triangles(Ref<System::Array<int32_t>> value);
    Ref<System::Array<int32_t>> GetIndices(int32_t submesh) { return GetIndices(submesh, true); }
    Ref<System::Array<int32_t>> GetIndices(int32_t submesh, bool applyBaseVertex);
    void SetTriangles(Ref<ManagedList<int32_t>> triangles, int32_t submesh) { SetTriangles(triangles, submesh, true, 0); }
    void SetTriangles(Ref<ManagedList<int32_t>> triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex);
    void SetIndices(Ref<System::Array<int32_t>> indices, MeshTopology topology, int32_t submesh) {
        SetIndices(indices, topology, submesh, true, 0);
    }
    void SetIndices(Ref<System::Array<int32_t>> indices, MeshTopology topology, int32_t submesh, bool calculateBounds, int32_t baseVertex);

    // Keeps the vertex layout.
    void Clear() { ClearImpl(true); }
    void RecalculateBounds();
    void RecalculateNormals();
    // Silent on a mesh that is not readable.
    void UploadMeshData(bool markNoLongerReadable) {
        if (get_canAccess())
            UploadMeshDataImpl(markNoLongerReadable);
    }

    // The engine's mesh calls; the accessors above build on them.
    static void Internal_Create(Ref<Mesh> mono);
    Ref<System::Object> GetIndicesImpl(int32_t submesh, bool applyBaseVertex);
    bool SetIndicesImpl(int32_t submesh, int32_t topology, Ref<System::Object> indices, int32_t arraySize, bool calculateBounds, int32_t baseVertex);
    void PrintErrorCantAccessChannel(int32_t channel);
    bool HasChannel(int32_t channel);
    void SetArrayForChannelImpl(int32_t channel, int32_t format, int32_t dim, Ref<System::Object> values, int32_t arraySize);
    Ref<System::Object> GetAllocArrayFromChannelImpl(int32_t channel, int32_t format, int32_t dim);
    bool get_canAccess();
    int32_t get_subMeshCount();
    void ClearImpl(bool keepVertexLayout);
    void RecalculateBoundsImpl();
    void RecalculateNormalsImpl();
    void UploadMeshDataImpl(bool markNoLongerReadable);

    // Channel 4 + index for a texture-coordinate index 0 to 7; anything else raises ArgumentException.
    static int32_t GetUVChannel(int32_t uvIndex);
    // 3 for position and normal, 4 for tangent and colour, 2 for texture coordinates; other numbers raise.
    static int32_t DefaultDimensionForChannel(Rendering::VertexAttribute channel);

private:
    void SetSizedArrayForChannel(int32_t channel, int32_t format, int32_t dim, Ref<System::ArrayBase> values, int32_t count);
    template<class T>
    void SetArrayForChannel(Rendering::VertexAttribute channel, Ref<System::Array<T>> values);
    template<class T>
    void SetListForChannel(Rendering::VertexAttribute channel, Ref<ManagedList<T>> values);
    template<class T>
    void SetListForChannel(Rendering::VertexAttribute channel, int32_t format, int32_t dim, Ref<ManagedList<T>> values);
    template<class T>
    Ref<System::Array<T>> GetAllocArrayFromChannel(Rendering::VertexAttribute channel);
    template<class T>
    Ref<System::Array<T>> GetAllocArrayFromChannel(Rendering::VertexAttribute channel, int32_t format, int32_t dim);
    template<class T>
    void SetUVList(int32_t uvIndex, int32_t dim, Ref<ManagedList<T>> uvs);
    void PrintErrorCantAccessIndices();
    bool CheckCanAccessSubmesh(int32_t submesh, bool errorAboutTriangles);
    bool CheckCanAccessSubmeshTriangles(int32_t submesh) { return CheckCanAccessSubmesh(submesh, true); }
    bool CheckCanAccessSubmeshIndices(int32_t submesh) { return CheckCanAccessSubmesh(submesh, false); }
    // The message of a format with one "%s" filled in.
    static Ref<System::String> FormatWith(const char* format, Ref<System::String> text);
};

void RegisterMeshTypes(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::MeshTopology)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::Rendering::VertexAttribute)
