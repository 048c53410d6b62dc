// Screen points against rect transforms, and snapping to the pixels of pixel-perfect canvases.
#include <gtest/gtest.h>

#include "Runtime/UI/RectTransformUtility.h"
#include "Tests/Runtime/UI/CanvasTestObjects.h"

namespace
{
using orvan::test::CanvasTest;

TEST_F(CanvasTest, WithoutACameraAPointOnTheRectsEdgeIsInside)
{
    // 100 x 100 around the origin, turned a quarter about z: the square covers the same points.
    UI::RectTransform* rect = UiObject("Square");
    struct Case
    {
        Vector2f point;
        bool inside;
    };
    const Case cases[] = {{{0, 0}, true}, {{50, 0}, true}, {{-50, -50}, true}, {{50, 50}, true}, {{50.01f, 0}, false},
        {{0, -50.01f}, false}, {{200, 200}, false}};
    for (const bool turned : {false, true})
    {
        rect->SetLocalRotation(turned ? Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f) : Quaternionf(0, 0, 0, 1));
        for (const Case& c : cases)
            EXPECT_EQ(UI::PointInRectangle(c.point, rect, nullptr), c.inside) << c.point.x << ", " << c.point.y << " turned " << turned;
    }
    EXPECT_FALSE(UI::PointInRectangle(Vector2f(0, 0), nullptr, nullptr));
}

TEST_F(CanvasTest, APixelPerfectCanvasSnapsToItsScaledPixelsAndOthersLeavePointsAlone)
{
    UI::Canvas* canvas = CanvasObject("Root");
    UI::Canvas::StoredSettings settings;
    settings.renderMode = UI::kCanvasScreenSpaceOverlay;
    settings.pixelPerfect = true;
    canvas->SetStoredSettings(settings);
    canvas->SetScaleFactor(2.0f);
    UI::RectTransform* child = UiObject("Child", TransformOf(canvas));
    const Rectf reference = canvas->GetCanvasRectTransform()->GetRect();
    // 0.3 units right of the reference origin is 0.6 scaled pixels: it goes to the pixel at 1, 0.5 units.
    const Vector2f snapped = UI::PixelAdjustPoint(Vector2f(reference.x + 0.3f, reference.y + 0.8f), child, canvas);
    EXPECT_FLOAT_EQ(snapped.x, reference.x + 0.5f);
    EXPECT_FLOAT_EQ(snapped.y, reference.y + 1.0f);
    // The rect's edges snap the same way: 100 x 100 about a pivot 0.3 off the pixel grid.
    child->SetAnchoredPosition(Vector2f(0.3f, 0.0f));
    const Rectf rect = UI::PixelAdjustRect(child, canvas);
    EXPECT_FLOAT_EQ(rect.width, 100.0f);
    EXPECT_NE(rect.x, child->GetRect().x);

    const Vector2f point(reference.x + 0.3f, 1.2f);
    struct Case
    {
        const char* why;
        int32_t mode;
        bool pixelPerfect;
    };
    const Case unchanged[] = {{"world space", UI::kCanvasWorldSpace, true}, {"not pixel perfect", UI::kCanvasScreenSpaceOverlay, false}};
    for (const Case& c : unchanged)
    {
        settings.renderMode = c.mode;
        settings.pixelPerfect = c.pixelPerfect;
        canvas->SetStoredSettings(settings);
        const Vector2f same = UI::PixelAdjustPoint(point, child, canvas);
        EXPECT_EQ(same.x, point.x) << c.why;
        EXPECT_EQ(same.y, point.y) << c.why;
        const Rectf own = UI::PixelAdjustRect(child, canvas);
        EXPECT_EQ(own.x, child->GetRect().x) << c.why;
    }
    EXPECT_EQ(UI::PixelAdjustPoint(point, nullptr, canvas).x, point.x);
    const Rectf none = UI::PixelAdjustRect(nullptr, canvas);
    EXPECT_EQ(none.width, 0.0f);
}

TEST(PolygonDistance, IsZeroInsideAndTheNearestEdgeOutside)
{
    const Vector2f square[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_EQ(UI::DistanceToPolygon(square, Vector2f(5, 5)), 0.0f);
    EXPECT_EQ(UI::DistanceToPolygon(square, Vector2f(13, 5)), 3.0f);
    EXPECT_EQ(UI::DistanceToPolygon(square, Vector2f(13, 14)), 5.0f);
    // A degenerate segment measures to its one point.
    EXPECT_EQ(UI::PointSegmentDistance(Vector3f(3, 4, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)), 5.0f);
}
}
