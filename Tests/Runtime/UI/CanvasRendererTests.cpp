// Canvas renderers: setters that only record what changed, the copy of exactly the changed parts
// into the element, the canvas totals, and the depths element collection gives.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/CanvasChangeSystems.h"
#include "Tests/Runtime/UI/CanvasTestObjects.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using orvan::test::CanvasTest;

// Tests start with a screen-space overlay canvas holding one renderer whose element is already
// collected, so the flags a test sees come from its own steps. A test changes the renderer through
// its setters, lets UpdateCanvases or SyncToElement copy the result, and reads it back from the
// canvas's element store.
class CanvasRendererTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        canvas = CanvasObject("Canvas");
        renderer = RendererObject("Image", TransformOf(canvas));
        // The first update collects the elements and attaches the renderer's main handle;
        // Element() can't be used on it before that.
        UpdateCanvases();
    }
    void TearDown() override
    {
        // The fixture owns what the tests create, and deletes it before the base teardown removes
        // the canvas manager.
        for (Object* object : made)
            DeleteObject(object);
        CanvasTest::TearDown();
    }
    // A mesh of 8 vertices and 6 indices whose sub-meshes each cover the 6 indices and the given
    // number of vertices from the first.
    Mesh* MeshWith(std::initializer_list<uint32_t> vertexCounts)
    {
        Mesh* mesh = CreateObject<Mesh>();
        mesh->Reset();
        mesh->SetName("Quads");
        mesh->ResizeVertices(8, 1u << kShaderChannelVertex);
        mesh->SetSubMeshCount(static_cast<uint32_t>(vertexCounts.size()), false);
        mesh->SetIndexCount(6);
        // The counts go straight into the mesh data, so one above the 8 vertices is stored as
        // given, which the out-of-range test relies on. Since each sub-mesh starts at byte 0, they
        // share the same 6 indices.
        SharedMeshData& data = mesh->GetWritableMeshData();
        size_t i = 0;
        for (uint32_t count : vertexCounts)
        {
            data.m_SubMeshes[i].firstByte = 0;
            data.m_SubMeshes[i].vertexCount = count;
            data.m_SubMeshes[i].indexCount = 6;
            ++i;
        }
        // The box is given as centre and extents: (1, 2, 0) with (3, 4, 0) spans (-2, -2, 0) to
        // (4, 6, 0), the bounds the totals test expects.
        mesh->SetLocalAABB(AABB(Vector3f(1, 2, 0), Vector3f(3, 4, 0)));
        made.push_back(mesh);
        return mesh;
    }
    // Looks the element up through the handle at each call, because collecting again can change
    // the index. The handle must be attached, as its owner is followed without a check.
    const UI::CanvasRenderElement& Element(const UI::CanvasElementHandle& handle)
    {
        return handle.owner->elements[handle.elementIndex];
    }

    UI::Canvas* canvas = nullptr;
    UI::CanvasRenderer* renderer = nullptr;
    // Push each created object here once; TearDown deletes every entry.
    std::vector<Object*> made;
};

// The cases run in order on one renderer and build on each other: "same cull" needs the cull
// before it, and material index 1 needs the count of 2 set just before.
TEST_F(CanvasRendererTest, SettersOnlyMarkWhatChanged)
{
    Material* material = CreateObject<Material>();
    made.push_back(material);
    struct Case
    {
        const char* what;
        std::function<void(UI::CanvasRenderer&)> act;
        uint16_t bits;
    };
    // Each case that changes something gives 0x800 plus the bits of its parts: a clip change is
    // 0x800 + 0x10, a mesh 0x800 + 0x20 + 0x4 + 0x1. SetColor marks 0x840 even for an equal
    // colour, while cull, clip and material compare first and mark nothing when equal. The count
    // of -4 still marks, since the count was 2.
    const Case cases[] = {
        {"equal colour", [](UI::CanvasRenderer& r) { r.SetColor(r.GetColor()); }, 0x840},
        {"cull", [](UI::CanvasRenderer& r) { r.SetCull(true); }, 0xa00},
        {"same cull", [](UI::CanvasRenderer& r) { r.SetCull(true); }, 0},
        {"clip", [](UI::CanvasRenderer& r) { r.EnableRectClipping(Rectf(0, 0, 5, 5)); }, 0x810},
        {"same clip", [](UI::CanvasRenderer& r) { r.EnableRectClipping(Rectf(0, 0, 5, 5)); }, 0},
        {"clip off", [](UI::CanvasRenderer& r) { r.DisableRectClipping(); }, 0x810},
        {"material count", [](UI::CanvasRenderer& r) { r.SetMaterialCount(2); }, 0x808},
        {"material", [&](UI::CanvasRenderer& r) { r.SetMaterial(material, 1); }, 0x808},
        {"same material", [&](UI::CanvasRenderer& r) { r.SetMaterial(material, 1); }, 0},
        {"negative count", [](UI::CanvasRenderer& r) { r.SetMaterialCount(-4); }, 0x808},
        {"clear", [](UI::CanvasRenderer& r) { r.Clear(); }, 0xc6d},
        {"mesh", [&](UI::CanvasRenderer& r) { r.SetMesh(MeshWith({4})); }, 0x825},
    };
    for (const Case& c : cases)
    {
        // Flushing empties the flags and the canvas's dirty list, so the next act is measured
        // alone.
        Manager().FlushDirtyRenderers(canvas);
        ASSERT_EQ(renderer->GetDirtyFlags(), 0) << c.what;
        c.act(*renderer);
        EXPECT_EQ(renderer->GetDirtyFlags(), c.bits) << c.what;
        // The renderer is listed as dirty once however many bits it has, and not at all when
        // nothing changed.
        EXPECT_EQ(Manager().DirtyRendererCount(canvas), c.bits != 0 ? 1u : 0u) << c.what;
    }
    EXPECT_EQ(renderer->GetMaterialCount(), 0);
}

