// The canvas manager's draw order and its dirty-renderer entries.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/Runtime/UI/CanvasTestObjects.h"

namespace
{
using orvan::test::CanvasTest;

TEST_F(CanvasTest, OverlayCanvasesInsertAfterEqualOrdersAndSortByInstanceIDThen)
{
    UI::Canvas* world = CanvasObject("World", nullptr, UI::kCanvasWorldSpace);
    UI::Canvas* high = CanvasObject("High");
    high->SetSortingOrder(4);
    UI::Canvas* first = CanvasObject("First");
    UI::Canvas* second = CanvasObject("Second");
    // An overlay canvas goes before the first listed one of a greater order: first and second (both
    // 0) in the order they are added, whatever their IDs.
    for (UI::Canvas* c : {world, high, second, first})
        Manager().RemoveCanvas(c);
    // Second goes before high because 0 is less than 4, and first then goes after second and
    // before high. World was added first and keeps the front, since adding does not sort the list.
    for (UI::Canvas* c : {world, high, second, first})
        Manager().AddCanvas(c);
    // A reference to the manager's own list, so the checks after SortCanvases see the new order
    // without fetching it again.
    const dynamic_array<UI::Canvas*>& listed = Manager().GetCanvases();
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0], world);
    EXPECT_EQ(listed[1], second);
    EXPECT_EQ(listed[2], first);
    EXPECT_EQ(listed[3], high);
    Manager().SortCanvases();
    // The test does not rely on IDs growing with creation, so it works out which of the two equal
    // orders must come first.
    UI::Canvas* lower = first->GetInstanceID() < second->GetInstanceID() ? first : second;
    EXPECT_EQ(listed[0], lower);
    EXPECT_EQ(listed[1], lower == first ? second : first);
    EXPECT_EQ(listed[2], high);
    // Sorting puts the world-space canvas behind the overlay ones, although it led the list
    // before.
    EXPECT_EQ(listed[3], world);
    EXPECT_EQ(lower->GetRenderOrder(), 0);
}

// Canvases of one camera sort from the farthest plane to the nearest, with NaN distances last. A
// plain less-than on floats would make NaN equivalent to every number, which is no valid ordering
// for a sort, so the NaNs are mixed in among the numbers here.
TEST_F(CanvasTest, CameraCanvasesSortByPlaneDistanceEvenWithNaNs)
{
    Camera* camera = MakeCamera("Camera");
    std::vector<UI::Canvas*> canvases;
    const float distances[] = {5, std::nanf(""), 50, 20, std::nanf(""), 1, 50};
    for (float d : distances)
    {
        UI::Canvas* c = CanvasObject("Menu", nullptr, UI::kCanvasScreenSpaceCamera);
        c->SetWorldCamera(camera);
        c->SetStoredSettings({UI::kCanvasScreenSpaceCamera, camera->GetInstanceID(), d});
        canvases.push_back(c);
    }
    Manager().SortCanvases();
    const dynamic_array<UI::Canvas*>& listed = Manager().GetCanvases();
    ASSERT_EQ(listed.size(), canvases.size());
    std::vector<float> order;
    for (UI::Canvas* c : listed)
        order.push_back(c->GetPlaneDistance());
    EXPECT_EQ(order[0], 50);
    EXPECT_EQ(order[1], 50);
    // The two canvases at distance 50 tie, and the lower instance ID goes first.
    EXPECT_LT(listed[0]->GetInstanceID(), listed[1]->GetInstanceID());
    EXPECT_EQ(order[2], 20);
    EXPECT_EQ(order[3], 5);
    EXPECT_EQ(order[4], 1);
    EXPECT_TRUE(std::isnan(order[5]) && std::isnan(order[6]));
}

TEST_F(CanvasTest, ARemovedDirtyRendererLeavesAnEntryThatRemovingTheCanvasErases)
{
    UI::Canvas* canvas = CanvasObject("Canvas");
    UI::CanvasRenderer* renderer = RendererObject("Image", TransformOf(canvas));
    // The renderer goes but the canvas keeps its entry, which only RemoveCanvas below erases.
    Manager().RemoveDirtyRenderer(canvas, renderer);
    EXPECT_TRUE(Manager().HasDirtyEntry(canvas));
    Manager().RemoveCanvas(canvas);
    EXPECT_FALSE(Manager().HasDirtyEntry(canvas));
    // A canvas on an inactive object takes no dirty renderers.
    canvas->GetGameObject().SetActive(false);
    Manager().AddDirtyRenderer(canvas, renderer);
    EXPECT_EQ(Manager().DirtyRendererCount(canvas), 0u);
}
}
