// The canvas raycaster over the real runtime and the real canvas: its graphics under a point, highest depth first
// with consecutive indices, facing, and the canvas's priorities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/CanvasGraphicRaycaster.h"
#include "Managed/UI/UiEventSystem.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Tests/Game/GameTestFixture.h"

namespace GameTests {
namespace {

namespace Ui = Managed::OrvanEngine::UI;
using zorbel::Ref;
using Managed::OrvanEngine::Canvas;
using Managed::OrvanEngine::CanvasRenderer;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Vector2;

// A 200 x 100 screen, so that the pointer has a place in the viewport.
class RaycastTestScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return 200; }
    int GetHeight() const override { return 100; }
};

// Sets up one canvas with a raycaster, plus a pointer and a result list that are reused by every
// query in a test.
class UiCanvasRaycastTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The screen is a member of the fixture and is handed over by address, so TearDown has to
        // take it out again before the fixture goes away.
        SetScreenManager(&screen);
        UI::CreateCanvasManager();
        root = Make("Root");
        root->AddComponent<Managed::OrvanEngine::RectTransform>();
        canvas = root->AddComponent<Canvas>();
        canvas->set_renderMode(0);
        raycaster = root->AddComponent<Ui::CanvasGraphicRaycaster>();
        pointer = zorbel::New<Ui::PointerEventInfo>(Ref<Ui::UiBehaviourBase>());
        results = zorbel::New<Ui::RaycastResultList>();
    }
    // A 40 x 20 graphic at the canvas's origin.
    Ref<Ui::UiGraphic> Graphic(const char* name)
    {
        Ref<GameObject> object = Make(name, nullptr, root);
        // The graphic is centred on the origin and so spans x from -20 to 20 and y from -10 to 10.
        // The point (5, 5) lies inside it and (30, 5) outside.
        object->AddComponent<Managed::OrvanEngine::RectTransform>()->set_sizeDelta(Vector2{40.0f, 20.0f});
        object->AddComponent<CanvasRenderer>();
        return object->AddComponent<Ui::UiGraphic>();
    }
    std::vector<std::string> Hits(Vector2 at)
    {
        // Brings the canvas up to date first, so that graphics added or changed since the last
        // query are taken into account.
        UI::UpdateCanvases();
        pointer->position = at;
        // The list is shared between queries; hits left from an earlier one would be returned
        // again and upset the index check.
        results->Clear();
        raycaster->Raycast(pointer, results);
        std::vector<std::string> names;
        for (int32_t i = 0; i < results->get_Count(); ++i)
        {
            const Ui::RaycastResult hit = results->get_Item(i);
            // Checked on each query: indices run from 0 without gaps, and hits on this canvas have
            // no distance.
            EXPECT_EQ(hit.index, static_cast<float>(i));
            EXPECT_EQ(hit.distance, 0.0f);
            names.push_back(hit.m_GameObject->get_name()->ToUtf8());
        }
        return names;
    }
    void TearDown() override
    {
        // The runtime's objects go first, while the canvas manager and the screen they were set up
        // with are still in place.
        GameTest::TearDown();
        UI::DestroyCanvasManager();
        SetScreenManager(nullptr);
    }
    RaycastTestScreen screen;
    Ref<GameObject> root;
    Ref<Canvas> canvas;
    Ref<Ui::CanvasGraphicRaycaster> raycaster;
    Ref<Ui::PointerEventInfo> pointer;
    Ref<Ui::RaycastResultList> results;
};

// Both graphics cover the same area, so only their order under the root decides: the one added
// later is in front.
TEST_F(UiCanvasRaycastTest, OverlappingGraphicsAreHitFrontToBack)
{
    [[maybe_unused]] Ref<Ui::UiGraphic> back = Graphic("Back");
    Ref<Ui::UiGraphic> front = Graphic("Front");
    EXPECT_EQ(Hits(Vector2{5, 5}), (std::vector<std::string>{"Front", "Back"}));
    // Outside both, and a graphic that takes no hits.
    EXPECT_TRUE(Hits(Vector2{30, 5}).empty());
    front->SetHitTestable(false);
    EXPECT_EQ(Hits(Vector2{5, 5}), (std::vector<std::string>{"Back"}));
}

TEST_F(UiCanvasRaycastTest, AGraphicFacingAwayIsHitOnlyWhenReversedGraphicsAreKept)
{
    Graphic("Back");
    Ref<Ui::UiGraphic> turned = Graphic("Turned");
    // Half a turn about the vertical axis shows the graphic's back but keeps it over the same
    // area, so (5, 5) still falls within it and only its facing can exclude it.
    turned->get_transform()->set_localRotation(Managed::OrvanEngine::Quaternion::FromEulerDegrees(0.0f, 180.0f, 0.0f));
    EXPECT_EQ(Hits(Vector2{5, 5}), (std::vector<std::string>{"Back"}));
    raycaster->set_ignoreReversedGraphics(false);
    EXPECT_EQ(Hits(Vector2{5, 5}), (std::vector<std::string>{"Turned", "Back"}));
}

// The sorting order is passed on as set, while the render order is taken from the root canvas.
TEST_F(UiCanvasRaycastTest, AnOverlayCanvasHasNoCameraAndGivesItsOwnPriorities)
{
    canvas->set_sortingOrder(7);
    EXPECT_TRUE(zorbel::IsNull(raycaster->get_eventCamera()));
    EXPECT_EQ(raycaster->get_sortOrderPriority(), 7);
    EXPECT_EQ(raycaster->get_renderOrderPriority(), canvas->get_rootCanvas()->get_renderOrder());
}

}  // namespace
}  // namespace GameTests
