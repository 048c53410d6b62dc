// Canvas settings: defaults, clamps, what the root and the sorting canvas decide, and how
// override sorting moves a nested canvas between its parent and the canvas manager.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/UI/CanvasTestObjects.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
using orvan::test::CanvasTest;

// Adds the canvas directly, because CanvasObject would set an overlay mode on a root and hide the
// default.
TEST_F(CanvasTest, ANewCanvasIsAWorldSpaceRootWithTheDefaultSettings)
{
    UI::Canvas* canvas = Add<UI::Canvas>(UiObject("World"));
    EXPECT_EQ(canvas->GetRenderMode(), UI::kCanvasWorldSpace);
    EXPECT_EQ(canvas->GetPlaneDistance(), 100.0f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 100.0f);
    EXPECT_EQ(canvas->GetScaleFactor(), 1.0f);
    EXPECT_TRUE(canvas->GetReceivesEvents());
    EXPECT_TRUE(canvas->IsRootCanvas());
    // The manager is created anew for each test, so the first root canvas takes index 0.
    EXPECT_EQ(Manager().IndexOfCanvas(canvas), 0u);
}

// The journal is not cleared between cases, so the broadcast counts are running totals. The first
// 1.0 equals a new canvas's default and still broadcasts; the second does not.
TEST_F(CanvasTest, TheScaleFactorIsClampedAndAnEqualValueBroadcastsOnlyOnce)
{
    UI::Canvas* root = CanvasObject("Root");
    UI::Canvas* nested = CanvasObject("Nested", TransformOf(root));
    TestJournal().clear();
    struct Case
    {
        float value;
        float stored;
        size_t broadcasts;
    };
    // Set through the nested canvas: the root's value changes and the root's subtree hears it.
    const Case cases[] = {{1.0f, 1.0f, 1}, {1.0f, 1.0f, 1}, {0.0f, 0.0001f, 2}, {std::nanf(""), 0.0001f, 2}, {-3.0f, 0.0001f, 2}, {2.0f, 2.0f, 3}};
    for (const Case& c : cases)
    {
        nested->SetScaleFactor(c.value);
        EXPECT_EQ(root->GetScaleFactor(), c.stored) << c.value;
        EXPECT_EQ(Count("OnRectTransformDimensionsChange Nested"), c.broadcasts) << c.value;
    }
    nested->SetReferencePixelsPerUnit(0.0f);
    EXPECT_EQ(root->GetReferencePixelsPerUnit(), 0.0001f);
}

// A nested canvas answers with values from further up: mode and camera come from the root, and the
// sorting order from the nearest canvas that sorts for itself.
TEST_F(CanvasTest, ANestedCanvasReadsTheRootAndItsSortingAndPixelPerfectCanvases)
{
    Camera* camera = MakeCamera("Camera");
    UI::Canvas* root = CanvasObject("Root", nullptr, UI::kCanvasScreenSpaceCamera);
    root->SetWorldCamera(camera);
    root->SetSortingOrder(3);
    UI::Canvas* middle = CanvasObject("Middle", TransformOf(root));
    UI::Canvas* inner = CanvasObject("Inner", TransformOf(middle));
    ASSERT_EQ(inner->GetParentCanvas(), middle);
    EXPECT_EQ(inner->GetRootCanvas(), root);
    EXPECT_EQ(inner->GetEffectiveRenderMode(), UI::kCanvasScreenSpaceCamera);
    EXPECT_EQ(inner->GetWorldCamera(), camera);
    EXPECT_EQ(inner->GetSortingOrder(), 3);
    // Sorting on a nested canvas without its own sorting changes nothing.
    inner->SetSortingOrder(9);
    EXPECT_EQ(inner->GetSortingOrder(), 3);
    middle->SetOverrideSorting(true);
    middle->SetSortingOrder(70000);
    // The order is kept in 16 bits, so 70000 wraps to 70000 - 65536 = 4464.
    EXPECT_EQ(inner->GetSortingOrder(), static_cast<int16_t>(70000));
    EXPECT_EQ(inner->GetSortingCanvas(), middle);
    // Overriding the sorting does not make the middle canvas decide pixel perfection; that still
    // comes from the root.
    EXPECT_EQ(inner->GetPixelPerfectCanvas(), root);
    // A camera-mode root whose camera goes counts as an overlay canvas.
    DestroyCamera(camera);
    EXPECT_EQ(inner->GetEffectiveRenderMode(), UI::kCanvasScreenSpaceOverlay);
}

