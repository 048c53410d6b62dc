/*
 * Gathers vertices and triangles in nine pooled lists and moves them to and from meshes and vertex
 * streams. Eight of the lists are parallel, one entry per vertex at the same index, and the ninth
 * holds triangle corners as indices into them. Methods that add, read or fill take the lists from
 * their pools on first need through EnsureLists, and Dispose hands them back. The usual path is
 * adding vertices and triangles, letting effects rewrite them through the stream methods, then
 * FillMesh and Dispose.
 */
#include "Managed/UI/MeshBuilder.h"

#include "Managed/Engine/CoreModule/GraphicsHelpers.h"

namespace Managed::OrvanEngine::UI {

namespace {

template<class T>
void AddAll(Ref<UiList<T>> list, Ref<System::Array<T>> values) {
    for (int32_t i = 0; i < values->Length(); ++i) list->Add((*values)[i]);
}

}  // namespace

// listsReady covers all nine lists together: either every one is held or none is. A new list must
// be added here, in Dispose and in Clear.
void MeshBuilder::EnsureLists() {
    if (listsReady) return;
    positions = ListPool<Vector3>::Get();
    colours = ListPool<Color32>::Get();
    uv0 = ListPool<Vector2>::Get();
    uv1 = ListPool<Vector2>::Get();
    uv2 = ListPool<Vector2>::Get();
    uv3 = ListPool<Vector2>::Get();
    normals = ListPool<Vector3>::Get();
    tangents = ListPool<Vector4>::Get();
    indices = ListPool<int32_t>::Get();
    listsReady = true;
}

// Copies the mesh's data, so the same mesh can later be cleared and refilled by FillMesh. The UV
// getters are numbered one higher than the lists: uv1 comes from get_uv2 and is written back as
// channel 1.
void MeshBuilder::ctor(Ref<Mesh> mesh) {
    System::Object::ctor();
    EnsureLists();
    AddAll(positions, mesh->get_vertices());
    AddAll(colours, mesh->get_colors32());
    AddAll(uv0, mesh->get_uv());
    AddAll(uv1, mesh->get_uv2());
    AddAll(uv2, mesh->get_uv3());
    AddAll(uv3, mesh->get_uv4());
    AddAll(normals, mesh->get_normals());
    AddAll(tangents, mesh->get_tangents());
    AddAll(indices, mesh->GetIndices(0));
}

// A second call does nothing, so no list is released twice. The references are dropped because the
// pools may lend the lists to someone else. The builder stays usable: the next add takes new
// lists.
void MeshBuilder::Dispose() {
    if (!listsReady) return;
    ListPool<Vector3>::Release(positions);
    ListPool<Color32>::Release(colours);
    ListPool<Vector2>::Release(uv0);
    ListPool<Vector2>::Release(uv1);
    ListPool<Vector2>::Release(uv2);
    ListPool<Vector2>::Release(uv3);
    ListPool<Vector3>::Release(normals);
    ListPool<Vector4>::Release(tangents);
    ListPool<int32_t>::Release(indices);
    positions = nullptr;
    colours = nullptr;
    uv0 = uv1 = uv2 = uv3 = nullptr;
    normals = nullptr;
    tangents = nullptr;
    indices = nullptr;
    listsReady = false;
}

// Empties the lists but keeps them, so refilling needs no trip to the pools. Without lists there
// is nothing to empty.
void MeshBuilder::Clear() {
    if (!listsReady) return;
    positions->Clear();
    colours->Clear();
    uv0->Clear();
    uv1->Clear();
    uv2->Clear();
    uv3->Clear();
    normals->Clear();
    tangents->Clear();
    indices->Clear();
}

// The index must be valid in all eight vertex lists, since each is read at the same position.
void MeshBuilder::ReadVertex(UIVertex& vertex, int32_t i) {
    EnsureLists();
    vertex.position = positions->get_Item(i);
    vertex.color = colours->get_Item(i);
    vertex.uv0 = uv0->get_Item(i);
    vertex.uv1 = uv1->get_Item(i);
    vertex.uv2 = uv2->get_Item(i);
    vertex.uv3 = uv3->get_Item(i);
    vertex.normal = normals->get_Item(i);
    vertex.tangent = tangents->get_Item(i);
}

// Replaces an existing entry and never appends. Unlike the AddVertex overloads, it also stores the
// vertex's uv2 and uv3.
void MeshBuilder::WriteVertex(UIVertex vertex, int32_t i) {
    EnsureLists();
    positions->set_Item(i, vertex.position);
    colours->set_Item(i, vertex.color);
    uv0->set_Item(i, vertex.uv0);
    uv1->set_Item(i, vertex.uv1);
    uv2->set_Item(i, vertex.uv2);
    uv3->set_Item(i, vertex.uv3);
    normals->set_Item(i, vertex.normal);
    tangents->set_Item(i, vertex.tangent);
}

void MeshBuilder::FillMesh(Ref<Mesh> mesh) {
    EnsureLists();
    mesh->Clear();
    // The check follows mesh->Clear(), so a refused fill does not leave old geometry behind. 64999
    // vertices pass and 65000 raise.
    if (positions->get_Count() >= kMaxVertices) zorbel::RaiseArgument(UiStrings::kMeshTooManyVertices);
    // Vertices go in ahead of the other channels and the triangles, which refer to them by index.
    mesh->SetVertices(positions);
    mesh->SetColors(colours);
    mesh->SetUVs(0, uv0);
    mesh->SetUVs(1, uv1);
    mesh->SetUVs(2, uv2);
    mesh->SetUVs(3, uv3);
    mesh->SetNormals(normals);
    mesh->SetTangents(tangents);
    // A cleared mesh has no sub-mesh to take the triangles; they become its one sub-mesh, as the triangles setter does.
    if (mesh->get_subMeshCount() == 0) {
        // The list's backing array is passed without a copy. It can be longer than the list, for
        // instance 8 slots for 6 indices, so the count goes along to keep the spare slots out.
        Ref<System::ArrayBase> backing = NoAllocHelpers::ExtractArrayFromList(Ref<System::Object>(indices));
        mesh->SetIndicesImpl(-1, 0, Ref<System::Object>(backing), indices->get_Count(), true, 0);
    } else {
        mesh->SetTriangles(indices, 0);
    }
    mesh->RecalculateBounds();
}

// The other overloads end here. uv2 and uv3 receive zeros because each vertex must add one entry
// to every vertex list; skipping one would shift that channel against the rest.
void MeshBuilder::AddVertex(Vector3 position, Color32 colour, Vector2 uv0Value, Vector2 uv1Value, Vector3 normal, Vector4 tangent) {
    EnsureLists();
    positions->Add(position);
    colours->Add(colour);
    uv0->Add(uv0Value);
    uv1->Add(uv1Value);
    uv2->Add(Vector2{0.0f, 0.0f});
    uv3->Add(Vector2{0.0f, 0.0f});
    normals->Add(normal);
    tangents->Add(tangent);
}

void MeshBuilder::AddVertex(Vector3 position, Color32 colour, Vector2 uv0Value) {
    AddVertex(position, colour, uv0Value, Vector2{0.0f, 0.0f}, defaultNormal, defaultTangent);
}

// The vertex's uv2 and uv3 are not passed on and are stored as zeros; WriteVertex can set them
// afterwards.
void MeshBuilder::AddVertex(UIVertex vertex) {
    AddVertex(vertex.position, vertex.color, vertex.uv0, vertex.uv1, vertex.normal, vertex.tangent);
}

// Indices count from the builder's first vertex and are stored unchecked, so the caller must keep
// them below the vertex count.
void MeshBuilder::AddTriangle(int32_t i0, int32_t i1, int32_t i2) {
    EnsureLists();
    indices->Add(i0);
    indices->Add(i1);
    indices->Add(i2);
}

void MeshBuilder::AddVertexQuad(Ref<System::Array<UIVertex>> quad) {
    // Read before the vertices are added, so it is the index of the first new one. With 4 vertices
    // present, the triangles become 4, 5, 6 and 6, 7, 4, which share the diagonal; the array
    // therefore needs four corners in order around the outline.
    const int32_t start = get_currentVertCount();
    for (int32_t i = 0; i < 4; ++i) AddVertex((*quad)[i]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

// Moves data from the stream into the builder's lists; ReadTriangleStream goes the other way.
// Effects that have rewritten a stream call Clear first, because the stream already contains the
// original geometry.
void MeshBuilder::AddTriangleStream(Ref<UiList<UIVertex>> stream) {
    if (zorbel::IsNull(stream)) return;
    EnsureLists();
    CanvasRenderer::SplitUIVertexStreams(stream, positions, colours, uv0, uv1, uv2, uv3, normals, tangents, indices);
}

void MeshBuilder::ReadTriangleStream(Ref<UiList<UIVertex>> stream) {
    if (zorbel::IsNull(stream)) return;
    EnsureLists();
    CanvasRenderer::CreateUIVertexStream(stream, positions, colours, uv0, uv1, uv2, uv3, normals, tangents, indices);
}

// The constructors are listed with explicit signatures because the name alone is ambiguous between
// the two overloads.
ZORBEL_CLASS_BEGIN(MeshBuilder, "OrvanEngine.UI", "MeshBuilder", UiPackageImage)
    ZORBEL_IMPLEMENTS(System::IDisposable)
    ZORBEL_FIELD(positions, zorbel::kPrivate)
    ZORBEL_FIELD(colours, zorbel::kPrivate)
    ZORBEL_FIELD(uv0, zorbel::kPrivate)
    ZORBEL_FIELD(uv1, zorbel::kPrivate)
    ZORBEL_FIELD(uv2, zorbel::kPrivate)
    ZORBEL_FIELD(uv3, zorbel::kPrivate)
    ZORBEL_FIELD(normals, zorbel::kPrivate)
    ZORBEL_FIELD(tangents, zorbel::kPrivate)
    ZORBEL_FIELD(indices, zorbel::kPrivate)
    ZORBEL_FIELD(listsReady, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<Mesh>), zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Clear, zorbel::kPublic)
    ZORBEL_METHOD(get_currentVertCount, zorbel::kPublic)
    ZORBEL_METHOD(FillMesh, zorbel::kPublic)
    ZORBEL_METHOD(AddTriangle, zorbel::kPublic)
    ZORBEL_METHOD(AddTriangleStream, zorbel::kPublic)
    ZORBEL_METHOD(ReadTriangleStream, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterMeshBuilder(zorbel::ImageBuilder& b) { b.Add<MeshBuilder>(); }

}  // namespace Managed::OrvanEngine::UI
