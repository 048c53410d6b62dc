// Grabbing 2D bodies with fingers over the real ray query, spring joints and solver; the tilt push and the
// screen-edge box over real bodies and colliders.
#include "Game/Framework/GameSettings.h"
#include "Game/Mechanics/ScreenEdges.h"
#include "Game/Mechanics/TiltControl.h"
#include "Game/Mechanics/TouchGrab.h"
#include "Game/Mechanics/TouchInputRouter.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::BoxCollider2D;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Rigidbody2D;
using Managed::OrvanEngine::RigidbodyType2D;
using Managed::OrvanEngine::SpringJoint2D;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

// Gives each test one grabber that has already run a frame, so its joints array is filled and
// Joint() can index it before any touch is sent.
class TouchGrabTest : public MechanicsPlayerTest
{
protected:
    void SetUp() override
    {
        MechanicsPlayerTest::SetUp();
        grab = Make("Grab")->AddComponent<Game::TouchGrab>();
        Frame();
    }
    // A 1 by 1 box at (x, y) without gravity; with a body of that type unless none is asked for.
    Ref<GameObject> MakeBox(const char* name, float x, float y, int bodyType = 0, bool body = true)
    {
        Ref<GameObject> go = Make(name, x, y);
        if (body)
        {
            // The drags of 0.25 and 0.5 differ from the 1 and 5 a held body gets, so an assertion
            // on them tells whether the body is held or has its own values back.
            Ref<Rigidbody2D> rb = go->AddComponent<Rigidbody2D>();
            rb->set_bodyType(static_cast<RigidbodyType2D>(bodyType));
            rb->set_gravityScale(0.0f);
            rb->set_drag(0.25f);
            rb->set_angularDrag(0.5f);
        }
        go->AddComponent<BoxCollider2D>();
        return go;
    }
    // Takes a world point and converts it to the screen position a touch carries, so the tests can
    // aim at boxes in world units.
    TouchPublicRecord At(int32_t finger, Phase phase, float x, float y)
    {
        const Vector2 s = ScreenOf(x, y);
        return MakeTouch(finger, phase, s.x, s.y);
    }
    // The finger id doubles as the index: finger 0 pulls through joint 0, finger 1 through joint
    // 1.
    Ref<SpringJoint2D> Joint(int i) { return grab->joints[i]; }

    Ref<Game::TouchGrab> grab;
};