// A nested canvas is held either in its parent's nested list or in the manager's list, and
// switching override sorting must take it out of one as it enters the other.
TEST_F(CanvasTest, OverrideSortingMovesANestedCanvasToTheManagerAndBack)
{
    UI::Canvas* root = CanvasObject("Root");
    UI::Canvas* nested = CanvasObject("Nested", TransformOf(root));
    ASSERT_EQ(nested->GetParentCanvas(), root);
    // For a canvas that is not listed, IndexOfCanvas gives an index that is not below the list's
    // size.
    const auto listed = [&](UI::Canvas* c) { return Manager().IndexOfCanvas(c) < Manager().GetCanvases().size(); };
    EXPECT_FALSE(listed(nested));
    EXPECT_EQ(root->GetNestedCanvases().size(), 1u);

    nested->SetOverrideSorting(true);
    EXPECT_TRUE(listed(nested));
    EXPECT_TRUE(root->GetNestedCanvases().empty());
    nested->SetOverrideSorting(false);
    EXPECT_FALSE(listed(nested));
    EXPECT_EQ(root->GetNestedCanvases().size(), 1u);
    // A root cannot override.
    root->SetOverrideSorting(true);
    EXPECT_FALSE(root->GetOverrideSorting());
}

// Unlike the scale factor, which turns NaN into its lower limit, the plane distance keeps its
// previous value.
TEST_F(CanvasTest, ANaNPlaneDistanceIsRefused)
{
    UI::Canvas* canvas = CanvasObject("Root", nullptr, UI::kCanvasScreenSpaceCamera);
    canvas->SetPlaneDistance(std::nanf(""));
    EXPECT_EQ(canvas->GetPlaneDistance(), 100.0f);
    canvas->SetPlaneDistance(5.0f);
    EXPECT_EQ(canvas->GetPlaneDistance(), 5.0f);
}

TEST_F(CanvasTest, TheDefaultUIMaterialIsMadeOnceWithItsNameAndHideFlags)
{
    Material* material = UI::GetDefaultCanvasMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Default UI Material");
    EXPECT_EQ(material->GetHideFlags(), 61u);
    // The second call returns the same object, so callers share one material and a change to it is
    // seen by all of them.
    EXPECT_EQ(UI::GetDefaultCanvasMaterial(), material);
    EXPECT_STREQ(UI::GetETC1SupportedCanvasMaterial()->GetName(), "ETC1 Supported UI Material");
}
}

namespace
{
// A stored value bypasses the setters, so loading must apply the range itself. The value is
// patched into the written bytes, read back and checked after the awake step.
TEST_F(CanvasTest, ALoadedSortingBucketIsHeldToTheUnitRange)
{
    for (float stored : {-0.5f, 7.0f, 0.25f, std::nanf("")})
    {
        UI::Canvas* canvas = Add<UI::Canvas>(UiObject("Loaded"));
        std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*canvas);
        // After the behaviour's 16 bytes: the mode, the camera (12), the distance, four bools.
        std::memcpy(bytes.data() + 16 + 4 + 12 + 4 + 4, &stored, 4);
        orvan::test::MemoryReadTransfer reader(bytes);
        canvas->TransferRead(reader);
        canvas->AwakeAfterLoad(kDidLoadFromDisk);
        // NaN fails both comparisons and gives 0, as -0.5 does; 7 gives 1 and 0.25 stays.
        const float expected = stored > 1.0f ? 1.0f : (stored > 0.0f ? stored : 0.0f);
        EXPECT_EQ(canvas->GetSortingBucketNormalizedSize(), expected) << stored;
    }
}
}
