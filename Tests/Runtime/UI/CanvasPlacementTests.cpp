// Root canvases in the screen-space modes fit their rect transforms to the screen or to their
// camera's view and sit in front of the camera; world-space and nested canvases are left alone.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/Runtime/UI/CanvasTestObjects.h"

namespace
{
using orvan::test::CanvasTest;

TEST_F(CanvasTest, AnOverlayCanvasCoversTheScreenAtItsScaleFactor)
{
    UI::Canvas* canvas = CanvasObject("Overlay");
    canvas->SetScaleFactor(2.0f);
    UI::UpdateCanvasRectTransforms();
    UI::RectTransform& rt = *canvas->GetCanvasRectTransform();
    EXPECT_EQ(rt.GetAnchorMin(), Vector2f(0, 0));
    EXPECT_EQ(rt.GetAnchorMax(), Vector2f(0, 0));
    EXPECT_EQ(rt.GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rt.GetSizeDelta(), Vector2f(500, 250));
    EXPECT_EQ(rt.GetPosition(), Vector3f(500, 250, 0));
    EXPECT_EQ(rt.GetLocalScale(), Vector3f(2, 2, 2));
    // Drawing maps the canvas's centre to the middle of the screen and its corner to the corner.
    const Matrix4x4f projection = canvas->GetOverlayProjection();
    const Vector3f centre = projection.MultiplyPoint3(Vector3f(0, 0, 0));
    const Vector3f corner = projection.MultiplyPoint3(Vector3f(250, 125, 0));
    EXPECT_NEAR(centre.x, 0.0f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-6f);
    EXPECT_NEAR(corner.x, 1.0f, 1e-6f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-6f);
}

TEST_F(CanvasTest, ACameraCanvasTakesTheViewsWorldUnitsPerPixelAsItsScale)
{
    struct Case
    {
        float planeDistance;
        float expectedScale;
    };
    // 60 degrees over the 500-pixel-high screen; a zero distance is sized like a view without height.
    const Case cases[] = {{100.0f, 200.0f * std::tan(30.0f * 3.14159265f / 180.0f) / 500.0f}, {0.0f, 1.0f}};
    for (const Case& c : cases)
    {
        Camera* camera = MakeCamera("Camera", Vector3f(1, 2, -10));
        camera->SetFieldOfView(60.0f);
        UI::Canvas* canvas = CanvasObject("Menu", nullptr, UI::kCanvasScreenSpaceCamera);
        canvas->SetPlaneDistance(c.planeDistance);
        canvas->SetWorldCamera(camera);
        UI::RectTransform& rt = *canvas->GetCanvasRectTransform();
        EXPECT_NEAR(rt.GetLocalScale().x, c.expectedScale, 1e-6f) << c.planeDistance;
        EXPECT_NEAR(rt.GetSizeDelta().x, 1000.0f, 1e-2f) << c.planeDistance;
        EXPECT_NEAR(rt.GetSizeDelta().y, 500.0f, 1e-2f) << c.planeDistance;
        EXPECT_EQ(rt.GetPosition(), Vector3f(1, 2, -10 + c.planeDistance));
        DestroyCamera(camera);
    }
}

TEST_F(CanvasTest, ACameraBelowItsCanvasSizesTheCanvasButDoesNotMoveIt)
{
    UI::Canvas* canvas = CanvasObject("Menu", nullptr, UI::kCanvasScreenSpaceCamera);
    TransformOf(canvas)->SetPosition(Vector3f(7, 7, 7));
    Transform* cameraObject = UiObject("Camera", TransformOf(canvas));
    Camera* camera = Add<Camera>(cameraObject);
    cameras.push_back(camera);
    canvas->SetWorldCamera(camera);
    UI::PlaceCameraCanvases();
    EXPECT_EQ(TransformOf(canvas)->GetPosition(), Vector3f(7, 7, 7));
    EXPECT_NEAR(canvas->GetCanvasRectTransform()->GetSizeDelta().x, 1000.0f, 1e-2f);
}

TEST_F(CanvasTest, WorldAndNestedCanvasesKeepTheirRectTransforms)
{
    UI::Canvas* world = CanvasObject("World", nullptr, UI::kCanvasWorldSpace);
    UI::Canvas* overlay = CanvasObject("Overlay");
    UI::Canvas* nested = CanvasObject("Nested", TransformOf(overlay));
    for (UI::Canvas* c : {world, nested})
        c->GetCanvasRectTransform()->SetSizeDelta(Vector2f(30, 40));
    UI::UpdateCanvasRectTransforms();
    for (UI::Canvas* c : {world, nested})
        EXPECT_EQ(c->GetCanvasRectTransform()->GetSizeDelta(), Vector2f(30, 40));
}
}