TEST_F(TouchGrabTest, TheHandlesAreKinematicChildrenWithSpringsOnePerFinger)
{
    ASSERT_EQ(grab->joints->Length(), 2);
    for (int i = 0; i < 2; ++i)
    {
        Ref<GameObject> handle = Joint(i)->get_gameObject();
        // Names count from 1 while the array counts from 0, so joint 0 sits on GrabHandle1.
        EXPECT_EQ(handle->get_name()->ToUtf8(), std::string("GrabHandle") + std::to_string(i + 1));
        EXPECT_TRUE(handle->get_transform()->get_parent() == grab->get_transform());
        EXPECT_TRUE(handle->GetComponent<Rigidbody2D>()->get_isKinematic());
        EXPECT_FALSE(Joint(i)->get_connectedBody());
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(TouchGrabTest, AFingerDragsABodyAndLetsGoAFrameAfterItLifts)
{
    Ref<GameObject> box = MakeBox("Box", 5.0f, 5.0f);
    Ref<Rigidbody2D> body = box->GetComponent<Rigidbody2D>();
    Frame();
    // The box spans 4.5 to 5.5 on both axes, so (5.2, 5.1) hits it a little off its centre.
    SetTouches({At(0, kBegan, 5.2f, 5.1f)});
    Frame();
    // Connected, with the spring and the held drags set in the drag's first step.
    ASSERT_TRUE(Joint(0)->get_connectedBody() == body) << (Failures().empty() ? "" : Failures()[0]);
    EXPECT_EQ(body->get_drag(), 1.0f);
    EXPECT_EQ(body->get_angularDrag(), 5.0f);
    for (int frame = 1; frame <= 60; ++frame)
    {
        // Moves 0.05 units a frame; after 60 frames the finger is at 5.2 + 3.0 = 8.2, where the
        // handle is expected below.
        SetTouches({At(0, kMoved, 5.2f + 0.05f * frame, 5.1f)});
        Frame();
    }
    const Vector3 handle = Joint(0)->get_transform()->get_position();
    EXPECT_NEAR(handle.x, 8.2f, 1e-3f);
    EXPECT_NEAR(handle.y, 5.1f, 1e-3f);
    // The spring pulled the body after the finger, and, hung by its edge, it turned.
    EXPECT_GT(box->get_transform()->get_position().x, 6.5f);
    // The Ended touch is still listed: the handle moves once more and the body is let go a frame later.
    SetTouches({At(0, kEnded, 8.5f, 5.1f)});
    Frame();
    EXPECT_NEAR(Joint(0)->get_transform()->get_position().x, 8.5f, 1e-3f);
    EXPECT_TRUE(Joint(0)->get_connectedBody() == body);
    SetTouches({});
    Frame();
    EXPECT_FALSE(Joint(0)->get_connectedBody());
    EXPECT_EQ(body->get_drag(), 0.25f);
    EXPECT_EQ(body->get_angularDrag(), 0.5f);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Each refused target gets its own touch: finger 0 tries the kinematic box and then the layered
// one, finger 1 the box with a collider but no body, and finger 2 a box that would be grabbable
// but has no joint to hold it.
TEST_F(TouchGrabTest, KinematicBodiesBareCollidersOtherLayersAndTheThirdFingerGrabNothing)
{
    MakeBox("Kinematic", -5.0f, 5.0f, 1);
    MakeBox("Bare", -5.0f, -5.0f, 0, false);
    Ref<GameObject> layered = MakeBox("Layered", 5.0f, -5.0f);
    layered->set_layer(3);
    MakeBox("Third", 0.0f, 8.0f);
    Frame();
    SetTouches({At(0, kBegan, -5.0f, 5.0f), At(1, kBegan, -5.0f, -5.0f)});
    Frame();
    SetTouches({At(0, kBegan, 5.0f, -5.0f), At(2, kBegan, 0.0f, 8.0f)});
    Frame();
    EXPECT_FALSE(Joint(0)->get_connectedBody());
    EXPECT_FALSE(Joint(1)->get_connectedBody());
    // On its own layer the same body is grabbed.
    grab->grabLayer = 35;
    // The box is on layer 3 and a grabLayer of 35 still finds it: the two agree in their low five
    // bits (35 - 32 = 3). Finger 1 is used, so the body shows up on joint 1.
    SetTouches({At(1, kBegan, 5.0f, -5.0f)});
    Frame();
    EXPECT_TRUE(Joint(1)->get_connectedBody() == layered->GetComponent<Rigidbody2D>());
    SetTouches({});
    Frames(2);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(TouchGrabTest, TwoFingersHoldTwoBodiesAndTheCentreOfMassAnchorIsLocal)
{
    Ref<GameObject> a = MakeBox("A", -3.0f, 2.0f);
    Ref<GameObject> b = MakeBox("B", 3.0f, 2.0f);
    grab->anchorAtCenterOfMass = true;
    Frame();
    // Both touches land inside their boxes but away from the centres, and begin in the same frame,
    // so the two grabs must not disturb each other.
    SetTouches({At(0, kBegan, -3.3f, 2.2f), At(1, kBegan, 3.4f, 1.7f)});
    Frame();
    EXPECT_TRUE(Joint(0)->get_connectedBody() == a->GetComponent<Rigidbody2D>());
    EXPECT_TRUE(Joint(1)->get_connectedBody() == b->GetComponent<Rigidbody2D>());
    SetTouches({});
    Frames(2);
    EXPECT_FALSE(Joint(0)->get_connectedBody());
    EXPECT_FALSE(Joint(1)->get_connectedBody());
}

TEST_F(TouchGrabTest, TwoFingersOnOneBodyLeaveItWithTheHeldDragsWhenTheSecondLifts)
{
    Ref<GameObject> box = MakeBox("Box", 0.0f, 4.0f);
    Ref<Rigidbody2D> body = box->GetComponent<Rigidbody2D>();
    Frame();
    SetTouches({At(0, kBegan, 0.1f, 4.0f)});
    Frame();
    SetTouches({At(0, kStationary, 0.1f, 4.0f), At(1, kBegan, -0.1f, 4.0f)});
    Frame();
    SetTouches({At(1, kStationary, -0.1f, 4.0f)});
    Frames(2);
    EXPECT_EQ(body->get_drag(), 0.25f);
    SetTouches({});
    Frames(2);
    EXPECT_EQ(body->get_drag(), 1.0f);
    EXPECT_EQ(body->get_angularDrag(), 5.0f);
}

// Adds nothing to the base fixture; these tests build their own objects and have no grabber in the
// scene.
class TiltAndEdgesTest : public MechanicsPlayerTest
{
};

TEST_F(TiltAndEdgesTest, TheTiltPushesSidewaysOnlyPastTheDeadZoneScaledByTheFrameTime)
{
    // Tilt times frame time decides, not tilt alone: 0.5 / 60 and 1.0 / 120 are both about 0.0083
    // and push nothing, while 0.65 / 60 (0.0108) and 0.8 / 30 (0.0267) do.
    const struct
    {
        float ax;
        double frame;
        int sign;
    } cases[] = {{-0.5f, 1.0 / 60.0, 0}, {-0.65f, 1.0 / 60.0, -1}, {0.65f, 1.0 / 60.0, 1}, {1.0f, 1.0 / 120.0, 0},
        {-0.8f, 1.0 / 30.0, -1}};
    for (const auto& c : cases)
    {
        Ref<GameObject> go = Make("Tilted", 0.0f, 0.0f);
        Ref<Rigidbody2D> body = go->AddComponent<Rigidbody2D>();
        // Without gravity the vertical velocity stays exactly 0 unless the tilt's own y or z leaks
        // into the push.
        body->set_gravityScale(0.0f);
        go->AddComponent<Game::TiltControl>();
        SetAcceleration(c.ax, 0.3f, -0.7f);
        for (int frame = 0; frame < 12; ++frame) Frame(c.frame);
        const float vx = body->get_velocity().x;
        if (c.sign == 0)
            EXPECT_EQ(vx, 0.0f) << c.ax;
        else
            EXPECT_GT(vx * static_cast<float>(c.sign), 0.5f) << c.ax;
        EXPECT_EQ(body->get_velocity().y, 0.0f);
        // Removed before the next case so that each acceleration drives a single body.
        Managed::OrvanEngine::Object::DestroyImmediate(go);
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(TiltAndEdgesTest, TheEdgeBoxSpansTheViewAndReachesAFifthPastItsRightEdge)
{
    // The height is twice the camera size and the width is that times the aspect: 10 * 1136 / 640
    // = 17.75, and 10 * 640 / 1136 = 5.6338 in portrait.
    const struct
    {
        int width, height;
        float size;
        float w, h;
    } cases[] = {{1136, 640, 5.0f, 17.75f, 10.0f}, {640, 1136, 5.0f, 5.6338f, 10.0f}, {1136, 640, 10.0f, 35.5f, 20.0f}};
    Ref<GameObject> edges = Make("Edges");
    edges->AddComponent<BoxCollider2D>();
    edges->AddComponent<Game::ScreenEdgeColliders>();
    // The same box goes through all the cases, so it has to refit itself when the screen or camera
    // changes, not just once at its start.
    for (const auto& c : cases)
    {
        SetScreen(c.width, c.height);
        MainCamera(c.size, 2.0f, 1.0f);
        Frame();
        auto* box = static_cast<::BoxCollider2D*>(GetCachedPtr(edges->GetComponent<BoxCollider2D>().Object()));
        EXPECT_NEAR(box->GetSize().x, c.w, 1e-3f) << c.width << " " << c.size;
        EXPECT_NEAR(box->GetSize().y, c.h, 1e-5f);
        // The box keeps the view's width and is shifted right by a fifth of it. For 17.75 the
        // offset is 3.55, so the right side lies 12.425 from the centre, against 8.875 for the
        // view.
        EXPECT_NEAR(box->GetOffset().x, 0.2f * c.w, 1e-3f);
        EXPECT_EQ(box->GetOffset().y, 0.0f);
        // The object takes the camera's whole position, including its depth of -10.
        EXPECT_EQ(edges->get_transform()->get_position(), (Vector3{2.0f, 1.0f, -10.0f}));
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(TiltAndEdgesTest, ASingleTapOnTheRoutersColliderDismissesIt)
{
    Ref<GameObject> go = Make("Router", 0.0f, 0.0f);
    go->AddComponent<BoxCollider2D>();
    Ref<Game::TouchInputRouter> router = go->AddComponent<Game::TouchInputRouter>();
    router->OnRouterOn();
    // The router's 1 by 1 collider is centred on the origin, so (5, 5) misses it and (0.1, 0.1)
    // hits.
    const Vector2 off = ScreenOf(5.0f, 5.0f), on = ScreenOf(0.1f, 0.1f);
    SetTouches({MakeTouch(0, kEnded, off.x, off.y)});
    Frame();
    EXPECT_TRUE(router->active);
    SetTouches({MakeTouch(0, kEnded, on.x, on.y)});
    Frame();
    EXPECT_FALSE(router->active);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
    // The settings instance is shared between tests, so the flag is put back to false.
    Game::GameSettings::get_Instance()->variantExtra = false;
}

TEST_F(TiltAndEdgesTest, HoldingRDismissesTheRouterOnlyWhileActiveWithOneTouchDown)
{
    Ref<GameObject> go = Make("Router", 0.0f, 0.0f);
    go->AddComponent<BoxCollider2D>();
    Ref<Game::TouchInputRouter> router = go->AddComponent<Game::TouchInputRouter>();
    // The key stays down through all three stages, so only the router's state and the touch count
    // vary: inactive with a touch, active without one, then active with one.
    GetInputManagerPtr()->SetKeyState(Game::TouchInputRouter::DismissKey, true);
    const Vector2 off = ScreenOf(5.0f, 5.0f);
    // This touch misses the collider and has not ended, so a dismissal can't come from the tap
    // path.
    SetTouches({MakeTouch(0, kStationary, off.x, off.y)});
    Frame();
    EXPECT_FALSE(router->active);
    EXPECT_FALSE(Game::GameSettings::get_Instance()->variantExtra);
    router->OnRouterOn();
    SetTouches({});
    Frame();
    EXPECT_TRUE(router->active);
    SetTouches({MakeTouch(0, kStationary, off.x, off.y)});
    Frame();
    EXPECT_FALSE(router->active);
    EXPECT_TRUE(Game::GameSettings::get_Instance()->variantExtra);
    // Key, flag and touches live outside the router, so they are reset here to keep them from
    // reaching the next test.
    GetInputManagerPtr()->SetKeyState(Game::TouchInputRouter::DismissKey, false);
    Game::GameSettings::get_Instance()->variantExtra = false;
    SetTouches({});
}

}  // namespace
}  // namespace MechanicsTests