// These changes come from outside the renderer's own setters: from the element store, the
// transform and a group on the same object.
TEST_F(CanvasRendererTest, CollectingMovingAndGroupChangesMarkTheirBits)
{
    struct Case
    {
        const char* what;
        std::function<void()> act;
        uint16_t bits;
    };
    // Collecting marks 0x800 and the ten lowest bits, but not 0x400, which Clear does mark. A move
    // gives 0x800 + 0x10 + 0x3, a group change 0x800 + 0x80. The move case calls
    // ProcessRendererMoves itself, because transform changes are picked up by that pass.
    const Case cases[] = {
        {"collected again", [&] { canvas->GetElementStore().SetFlags(UI::CanvasElementStore::kOrderChanged); canvas->RebuildElementsIfNeeded(); }, 0xbff},
        {"moved", [&] { TransformOf(renderer)->SetLocalPosition(Vector3f(1, 2, 0)); UI::ProcessRendererMoves(); }, 0x813},
        {"group changed", [&] { Add<UI::CanvasGroup>(TransformOf(renderer))->SetAlpha(0.5f); }, 0x880},
    };
    for (const Case& c : cases)
    {
        // A full update rather than a flush, so that pending moves and reorders are also used up
        // before the act.
        UpdateCanvases();
        ASSERT_EQ(renderer->GetDirtyFlags(), 0) << c.what;
        c.act();
        EXPECT_EQ(renderer->GetDirtyFlags(), c.bits) << c.what;
    }
}

// The moved test takes every renderer's pending moves and reorders first, so asking one renderer marks the others;
// with nothing pending since the frame it reports nothing and marks nothing.
TEST_F(CanvasRendererTest, TheMovedTestTakesEveryRenderersPendingChanges)
{
    UI::CanvasRenderer* other = RendererObject("Other", TransformOf(canvas));
    struct Case
    {
        const char* what;
        std::function<void()> act;
        bool moved;
        uint16_t otherBits;
        bool reordered;
    };
    // A clip change marks 0x810 and a move 0x813, so "own clip" shows that the shared 0x10 bit
    // alone does not count as moved. Moving the canvas moves both renderers, so both are marked.
    const Case cases[] = {
        {"nothing since the frame", [] {}, false, 0, false},
        {"own move", [&] { TransformOf(renderer)->SetLocalPosition(Vector3f(4, 0, 0)); }, true, 0, false},
        {"parent move", [&] { TransformOf(canvas)->SetLocalPosition(Vector3f(0, 5, 0)); }, true, 0x813, false},
        {"other's move", [&] { TransformOf(other)->SetLocalPosition(Vector3f(0, 6, 0)); }, false, 0x813, false},
        {"own clip", [&] { renderer->EnableRectClipping(Rectf(0, 0, 9, 9)); }, false, 0, false},
        {"reorder", [&] { TransformOf(other)->SetSiblingIndex(0); }, false, 0, true},
    };
    for (const Case& c : cases)
    {
        UpdateCanvases();
        // Cleared by hand so that a set flag after the act can only come from this case.
        canvas->GetElementStore().ClearFlags(UI::CanvasElementStore::kOrderChanged);
        ASSERT_EQ(other->GetDirtyFlags(), 0) << c.what;
        c.act();
        // This call must come before the two checks below it: it is what takes the pending changes
        // and marks the other renderer and the store.
        EXPECT_EQ(renderer->HasMoved(), c.moved) << c.what;
        EXPECT_EQ(other->GetDirtyFlags(), c.otherBits) << c.what;
        EXPECT_EQ(canvas->GetElementStore().OrderChanged(), c.reordered) << c.what;
        // Asking again finds the same: the marks stay until the frame writes them.
        EXPECT_EQ(renderer->HasMoved(), c.moved) << c.what;
    }
}

