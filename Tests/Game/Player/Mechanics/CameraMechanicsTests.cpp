// The pinch zoom of the main camera and the parallax companion, over the real camera and scripted touches.
#include "Game/Framework/GameSettings.h"
#include "Game/Mechanics/PinchZoomCamera.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace MechanicsTests {
namespace {

using Game::PinchZoomCamera;
using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

// Drives the zoom with scripted touches. A touch set stays in place and is applied again in every
// frame until SetTouches replaces it, so the number of frames run after Spread matters as much as
// the spread itself.
class PinchZoomTest : public MechanicsPlayerTest
{
protected:
    // Two fingers on a horizontal line, each moving outward by spread / 2 this frame.
    void Spread(float spread, Phase second = kMoved)
    {
        SetTouches({MakeTouch(0, kMoved, 100.0f - spread / 2, 400.0f, -spread / 2, 0.0f),
            MakeTouch(1, second, 1000.0f + spread / 2, 400.0f, spread / 2, 0.0f)});
    }
    Ref<PinchZoomCamera> MakeZoom()
    {
        Ref<PinchZoomCamera> zoom = Make("Zoom")->AddComponent<PinchZoomCamera>();
        // Past the delay: there is no zoom in the first second.
        Frames(61);
        return zoom;
    }
};

TEST_F(PinchZoomTest, SpreadingFingersZoomsInByHalfAPixelPerPixelDownToTheMinimum)
{
    SetFlagA(true);
    Ref<PinchZoomCamera> zoom = MakeZoom();
    EXPECT_EQ(zoom->zoomSpeed, 0.5f);
    EXPECT_EQ(zoom->minSize, 8.0f);
    MainCamera(20.0f);
    // The new size is the old one minus half the spread: 20 - 2 = 18 and 20 + 3 = 23. The last two
    // cases hit the bounds: 20 - 20 = 0 is raised to the minimum of 8, and 1990 + 20 = 2010 is cut
    // to 2000.
    const struct
    {
        float spread;
        float from;
        float expected;
    } cases[] = {{4.0f, 20.0f, 18.0f}, {-6.0f, 20.0f, 23.0f}, {40.0f, 20.0f, 8.0f}, {-40.0f, 1990.0f, 2000.0f}};
    for (const auto& c : cases)
    {
        MainCamera(c.from);
        Spread(c.spread);
        Frame();
        EXPECT_FLOAT_EQ(Camera::get_main()->get_orthographicSize(), c.expected) << c.spread;
    }
    EXPECT_TRUE(Failures().empty());
}

TEST_F(PinchZoomTest, NothingZoomsInTheFirstSecondWithOneFingerStillOrWithoutAMode)
{
    SetFlagA(true);
    Ref<PinchZoomCamera> zoom = Make("Zoom")->AddComponent<PinchZoomCamera>();
    Spread(10.0f);
    Frames(30);
    EXPECT_NEAR(zoom->zoomDelay, 0.5f, 1e-4f);
    EXPECT_EQ(Camera::get_main()->get_orthographicSize(), 12.0f);
    // The touches are lifted while the delay runs out, 61 frames in all, so the refusals below are
    // not owed to the delay.
    SetTouches({});
    Frames(31);
    Spread(10.0f, kStationary);
    Frame();
    EXPECT_EQ(Camera::get_main()->get_orthographicSize(), 12.0f);
    SetFlagA(false);
    Spread(10.0f);
    Frame();
    EXPECT_EQ(Camera::get_main()->get_orthographicSize(), 12.0f);
    // A change of at most the dead band does nothing.
    SetFlagA(true);
    Spread(0.1f);
    Frame();
    EXPECT_EQ(Camera::get_main()->get_orthographicSize(), 12.0f);
    // The counter-check: with the flag on, both fingers moving and a spread beyond the dead band,
    // the same component does zoom. 12 - 5 = 7 is raised to 8.
    Spread(10.0f);
    Frame();
    EXPECT_FLOAT_EQ(Camera::get_main()->get_orthographicSize(), 8.0f);
}

TEST_F(PinchZoomTest, ModeBRefusesAboveTheLimitAndReArmsTheDelayModeCNeverZooms)
{
    Ref<Game::GameSettings> settings = Game::GameSettings::get_Instance();
    Ref<PinchZoomCamera> zoom = MakeZoom();
    settings->variantB = true;
    // 401 is refused while 400 below is accepted, so the limit itself still zooms. The refusal
    // also puts the delay back to a full second.
    MainCamera(401.0f);
    Spread(-10.0f);
    Frame();
    EXPECT_EQ(Camera::get_main()->get_orthographicSize(), 401.0f);
    EXPECT_EQ(zoom->zoomDelay, 1.0f);
    MainCamera(400.0f);
    // The frames first use up the re-armed second, then a single step adds half of 10. At 405 the
    // camera is above the limit again, so a further frame could not add to it.
    Frames(61);
    EXPECT_FLOAT_EQ(Camera::get_main()->get_orthographicSize(), 405.0f);
    settings->variantB = false;
    settings->variantC = true;
    MainCamera(20.0f);
    Frame();
    EXPECT_EQ(Camera::get_main()->get_orthographicSize(), 20.0f);
    settings->variantC = false;
}

TEST_F(PinchZoomTest, TheMinimumIsEightOnlyForEightExactly)
{
    Ref<PinchZoomCamera> zoom = Make("Zoom")->AddComponent<PinchZoomCamera>();
    // The value is not used as a minimum directly: 8 selects 8, while both a larger and a smaller
    // value select 40.
    for (const auto& [value, expected] : {std::pair{9.0f, 40.0f}, {8.0f, 8.0f}, {1.0f, 40.0f}})
    {
        zoom->SetMinimumSize(value);
        EXPECT_EQ(zoom->minSize, expected) << value;
    }
    zoom->zoomDelay = -3.0f;
    zoom->ResetZoomDelay();
    EXPECT_EQ(zoom->zoomDelay, 1.0f);
}

TEST_F(PinchZoomTest, TheParallaxLayerMovesAgainstTheCameraAndSkipsAZeroDivisor)
{
    Ref<Managed::OrvanEngine::GameObject> layer = Make("Layer", 1.0f, 2.0f);
    Ref<Game::CameraRelativePositioner> parallax = layer->AddComponent<Game::CameraRelativePositioner>();
    parallax->parallaxDivisor = 4.0f;
    Frame();
    // The camera moves by (8, -4), and divided by 4 that is (2, -1). Subtracted from the layer's
    // start (1, 2) it gives (-1, 3).
    MainCamera(12.0f, 8.0f, -4.0f);
    Frame();
    EXPECT_EQ(layer->get_transform()->get_position(), (Vector3{-1.0f, 3.0f, 0.0f}));
    // This brings the divisor to 0, where a division would give no finite position. The camera
    // then moves on to (16, 0) and the layer has to stay where the last good frame put it.
    parallax->AddToDivisor(-4.0f);
    MainCamera(12.0f, 16.0f, 0.0f);
    Frame();
    const Vector3 kept = layer->get_transform()->get_position();
    EXPECT_EQ(kept, (Vector3{-1.0f, 3.0f, 0.0f}));
    EXPECT_TRUE(Failures().empty());
}

}  // namespace
}  // namespace MechanicsTests
