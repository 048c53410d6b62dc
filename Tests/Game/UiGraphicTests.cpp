// The UI graphic over the real runtime and the real canvas components: the raycast filters its hit test asks on
// the way up, colour fades on its canvas renderer, the registry of graphics per canvas, rebuilds onto the shared
// worker mesh, the layout helpers; and the event records and physics queries the raycasters will use.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <vector>

#include <string>

#include "Managed/Engine/CoreModule/Mesh.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/MeshEffects.h"
#include "Managed/UI/PhysicsQueryDelegates.h"
#include "Managed/UI/UiEventData.h"
#include "Managed/UI/UiGraphics.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tests/Game/GameTestFixture.h"
#include "Zorbel/InternalCall.h"

namespace GameTests {
namespace {

namespace Ui = Managed::OrvanEngine::UI;
using zorbel::Ref;
using Managed::OrvanEngine::Canvas;
using Managed::OrvanEngine::CanvasGroup;
using Managed::OrvanEngine::CanvasRenderer;
using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Vector2;

using UiGraphicTest = GameTest;

// The comparison is exact, with no tolerance, so it suits only colours that a fade has finished on
// or that were set outright. A colour caught partway through a fade has to be tested by range
// instead.
bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// One chain of objects serves all rows. Each row sets flags on the groups and the nested canvas,
// then asks the leaf's graphic for a hit.
TEST_F(UiGraphicTest, AHitTestAsksTheFiltersOnTheWayUpUntilAnOverridingCanvas)
{
    // top (group) > sorted (canvas with override sorting, group) > middle (group) > leaf (graphic)
    Ref<GameObject> top = Make("Top");
    Ref<GameObject> sorted = Make("Sorted", nullptr, top);
    Ref<GameObject> middle = Make("Middle", nullptr, sorted);
    Ref<GameObject> leaf = Make("Leaf", nullptr, middle);
    top->AddComponent<Canvas>();
    Ref<CanvasGroup> topGroup = top->AddComponent<CanvasGroup>();
    Ref<Canvas> nested = sorted->AddComponent<Canvas>();
    Ref<CanvasGroup> sortedGroup = sorted->AddComponent<CanvasGroup>();
    Ref<CanvasGroup> middleGroup = middle->AddComponent<CanvasGroup>();
    Ref<Ui::UiGraphic> graphic = leaf->AddComponent<Ui::UiGraphic>();
    // Goes through the wrapper's cached pointer to the native group, so the flags are set directly
    // on the native object. The cast is unchecked and the pointer holds only while the component
    // is alive.
    auto groupNative = [](Ref<CanvasGroup> g) { return reinterpret_cast<UI::CanvasGroup*>(g->GetCachedPtr().value); };
    struct Case
    {
        bool overrideSorting, middleBlocks, middleIgnoresParents, sortedBlocks, topBlocks;
        bool hit;
    };
    // In the fourth row the middle group ignores its parents, so the false flags on the sorted and
    // top groups are not asked and the hit stands. In the fifth the top group blocks nothing, but
    // the override ends the walk at Sorted, so the hit stands there too.
    const Case cases[] = {
        {false, true, false, true, true, true},
        {false, false, false, true, true, false},   // the nearest group blocks nothing
        {false, true, false, false, true, false},   // a group higher up
        {false, true, true, false, false, true},    // the middle group ignores the groups above it
        {true, true, false, true, false, true},     // the overriding canvas stops the walk below the top group
        {true, true, false, false, true, false},    // ... though its own level is still asked
    };
    for (const Case& c : cases)
    {
        // All five flags are written on each pass because the rows share the same components. A
        // flag left out here would keep its value from the row before.
        nested->set_overrideSorting(c.overrideSorting);
        groupNative(middleGroup)->SetBlocksRaycasts(c.middleBlocks);
        groupNative(middleGroup)->SetIgnoreParentGroups(c.middleIgnoresParents);
        groupNative(sortedGroup)->SetBlocksRaycasts(c.sortedBlocks);
        groupNative(topGroup)->SetBlocksRaycasts(c.topBlocks);
        EXPECT_EQ(graphic->HitTest(Vector2{0, 0}, nullptr), c.hit)
            << c.overrideSorting << c.middleBlocks << c.middleIgnoresParents << c.sortedBlocks << c.topBlocks;
    }
    graphic->set_enabled(false);
    EXPECT_FALSE(graphic->HitTest(Vector2{0, 0}, nullptr));
}

// The fade's last two flags choose the channels: the fourth argument lets alpha change, the fifth
// lets red, green and blue change.
TEST_F(UiGraphicTest, FadesChangeOnlyTheRendererColourOverFramesOrAtOnceWhenInactive)
{
    Ref<GameObject> object = Make("Faded");
    Ref<CanvasRenderer> renderer = object->AddComponent<CanvasRenderer>();
    Ref<Ui::UiGraphic> graphic = object->AddComponent<Ui::UiGraphic>();
    EXPECT_TRUE(Same(renderer->GetColor(), Color{1, 1, 1, 1}));

    // Neither channel: nothing. Colour only over 0.1 s: alpha stays, the target arrives after the steps.
    graphic->FadeToColour(Color{0, 0, 0, 0}, 0.1f, false, false, false);
    // One step is enough to show a fade that had started, so a colour still white after it means
    // that none is running.
    Frame(1.0 / 60.0);
    EXPECT_TRUE(Same(renderer->GetColor(), Color{1, 1, 1, 1}));
    graphic->FadeToColour(Color{0, 0, 0, 0}, 0.1f, false, false, true);
    // A 0.1 s fade takes about six steps of 1/60 s. After one step the red channel must lie
    // strictly between its start at 1 and its target at 0, and the test does not depend on the
    // exact fraction.
    Frame(1.0 / 60.0);
    const Color midway = renderer->GetColor();
    EXPECT_LT(midway.r, 1.0f);
    EXPECT_GT(midway.r, 0.0f);
    EXPECT_EQ(midway.a, 1.0f);
    // With the step above this makes nine, or 0.15 s, which is past the 0.1 s duration whatever
    // the rounding. The fade must then rest exactly on its target.
    Frames(8, 1.0 / 60.0);
    // The target's alpha was 0, yet alpha is still 1 because its channel was switched off for this
    // fade.
    EXPECT_TRUE(Same(renderer->GetColor(), Color{0, 0, 0, 1}));
    // Alpha only keeps the colour; the tint never changes.
    graphic->FadeToAlpha(0.25f, 0.05f, true);
    // Six steps are 0.1 s, twice the length of this fade.
    Frames(6, 1.0 / 60.0);
    EXPECT_TRUE(Same(renderer->GetColor(), Color{0, 0, 0, 0.25f}));
    EXPECT_TRUE(Same(graphic->Tint(), Color{1, 1, 1, 1}));

    // Inactive: the end colour at once.
    object->SetActive(false);
    // No frame is run after this call, so the one-second duration cannot have elapsed when the
    // colour is read.
    graphic->FadeToColour(Color{0.5f, 0.5f, 0.5f, 0.5f}, 1.0f, false, true, true);
    EXPECT_TRUE(Same(renderer->GetColor(), Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(UiGraphicTest, GraphicsStandUnderTheirCanvasWhileEnabled)
{
    Ref<GameObject> root = Make("Root");
    Ref<Canvas> canvas = root->AddComponent<Canvas>();
    Ref<Ui::UiGraphic> first = Make("First", nullptr, root)->AddComponent<Ui::UiGraphic>();
    Ref<Ui::UiGraphic> second = Make("Second", nullptr, root)->AddComponent<Ui::UiGraphic>();
    // No frame has run since the components were added, so a graphic must enter the table as part
    // of AddComponent and not at a later rebuild.
    EXPECT_EQ(Ui::CanvasGraphicTable::GraphicsOf(canvas)->get_Count(), 2);
    first->set_enabled(false);
    EXPECT_EQ(Ui::CanvasGraphicTable::GraphicsOf(canvas)->get_Count(), 1);
    // Compares object identity: the entry left must be the second graphic itself, not just any one
    // graphic.
    EXPECT_EQ(Ui::CanvasGraphicTable::GraphicsOf(canvas)->get_Item(0).Object(), second.Object());
    second->set_enabled(false);
    // The last graphic takes its canvas's entry with it; an unknown canvas has the shared empty set.
    EXPECT_FALSE(Ui::CanvasGraphicTable::get_Instance()->graphicsByCanvas->ContainsKey(canvas));
    // A canvas whose entry is gone still yields a set that can be counted, so callers need no null
    // check before reading it. The same holds for a null canvas.
    EXPECT_EQ(Ui::CanvasGraphicTable::GraphicsOf(canvas)->get_Count(), 0);
    EXPECT_EQ(Ui::CanvasGraphicTable::GraphicsOf(nullptr)->get_Count(), 0);
}

// Fixture for tests that look at what a graphic hands to its renderer. The usual path is to make a
// graphic with Graphic, run Canvas::SendWillRenderCanvases to rebuild what is dirty, then read the
// result through DrawnBy. After the first rebuild, a graphic must be marked dirty to be built
// again.
class UiGraphicRebuildTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = Make("Root");
        root->AddComponent<Managed::OrvanEngine::RectTransform>();
        canvas = root->AddComponent<Canvas>();
    }
    // A graphic on a 40 x 20 rect of its own under the canvas, with its renderer.
    Ref<Ui::UiGraphic> Graphic(const char* name)
    {
        Ref<GameObject> object = Make(name, nullptr, root);
        Ref<Managed::OrvanEngine::RectTransform> rect = object->AddComponent<Managed::OrvanEngine::RectTransform>();
        rect->set_sizeDelta(Vector2{40.0f, 20.0f});
        object->AddComponent<CanvasRenderer>();
        return object->AddComponent<Ui::UiGraphic>();
    }
    // Walks from the graphic to its managed renderer and on to the native one. Null is a valid
    // answer meaning that the renderer holds no mesh, so tests check for it before following the
    // pointer. They also call this afresh after each rebuild instead of keeping the pointer.
    static const SharedMeshData* DrawnBy(Ref<Ui::UiGraphic> graphic)
    {
        return reinterpret_cast<UI::CanvasRenderer*>(graphic->GetCanvasRenderer()->GetCachedPtr().value)->GetSharedMeshData();
    }
    // Filled in by SetUp. Graphic parents its objects to root, so they all stand under this one
    // canvas.
    Ref<GameObject> root;
    Ref<Canvas> canvas;
};

// Each renderer has to hold its own copy of the geometry. If both merely pointed at the worker
// mesh, the two graphics would show the same counts, those of the last fill.
TEST_F(UiGraphicRebuildTest, GraphicsSharingTheWorkerMeshKeepTheirOwnGeometry)
{
    Ref<Ui::UiGraphic> plain = Graphic("Plain");
    Ref<Ui::UiGraphic> shadowed = Graphic("Shadowed");
    shadowed->get_gameObject()->AddComponent<Ui::ShadowEffect>();
    // A single call rebuilds both graphics. Neither was marked by hand, because a new graphic
    // starts out dirty.
    Canvas::SendWillRenderCanvases();
    ASSERT_NE(DrawnBy(plain), nullptr);
    ASSERT_NE(DrawnBy(shadowed), nullptr);
    // The quad, and the quad with its shadow as a plain triangle list: one worker mesh filled twice.
    EXPECT_EQ(DrawnBy(plain)->vertexData.GetVertexCount(), 4u);
    EXPECT_EQ(DrawnBy(plain)->GetIndexCount(), 6u);
    // As a triangle list the quad takes six vertices, as none are shared between its two
    // triangles. The shadow adds another six, giving 12 vertices and 12 indices, against 4 and 6
    // for the indexed quad.
    EXPECT_EQ(DrawnBy(shadowed)->vertexData.GetVertexCount(), 12u);
    EXPECT_EQ(DrawnBy(shadowed)->GetIndexCount(), 12u);
}

// The renderer's mesh call takes a mesh only from a live mesh wrapper: any other object, or none, leaves it with no
// mesh at all, so the previous one is let go either way.
TEST_F(UiGraphicRebuildTest, TheRendererTakesAMeshOnlyFromAMeshWrapper)
{
    using SetMeshCall = void (*)(zorbel::Object*, zorbel::Object*);
    // The lookup returns an untyped const pointer, hence the two casts. Nothing checks the
    // signature, so SetMeshCall must match the registered function: the renderer first, then the
    // mesh argument.
    const auto setMesh = reinterpret_cast<SetMeshCall>(const_cast<void*>(zorbel::LookupInternalCall("OrvanEngine.CanvasRenderer::SetMesh", nullptr)));
    ASSERT_NE(setMesh, nullptr);
    Ref<Ui::UiGraphic> graphic = Graphic("Graphic");
    Ref<Managed::OrvanEngine::Mesh> mesh = zorbel::New<Managed::OrvanEngine::Mesh>();
    struct Case
    {
        const char* name;
        // Typed as the base object so that a row can pass something that is not a mesh.
        zorbel::Object* argument;
        bool takesIt;
    };
    const Case cases[] = {
        {"a mesh", mesh.Object(), true},
        {"a canvas component", canvas.Object(), false},
        {"a game object", root.Object(), false},
        {"the renderer itself", graphic->GetCanvasRenderer().Object(), false},
        {"nothing", nullptr, false},
    };
    for (const Case& c : cases)
    {
        // Gives the renderer the graphic's own mesh again before each call. A null afterwards then
        // proves that the call dropped a mesh, not that there was none to begin with.
        Canvas::SendWillRenderCanvases();
        ASSERT_NE(DrawnBy(graphic), nullptr) << c.name;
        setMesh(graphic->GetCanvasRenderer().Object(), c.argument);
        EXPECT_EQ(DrawnBy(graphic) != nullptr, c.takesIt) << c.name;
        if (c.takesIt)
        {
            // The new mesh is empty while the graphic's quad has four vertices, so a count of 0
            // tells the replacement from the old mesh.
            EXPECT_EQ(DrawnBy(graphic)->vertexData.GetVertexCount(), 0u) << c.name << ": the new mesh's own data";
        }
        // Without this the next row's rebuild would skip the graphic, and after a row that leaves
        // no mesh the assertion at the top of the loop would fail.
        graphic->MarkVerticesDirty();
    }
    // The mesh is attached to no game object, so the test destroys it itself.
    Managed::OrvanEngine::Object::DestroyImmediate(mesh);
}

TEST_F(UiGraphicRebuildTest, ACulledGraphicKeepsItsDirtyFlagsUntilItIsShownAgain)
{
    Ref<Ui::UiGraphic> graphic = Graphic("Culled");
    Ref<CanvasRenderer> renderer = graphic->GetCanvasRenderer();
    // Culled before the first rebuild, so the renderer has not yet been given a mesh and DrawnBy
    // must still be null after the pass.
    renderer->set_cull(true);
    Canvas::SendWillRenderCanvases();
    EXPECT_TRUE(graphic->verticesDirty && graphic->materialDirty);
    EXPECT_EQ(DrawnBy(graphic), nullptr);
    renderer->set_cull(false);
    // The flags kept from the culled pass are what let the next pass build the graphic; the test
    // calls neither of the mark-dirty methods here.
    graphic->CullingChanged();
    Canvas::SendWillRenderCanvases();
    EXPECT_FALSE(graphic->verticesDirty || graphic->materialDirty);
    ASSERT_NE(DrawnBy(graphic), nullptr);
    EXPECT_EQ(DrawnBy(graphic)->vertexData.GetVertexCount(), 4u);
    // Shows that the material was handed over in the same pass as the vertices.
    EXPECT_EQ(renderer->get_materialCount(), 1);
    // A rect of negative width draws nothing.
    graphic->GetRectTransform()->set_sizeDelta(Vector2{-1.0f, 20.0f});
    graphic->MarkVerticesDirty();
    Canvas::SendWillRenderCanvases();
    // The renderer gets an empty mesh, not none: the count falls from 4 to 0 and the pointer can
    // still be followed.
    EXPECT_EQ(DrawnBy(graphic)->vertexData.GetVertexCount(), 0u);
}

TEST_F(UiGraphicRebuildTest, RebuildingGraphicsThroughTheBuilderAllocatesNoManagedBytesOnceWarm)
{
    std::vector<Ref<Ui::UiGraphic>> graphics;
    for (int i = 0; i < 100; ++i)
    {
        graphics.push_back(Graphic("Image"));
        // Selects the builder path for this graphic, the one whose allocations are measured here.
        graphics.back()->SetUseLegacyMesh(false);
    }
    auto rebuildAll = [&] {
        for (Ref<Ui::UiGraphic> g : graphics)
            g->MarkVerticesDirty();
        Canvas::SendWillRenderCanvases();
    };
    // Two unmeasured passes let buffers and caches reach their working size, so that the third
    // shows only the steady cost.
    rebuildAll();
    rebuildAll();
    // The collector's running total of bytes allocated does not drop when memory is freed, so an
    // equal value after the pass means no managed allocation, not one that was collected again.
    // Memory from the ordinary C++ heap is not counted.
    const size_t before = GC_get_total_bytes();
    rebuildAll();
    EXPECT_EQ(GC_get_total_bytes(), before);
}

TEST_F(UiGraphicRebuildTest, MirroringAndSwappingLayoutsKeepOrMoveThePositioning)
{
    using Managed::OrvanEngine::RectTransform;
    using Managed::OrvanEngine::RectTransformUtility;
    Ref<RectTransform> parent = Graphic("Parent")->GetRectTransform();
    Ref<GameObject> childObject = Make("Child", nullptr, parent->get_gameObject());
    Ref<RectTransform> child = childObject->AddComponent<RectTransform>();
    // Parent and child start with the same values, so any difference after mirroring comes from
    // how the call treats the rect itself and its children.
    for (Ref<RectTransform> rect : {parent, child})
    {
        rect->set_anchorMin(Vector2{0.1f, 0.2f});
        rect->set_anchorMax(Vector2{0.3f, 0.6f});
        rect->set_pivot(Vector2{0.25f, 0.75f});
        rect->set_anchoredPosition(Vector2{5.0f, 7.0f});
        rect->set_sizeDelta(Vector2{40.0f, 20.0f});
    }
    // Keeping the positioning, the rect itself only mirrors its pivot; its children mirror everything.
    RectTransformUtility::MirrorLayoutOnAxis(parent, 0, true, true);
    EXPECT_FLOAT_EQ(parent->get_pivot().x, 0.75f);
    EXPECT_FLOAT_EQ(parent->get_anchoredPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(parent->get_anchorMin().x, 0.1f);
    EXPECT_FLOAT_EQ(child->get_pivot().x, 0.75f);
    EXPECT_FLOAT_EQ(child->get_anchoredPosition().x, -5.0f);
    // The mirrored minimum comes from the old maximum, 1 - 0.3 = 0.7, and the mirrored maximum
    // from the old minimum, 1 - 0.1 = 0.9. Trading the two keeps the minimum below the maximum.
    EXPECT_FLOAT_EQ(child->get_anchorMin().x, 0.7f);
    EXPECT_FLOAT_EQ(child->get_anchorMax().x, 0.9f);
    // Only axis 0 was mirrored, so the vertical pivot stays as it was set.
    EXPECT_FLOAT_EQ(child->get_pivot().y, 0.75f);

    // Starts from the child's mirrored state, not the values first set. Position (-5, 7) becomes
    // (7, -5), minimum anchor (0.7, 0.2) becomes (0.2, 0.7) and size (40, 20) becomes (20, 40).
    RectTransformUtility::SwapLayoutAxes(child, false, false);
    EXPECT_FLOAT_EQ(child->get_pivot().x, 0.75f);
    EXPECT_FLOAT_EQ(child->get_pivot().y, 0.75f);
    EXPECT_FLOAT_EQ(child->get_sizeDelta().x, 20.0f);
    EXPECT_FLOAT_EQ(child->get_sizeDelta().y, 40.0f);
    EXPECT_FLOAT_EQ(child->get_anchoredPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(child->get_anchoredPosition().y, -5.0f);
    EXPECT_FLOAT_EQ(child->get_anchorMin().x, 0.2f);
    EXPECT_FLOAT_EQ(child->get_anchorMin().y, 0.7f);
    // Nothing happens for a missing rect.
    RectTransformUtility::MirrorLayoutOnAxis(nullptr, 1, false, true);
    RectTransformUtility::SwapLayoutAxes(nullptr, false, true);
}

// The engine's parent-change notifications reach the graphic by their message names: it moves to its new canvas.
TEST_F(UiGraphicTest, AGraphicFollowsItsObjectToAnotherCanvas)
{
    Ref<GameObject> first = Make("First");
    Ref<Canvas> firstCanvas = first->AddComponent<Canvas>();
    Ref<GameObject> second = Make("Second");
    Ref<Canvas> secondCanvas = second->AddComponent<Canvas>();
    Ref<GameObject> object = Make("Moved", nullptr, first);
    Ref<Ui::UiGraphic> graphic = object->AddComponent<Ui::UiGraphic>();
    ASSERT_EQ(Ui::CanvasGraphicTable::GraphicsOf(firstCanvas)->get_Count(), 1);
    // The test calls nothing on the graphic and runs no frame, so the move between the two
    // canvases' sets must happen during SetParent.
    object->get_transform()->SetParent(second->get_transform(), true);
    EXPECT_EQ(Ui::CanvasGraphicTable::GraphicsOf(firstCanvas)->get_Count(), 0);
    ASSERT_EQ(Ui::CanvasGraphicTable::GraphicsOf(secondCanvas)->get_Count(), 1);
    EXPECT_EQ(graphic->GetCanvas().Object(), secondCanvas.Object());
}

TEST_F(UiGraphicTest, EventRecordsStartWithTheirDefaultsAndTrackThePreviousPressTarget)
{
    Ref<Ui::PointerEventInfo> pointer = zorbel::New<Ui::PointerEventInfo>(nullptr);
    EXPECT_EQ(pointer->pointerId, -1);
    EXPECT_TRUE(pointer->applyDragThreshold);
    EXPECT_EQ(pointer->button, Ui::PointerButton::Left);
    EXPECT_EQ(pointer->hoverChain->get_Count(), 0);
    EXPECT_FALSE(pointer->currentHit.IsValid());
    EXPECT_EQ(pointer->currentHit.ToString()->ToUtf8(), "");
    EXPECT_TRUE(zorbel::IsNull(pointer->HoverCamera()));
    EXPECT_FALSE(pointer->IsMoving());
    EXPECT_FALSE(pointer->IsUsed());
    pointer->MarkUsed();
    EXPECT_TRUE(pointer->IsUsed());

    Ref<GameObject> first = Make("First");
    Ref<GameObject> second = Make("Second");
    pointer->set_pressTarget(first);
    // Setting the same target again must not count as a change; otherwise the first object would
    // be recorded as its own predecessor.
    pointer->set_pressTarget(first);
    EXPECT_TRUE(zorbel::IsNull(pointer->previousPressTarget));
    pointer->set_pressTarget(second);
    EXPECT_EQ(pointer->previousPressTarget.Object(), first.Object());
    // Clearing the target is a change like any other, so the object that was pressed until now
    // becomes the previous one.
    pointer->set_pressTarget(nullptr);
    EXPECT_EQ(pointer->previousPressTarget.Object(), second.Object());

    Ref<Ui::UiMoveEventData> move = zorbel::New<Ui::UiMoveEventData>(nullptr);
    EXPECT_EQ(move->moveDirection, Ui::MoveDirection::None);
    // Pins the numeric values, so reordering the enumerators is caught even where code using their
    // names would still compile.
    EXPECT_EQ(static_cast<int32_t>(Ui::MoveDirection::Down), 3);
    EXPECT_EQ(static_cast<int32_t>(Ui::PointerButton::Middle), 2);
    // A hit needs both its object and its raycaster.
    Ui::RaycastResult hit{};
    // The raycaster stays empty from the value initialisation above, so this hit has only one of
    // the two parts.
    hit.m_GameObject = first;
    EXPECT_FALSE(hit.IsValid());
}

TEST_F(UiGraphicTest, ThePhysicsQueriesPresentAreBoundAndTheMissingOnesStayEmpty)
{
    Ref<Ui::PhysicsQueryDelegates> queries = Ui::PhysicsQueryDelegates::get_Instance();
    // The 2D world's calls are registered here, the 3D world's are not (this program runs no 3D physics module).
    EXPECT_FALSE(zorbel::IsNull(queries->raycast2D));
    EXPECT_FALSE(zorbel::IsNull(queries->rayIntersectionAll2D));
    EXPECT_FALSE(zorbel::IsNull(queries->rayIntersectionInto2D));
    EXPECT_TRUE(zorbel::IsNull(queries->raycast3D));
    EXPECT_TRUE(zorbel::IsNull(queries->raycastAll3D));
    EXPECT_TRUE(zorbel::IsNull(queries->raycastInto3D));
    // Repeated calls must hand out the same object, so the queries are bound in one shared place.
    EXPECT_EQ(queries.Object(), Ui::PhysicsQueryDelegates::get_Instance().Object());
}

TEST_F(UiGraphicTest, TheWillRenderEventAddsAndRemovesHandlersInOrder)
{
    // Static so that the lambdas can reach it without a capture. It outlives a single run of the
    // test, which is why it is cleared first.
    static std::string calls;
    calls.clear();
    using Callback = Canvas::CanvasRenderCallback;
    Ref<Callback> a = Callback::FromLambda([] { calls += "a"; });
    Ref<Callback> b = Callback::FromLambda([] { calls += "b"; });
    Canvas::add_beforeCanvasRender(a);
    Canvas::add_beforeCanvasRender(b);
    // Calls both handlers in the order they were added, giving "ab". The second send adds "b" and
    // the third, with no handler left, adds nothing, which makes "abb".
    Canvas::SendWillRenderCanvases();
    Canvas::remove_beforeCanvasRender(a);
    Canvas::SendWillRenderCanvases();
    // The event belongs to the Canvas class and not to an instance, so a handler left in place
    // would also be called by later sends.
    Canvas::remove_beforeCanvasRender(b);
    Canvas::SendWillRenderCanvases();
    EXPECT_EQ(calls, "abb");
}

}  // namespace
}  // namespace GameTests