TEST_F(CanvasRendererTest, AMaterialIndexOutsideTheArrayIsAnErrorAndChangesNothing)
{
    orvan::test::LogCapture log;
    renderer->SetMaterialCount(1);
    // Flushes the mark left by the new count, so the zero flags checked below speak for the
    // refused calls alone.
    Manager().FlushDirtyRenderers(canvas);
    Material* material = CreateObject<Material>();
    made.push_back(material);
    // With a count of 1, index 1 is just past the end and -1 just before the start; each refused
    // call logs its own error.
    for (int index : {1, -1})
        renderer->SetMaterial(material, index);
    EXPECT_EQ(renderer->GetMaterialID(0), 0);
    EXPECT_EQ(renderer->GetDirtyFlags(), 0);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "Failed setting material. Index is out of bounds.");
    EXPECT_EQ(log.Entries()[0].mode & 1, 1);
}

// Writes values into the element behind the renderer's back, then changes only the colour. The
// clip rect and the alpha must survive the copy, which shows that parts without a bit are left
// alone.
TEST_F(CanvasRendererTest, TheCopyWritesExactlyTheChangedParts)
{
    const UI::CanvasElementHandle& handle = renderer->GetMainHandle();
    ASSERT_TRUE(handle.IsAttached());
    // Marks left in the element show which parts the next copy writes.
    UI::CanvasRenderElement& element = handle.owner->elements[handle.elementIndex];
    element.clipRect = Rectf(9, 9, 9, 9);
    element.inheritedAlpha = 0.125f;
    element.color = ColorRGBAf(0, 0, 0, 0);
    handle.owner->ClearFlags(UI::CanvasElementStore::kElementsChanged);
    renderer->SetColor(ColorRGBAf(0.5f, 0.25f, 1, 1));
    UpdateCanvases();
    EXPECT_EQ(Element(handle).color, ColorRGBAf(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(Element(handle).clipRect, Rectf(9, 9, 9, 9));
    EXPECT_EQ(Element(handle).inheritedAlpha, 0.125f);
    EXPECT_EQ(renderer->GetDirtyFlags(), 0);
}

// The totals cover every sub-mesh of the mesh, while drawnSubMeshCount is held down by the number
// of materials. A pop instruction adds a second element with the same mesh, which doubles the
// totals.
TEST_F(CanvasRendererTest, TotalsCountTheDrawnSubMeshesTwiceWithAPop)
{
    renderer->SetMaterialCount(1);
    renderer->SetMesh(MeshWith({4, 6, 8}));
    UpdateCanvases();
    const UI::CanvasElementStore& store = canvas->GetElementStore();
    // 4 + 6 + 8 vertices, and 3 times the 6 shared indices, although one material lets just one
    // sub-mesh draw.
    EXPECT_EQ(store.vertexCount, 18u);
    EXPECT_EQ(store.indexCount, 18u);
    EXPECT_EQ(Element(renderer->GetMainHandle()).drawnSubMeshCount, 1);
    const MinMaxBox& local = Element(renderer->GetMainHandle()).localBounds;
    EXPECT_EQ(local.m_Min, Vector3f(-2, -2, 0));
    EXPECT_EQ(local.m_Max, Vector3f(4, 6, 0));

    Material* popMaterial = CreateObject<Material>();
    made.push_back(popMaterial);
    // The pop materials have their own array, so its count must be set before index 0 is valid.
    renderer->SetPopMaterialCount(1);
    renderer->SetPopMaterial(popMaterial, 0);
    renderer->SetHasPopInstruction(true);
    UpdateCanvases();
    ASSERT_TRUE(renderer->GetPopHandle().IsAttached());
    EXPECT_EQ(store.vertexCount, 36u);
    EXPECT_EQ(store.indexCount, 36u);
    // The pop element carries the pop material; the main element's slot stays empty at 0.
    EXPECT_EQ(Element(renderer->GetPopHandle()).materialIds[0], popMaterial->GetInstanceID());
    EXPECT_EQ(Element(renderer->GetMainHandle()).materialIds[0], 0);
}

TEST_F(CanvasRendererTest, MoreThanEightSubMeshesWarnOncePerMeshAndDrawEight)
{
    orvan::test::LogCapture log;
    // Nine materials, so that the limit of 8 and not the material count decides how many
    // sub-meshes draw.
    renderer->SetMaterialCount(9);
    renderer->SetMesh(MeshWith({1, 1, 1, 1, 1, 1, 1, 1, 1}));
    UpdateCanvases();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Mesh 'Quads' has more than the 8 submeshes. Extra submeshes will be ignored.");
    EXPECT_EQ(log.Entries()[0].mode & 0x200, 0x200);
    EXPECT_EQ(Element(renderer->GetMainHandle()).drawnSubMeshCount, 8);
    // The ninth sub-mesh is left out of the totals too: eight sub-meshes of 1 vertex give 8.
    EXPECT_EQ(canvas->GetElementStore().vertexCount, 8u);
}

TEST_F(CanvasRendererTest, ASubMeshOutsideItsMeshIsDroppedWithAnError)
{
    orvan::test::LogCapture log;
    renderer->SetMaterialCount(3);
    // The middle one asks for 9 of the 8 vertices.
    renderer->SetMesh(MeshWith({4, 9, 8}));
    UpdateCanvases();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Mesh 'Quads' sub-mesh 1 lies outside its vertices or indices and is not drawn.");
    const UI::CanvasRenderElement& element = Element(renderer->GetMainHandle());
    // The dropped sub-mesh keeps its slot with zero counts, so the third one stays at index 2.
    EXPECT_EQ(element.subMeshes[1].vertexCount, 0u);
    EXPECT_EQ(element.subMeshes[1].indexCount, 0u);
    EXPECT_EQ(element.subMeshes[2].vertexCount, 8u);
    // 4 + 0 + 8 vertices and 6 + 0 + 6 indices.
    EXPECT_EQ(canvas->GetElementStore().vertexCount, 12u);
    EXPECT_EQ(canvas->GetElementStore().indexCount, 12u);
}

// SyncToElement skips an inactive renderer and keeps its bits for later, but a cleared one is
// written even while inactive, so its old content does not stay in the element.
TEST_F(CanvasRendererTest, AnInactiveRendererKeepsItsBitsUnlessCleared)
{
    renderer->SetColor(ColorRGBAf(0, 1, 0, 1));
    UpdateCanvases();
    renderer->GetGameObject().SetActive(false);
    renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
    // Called directly rather than through a canvas update, so only this renderer's own copy step
    // is tested.
    renderer->SyncToElement();
    EXPECT_NE(renderer->GetDirtyFlags(), 0);
    EXPECT_EQ(Element(renderer->GetMainHandle()).color, ColorRGBAf(0, 1, 0, 1));
    // Clear also puts the colour back to white, so the pending red never reaches the element.
    renderer->Clear();
    renderer->SyncToElement();
    EXPECT_EQ(renderer->GetDirtyFlags(), 0);
    EXPECT_EQ(Element(renderer->GetMainHandle()).color, ColorRGBAf(1, 1, 1, 1));
}

// Elements are indexed per canvas, but depths run on through nested canvases. A pop comes after
// the renderer's children, so it closes what the main element opened around them.
TEST_F(CanvasTest, DepthsFollowTheHierarchyWithNestedSlotsAndPopsAfterChildren)
{
    UI::Canvas* root = CanvasObject("Root");
    UI::CanvasRenderer* a = RendererObject("A", TransformOf(root));
    UI::CanvasRenderer* child = RendererObject("AChild", TransformOf(a));
    UI::Canvas* nested = CanvasObject("Nested", TransformOf(root));
    // The holder has no renderer and so takes neither an element nor a depth.
    UI::RectTransform* holder = UiObject("Holder", TransformOf(nested));
    UI::CanvasRenderer* deep = RendererObject("Deep", holder);
    UI::CanvasRenderer* e = RendererObject("E", TransformOf(root));
    // Before the first collection a renderer has no depth.
    EXPECT_EQ(a->GetAbsoluteDepth(), -1);
    a->SetHasPopInstruction(true);
    UpdateCanvases();

    // Root: A, AChild, A's pop, the nested canvas's slot, E.
    const UI::CanvasElementStore& store = root->GetElementStore();
    ASSERT_EQ(store.elements.size(), 5u);
    EXPECT_EQ(a->GetMainHandle().elementIndex, 0);
    EXPECT_EQ(child->GetMainHandle().elementIndex, 1);
    EXPECT_EQ(a->GetPopHandle().elementIndex, 2);
    EXPECT_EQ(store.elements[3].isNestedCanvas, 1);
    EXPECT_EQ(e->GetMainHandle().elementIndex, 4);
    EXPECT_EQ(deep->GetMainHandle().owner, &nested->GetElementStore());
    EXPECT_EQ(a->GetAbsoluteDepth(), 0);
    EXPECT_EQ(child->GetAbsoluteDepth(), 1);
    EXPECT_EQ(a->GetPopHandle().depth, 2);
    // Deep takes depth 3 although it lies in the nested canvas's own store; the nested slot uses
    // up no depth of its own, so E follows at 4.
    EXPECT_EQ(deep->GetAbsoluteDepth(), 3);
    EXPECT_EQ(e->GetAbsoluteDepth(), 4);

    // Leaving the canvas gives -1 again.
    TransformOf(e)->SetParent(UiObject("Outside"), false);
    UpdateCanvases();
    EXPECT_EQ(e->GetCanvas(), nullptr);
    EXPECT_EQ(e->GetAbsoluteDepth(), -1);
}
}

namespace
{
// A move is passed on as a dimensions change only when the canvas is both pixel perfect and in
// screen space; the other two cases each lack one of these.
TEST_F(CanvasTest, MovingARendererTellsItOnlyUnderAPixelPerfectScreenCanvas)
{
    struct Case
    {
        int32_t mode;
        bool pixelPerfect;
        size_t told;
    };
    for (const Case& c : {Case{UI::kCanvasScreenSpaceOverlay, true, 1}, Case{UI::kCanvasScreenSpaceOverlay, false, 0}, Case{UI::kCanvasWorldSpace, true, 0}})
    {
        UI::Canvas* canvas = CanvasObject("Canvas", nullptr, c.mode);
        UI::Canvas::StoredSettings settings;
        settings.renderMode = c.mode;
        settings.pixelPerfect = c.pixelPerfect;
        canvas->SetStoredSettings(settings);
        UI::CanvasRenderer* image = RendererObject("Image", TransformOf(canvas));
        UpdateCanvases();
        // Drops the messages from building the objects, so the count covers the move alone.
        TestJournal().clear();
        TransformOf(image)->SetLocalPosition(Vector3f(3, 0, 0));
        UpdateCanvases();
        EXPECT_EQ(Count("OnRectTransformDimensionsChange Image"), c.told) << c.mode << " " << c.pixelPerfect;
        EXPECT_EQ(image->GetDirtyFlags(), 0);
        // The move reached the element's matrix.
        const UI::CanvasElementHandle& h = image->GetMainHandle();
        EXPECT_EQ(h.owner->elements[h.elementIndex].canvasMatrix.GetPosition().x, 3.0f);
    }
}
}

namespace
{
// A reorder must reach the element order, the depths and the list of nested canvases. Each nested
// canvas holds one renderer, so it takes up one depth.
TEST_F(CanvasTest, ReorderingSiblingsRenumbersRenderersAndNestedCanvases)
{
    UI::Canvas* root = CanvasObject("Root");
    UI::CanvasRenderer* a = RendererObject("A", TransformOf(root));
    UI::CanvasRenderer* b = RendererObject("B", TransformOf(root));
    UI::Canvas* first = CanvasObject("First", TransformOf(root));
    UI::CanvasRenderer* inFirst = RendererObject("InFirst", TransformOf(first));
    UI::Canvas* second = CanvasObject("Second", TransformOf(root));
    UI::CanvasRenderer* inSecond = RendererObject("InSecond", TransformOf(second));
    UpdateCanvases();
    EXPECT_EQ(std::vector<int>({a->GetAbsoluteDepth(), b->GetAbsoluteDepth(), inFirst->GetAbsoluteDepth(), inSecond->GetAbsoluteDepth()}),
        std::vector<int>({0, 1, 2, 3}));

    // A renderer and a nested canvas move to the front of their siblings.
    TransformOf(b)->SetSiblingIndex(0);
    // After B moves first the order is B, A, First, Second; putting Second at index 1 gives B,
    // Second, A, First.
    TransformOf(second)->SetSiblingIndex(1);
    UpdateCanvases();
    EXPECT_EQ(std::vector<int>({b->GetAbsoluteDepth(), inSecond->GetAbsoluteDepth(), a->GetAbsoluteDepth(), inFirst->GetAbsoluteDepth()}),
        std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(root->GetNestedCanvases()[0], second);
}
}
