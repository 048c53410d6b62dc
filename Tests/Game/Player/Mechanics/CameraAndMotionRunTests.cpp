// The camera, drag and motion scripts in the real player loop: dragging a body through a spring joint, shadow
// settings by the camera's height, the offset follower, the chase camera and the constant mover.
#include <string>

#include "Game/EffectScripts/CameraAndMotionScripts.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Game/Player/Mechanics/ParticleScriptFixture.h"

namespace {

using namespace MechanicsTests;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;
namespace M = Managed::OrvanEngine;

constexpr int kMouse0 = 323;

class CameraAndMotionRunTest : public MechanicsPlayerTest {
protected:
    void SetUp() override {
        MechanicsPlayerTest::SetUp();
        if (QualitySettings* q = GetQualitySettingsPtr()) shadowDistance = q->GetShadowDistance();
    }
    void TearDown() override {
        GetInputManagerPtr()->SetKeyState(kMouse0, false);
        M::Time::set_timeScale(1.0f);
        if (QualitySettings* q = GetQualitySettingsPtr()) q->SetShadowDistance(shadowDistance);
        for (const char* name : {"Rigidbody dragger"})
            if (Ref<GameObject> o = GameObject::Find(Managed::System::String::FromUtf8(name))) M::Object::DestroyImmediate(o);
        MechanicsPlayerTest::TearDown();
    }
    static void Pointer(Vector2 at) { GetInputManagerPtr()->SetMousePosition(Vector2f(at.x, at.y)); }
    Ref<M::Rigidbody> Crate(Vector3 at, bool kinematic) {
        Ref<GameObject> o = Make("Crate");
        o->get_transform()->set_position(at);
        o->AddComponent<M::SphereCollider>();
        Ref<M::Rigidbody> body = o->AddComponent<M::Rigidbody>();
        static_cast<::Rigidbody*>(GetCachedPtr(body.Object()))->SetUseGravity(false);
        body->set_isKinematic(kinematic);
        body->set_drag(0.25f);
        body->set_angularDrag(0.5f);
        return body;
    }
    float shadowDistance = 0.0f;
};

TEST_F(CameraAndMotionRunTest, ClickingADynamicBodyDragsItThroughASpringJoint) {
    MainCamera();
    Ref<Game::MouseDragBody> drag = Make("Dragger")->AddComponent<Game::MouseDragBody>();
    // A kinematic body, or one beyond 100 units of ray, starts nothing and makes no joint.
    struct Miss {
        Vector3 at;
        bool kinematic;
    };
    const Miss misses[] = {{{2.0f, 1.0f, 0.0f}, true}, {{-3.0f, 0.0f, 95.0f}, false}};
    for (const Miss& m : misses) {
        Ref<M::Rigidbody> body = Crate(m.at, m.kinematic);
        Frame();
        Pointer(ScreenOf(m.at.x, m.at.y));
        GetInputManagerPtr()->SetKeyState(kMouse0, true);
        Frame();
        GetInputManagerPtr()->SetKeyState(kMouse0, false);
        Frame();
        EXPECT_FALSE(drag->springJoint) << m.at.z;
        M::Object::DestroyImmediate(body->get_gameObject());
    }
    Ref<M::Rigidbody> body = Crate({2.0f, 1.0f, 0.0f}, false);
    Frame();
    Pointer(ScreenOf(2.0f, 1.0f));
    GetInputManagerPtr()->SetKeyState(kMouse0, true);
    Frame();
    ASSERT_TRUE(drag->springJoint);
    auto& joint = *static_cast<Orvan::SpringJoint*>(GetCachedPtr(drag->springJoint.Object()));
    EXPECT_EQ(joint.GetSpring(), 50.0f);
    EXPECT_EQ(joint.GetDamper(), 5.0f);
    EXPECT_FLOAT_EQ(joint.GetMaxDistance(), 0.2f);
    EXPECT_EQ(joint.GetAnchor(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(drag->springJoint->get_connectedBody().Get(), body.Get());
    EXPECT_FLOAT_EQ(body->get_drag(), 10.0f);
    EXPECT_FLOAT_EQ(body->get_angularDrag(), 5.0f);
    EXPECT_TRUE(drag->springJoint->get_gameObject()->GetComponent<M::Rigidbody>()->get_isKinematic());
    // Held, the joint's object follows the pointer at the hit's distance (9.5 from the camera).
    Pointer(ScreenOf(-1.0f, 2.0f));
    Frame();
    ExpectNear(drag->springJoint->get_transform()->get_position(), Vector3{-1.0f, 2.0f, -0.5f}, 1e-3f, "dragged");
    GetInputManagerPtr()->SetKeyState(kMouse0, false);
    Frame();
    EXPECT_FALSE(drag->springJoint->get_connectedBody());
    EXPECT_FLOAT_EQ(body->get_drag(), 0.25f) << "restored exactly";
    EXPECT_FLOAT_EQ(body->get_angularDrag(), 0.5f);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// With nothing below, the camera's own height is its altitude; once the filter settles the settings follow it.
TEST_F(CameraAndMotionRunTest, ShadowSettingsFollowTheCamerasHeight) {
    struct Case {
        float height;
        float distance;
        float bias;
        float strength;
    };
    // Half way up, the bias eases out: 1 - (1 - 0.5)^2 = 0.75 of the way to the far bias.
    const Case cases[] = {{5.0f, 80.0f, 1.0f, 0.75f}, {2000.0f, 10000.0f, 0.1f, 0.0f}, {505.0f, 5040.0f, 0.325f, 0.375f}};
    for (const Case& c : cases) {
        MainCamera(12.0f, 0.0f, c.height);
        Ref<GameObject> holder = Make("KeyLight");
        Ref<M::Light> light = holder->AddComponent<M::Light>();
        light->set_shadowStrength(0.75f);
        Ref<Game::HeightShadowAdjuster> adjuster = holder->AddComponent<Game::HeightShadowAdjuster>();
        adjuster->keyLight = light;
        for (int i = 0; i < 200; ++i) Frame(0.1);
        const LightShadowSettings& shadows = static_cast<::Light*>(GetCachedPtr(light.Object()))->GetSettings().shadows;
        // The filter settles within a unit of the altitude (a tenth of a percent of the range).
        EXPECT_NEAR(adjuster->filteredAltitude, c.height, 1.0f) << c.height;
        EXPECT_NEAR(GetQualitySettingsPtr()->GetShadowDistance(), c.distance, 10.1f) << c.height;
        EXPECT_NEAR(shadows.bias, c.bias, 2e-3f) << c.height;
        EXPECT_NEAR(shadows.strength, c.strength, 1e-3f) << c.height;
    }
    // A change of one unit or less leaves the filtered altitude where it is.
    MainCamera(12.0f, 0.0f, 1.0f);
    Ref<GameObject> holder = Make("KeyLight");
    Ref<Game::HeightShadowAdjuster> adjuster = holder->AddComponent<Game::HeightShadowAdjuster>();
    adjuster->keyLight = holder->AddComponent<M::Light>();
    Frames(10);
    EXPECT_EQ(adjuster->filteredAltitude, 0.0f);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(CameraAndMotionRunTest, FollowersKeepTheirOffsetAndTrail) {
    Ref<GameObject> target = Make("Target", 3.0f, 1.0f);
    target->get_transform()->set_eulerAngles(Vector3{0.0f, 90.0f, 0.0f});
    Ref<Game::OffsetFollower> follower = Make("Follower")->AddComponent<Game::OffsetFollower>();
    follower->target = target->get_transform();
    Ref<GameObject> chaser = Make("Chaser", 0.0f, 4.0f);
    Ref<Game::SmoothChaseCamera> chase = chaser->AddComponent<Game::SmoothChaseCamera>();
    chase->target = target->get_transform();
    for (Vector3 at : {Vector3{3.0f, 1.0f, 0.0f}, Vector3{-5.0f, 2.0f, 8.0f}}) {
        target->get_transform()->set_position(at);
        Frame();
        ExpectNear(follower->get_transform()->get_position(), at + Vector3{0.0f, 7.5f, 0.0f}, 1e-5f, "offset");
        // Smoothing 0: the chaser keeps its height and its heading (0), 10 behind the target along z.
        ExpectNear(chaser->get_transform()->get_position(), Vector3{at.x, 4.0f, at.z - 10.0f}, 1e-4f, "trail");
        ExpectNear(chaser->get_transform()->get_forward(), (at - chaser->get_transform()->get_position()).get_normalized(),
                   1e-4f, "looks at the target");
    }
    // With full smoothing the chaser takes the target's heading and its height plus the rise.
    chase->turnSmoothing = 60.0f;
    chase->riseSmoothing = 60.0f;
    Frame();
    Frame();
    const Vector3 at{-5.0f, 2.0f, 8.0f};
    ExpectNear(chaser->get_transform()->get_position(), Vector3{at.x - 10.0f, 7.0f, at.z}, 1e-3f, "turned and risen");
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Own axes or the world's, by game time or by real time (which still runs when the game is paused).
TEST_F(CameraAndMotionRunTest, ConstantMotionUsesItsSpaceAndClock) {
    struct Case {
        int32_t space;
        bool realTime;
        float timeScale;
        float spin;
        Vector3 moved;
        float turned;
    };
    // Each object is turned 90 degrees about y: its own z is the world's x. Drift 2 a second along z; a spin of
    // 45 degrees a second about y.
    const Case cases[] = {
        {1, false, 1.0f, 0.0f, {2.0f, 0.0f, 0.0f}, 0.0f},
        {0, false, 1.0f, 0.0f, {0.0f, 0.0f, 2.0f}, 0.0f},
        {1, false, 0.0f, 45.0f, {0.0f, 0.0f, 0.0f}, 0.0f},
        {1, true, 0.0f, 0.0f, {2.0f, 0.0f, 0.0f}, 0.0f},
        {0, true, 0.0f, 45.0f, {}, 45.0f},
    };
    for (const Case& c : cases) {
        M::Time::set_timeScale(1.0f);
        Ref<GameObject> o = Make("Mover");
        o->get_transform()->set_eulerAngles(Vector3{0.0f, 90.0f, 0.0f});
        Ref<Game::ConstantMoveRotate> mover = o->AddComponent<Game::ConstantMoveRotate>();
        EXPECT_EQ(mover->drift->space, 1);
        mover->drift->value = c.spin > 0.0f ? Vector3{0.0f, 0.0f, 0.0f} : Vector3{0.0f, 0.0f, 2.0f};
        mover->drift->space = c.space;
        mover->spin->value = Vector3{0.0f, c.spin, 0.0f};
        mover->spin->space = c.space;
        mover->useRealTime = c.realTime;
        Frame();
        const Vector3 start = o->get_transform()->get_position();
        const float startAngle = o->get_transform()->get_eulerAngles().y;
        M::Time::set_timeScale(c.timeScale);
        for (int i = 0; i < 4; ++i) Frame(0.25);
        const std::string what = std::to_string(c.space) + (c.realTime ? " real" : " game") + " at " + std::to_string(c.timeScale);
        ExpectNear(o->get_transform()->get_position() - start, c.moved, 1e-4f, what);
        EXPECT_NEAR(o->get_transform()->get_eulerAngles().y - startAngle, c.turned, 1e-2f) << what;
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

}  // namespace
