// Collects one UI graphic's vertices and triangles in per-channel pooled lists and copies them into an engine
// mesh in one step; mesh effects rewrite it in between.
#pragma once
#include <cstdint>

#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiPools.h"

namespace Managed::OrvanEngine::UI {

class MeshBuilder final : public System::Object, public System::IDisposable {
    ZORBEL_CLASS(MeshBuilder, System::Object)
    Ref<UiList<Vector3>> positions;
    Ref<UiList<Color32>> colours;
    Ref<UiList<Vector2>> uv0;
    Ref<UiList<Vector2>> uv1;
    Ref<UiList<Vector2>> uv2;
    Ref<UiList<Vector2>> uv3;
    Ref<UiList<Vector3>> normals;
    Ref<UiList<Vector4>> tangents;
    Ref<UiList<int32_t>> indices;
    bool listsReady;

    static constexpr Vector3 defaultNormal{0.0f, 0.0f, -1.0f};
    static constexpr Vector4 defaultTangent{1.0f, 0.0f, 0.0f, -1.0f};
    static constexpr int32_t kMaxVertices = 65000;

    void ctor() { System::Object::ctor(); }
    // Filled from the mesh's channels and the indices of its first sub-mesh.
    void ctor(Ref<Mesh> mesh);
    void Dispose() override;
    void Clear();
    int32_t get_currentVertCount() { return listsReady ? positions->get_Count() : 0; }
    int32_t get_currentIndexCount() { return listsReady ? indices->get_Count() : 0; }
    void ReadVertex(UIVertex& vertex, int32_t i);
    void WriteVertex(UIVertex vertex, int32_t i);
    // Refuses 65000 vertices or more with an argument error, leaving the mesh empty.
    void FillMesh(Ref<Mesh> mesh);
    void AddVertex(Vector3 position, Color32 colour, Vector2 uv0Value, Vector2 uv1Value, Vector3 normal, Vector4 tangent);
    void AddVertex(Vector3 position, Color32 colour, Vector2 uv0Value);
    void AddVertex(UIVertex vertex);
    void AddTriangle(int32_t i0, int32_t i1, int32_t i2);
    void AddVertexQuad(Ref<System::Array<UIVertex>> quad);
    void AddTriangleStream(Ref<UiList<UIVertex>> stream);
    void ReadTriangleStream(Ref<UiList<UIVertex>> stream);

private:
    void EnsureLists();
};

void RegisterMeshBuilder(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
