// The debug torque script over the real player: held arrow keys turn its 3D body about the body's own x axis
// through the fixed-update physics step, and its tint renderer's material shows the turn rate.
#include <cmath>

#include "Game/Flow/SpeedControls.h"
#include "Game/Mechanics/BodyBehaviours.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::GameObject;
using zorbel::Ref;

constexpr int kTorqueUpArrow = 273;
constexpr int kTorqueDownArrow = 274;

class TorqueByKeysRunTest : public MechanicsPlayerTest
{
protected:
    void TearDown() override
    {
        HoldKey(kTorqueUpArrow, false);
        HoldKey(kTorqueDownArrow, false);
        MechanicsPlayerTest::TearDown();
    }
    static void HoldKey(int key, bool down) { GetInputManagerPtr()->SetKeyState(key, down); }

    struct Turner
    {
        Ref<Game::TorqueByKeys> script;
        Ref<Managed::OrvanEngine::Rigidbody> body;
        Ref<Managed::OrvanEngine::SpriteRenderer> tint;
        Ref<GameObject> object;
    };
    // A body that only the keys move (no gravity, no drag), its script started, and a separate tint renderer.
    Turner MakeTurner(float torque)
    {
        Turner t;
        t.object = Make("Turner");
        t.body = t.object->AddComponent<Managed::OrvanEngine::Rigidbody>();
        NativeBody(t).SetUseGravity(false);
        t.body->set_angularDrag(0.0f);
        t.tint = Make("Tint")->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
        t.script = t.object->AddComponent<Game::TorqueByKeys>();
        t.script->torque = torque;
        t.script->tintRenderer = t.tint;
        Frame();
        return t;
    }
    static ::Rigidbody& NativeBody(const Turner& t) { return *static_cast<::Rigidbody*>(GetCachedPtr(t.body.Object())); }
    static float Tint(const Turner& t)
    {
        FastPropertyName name;
        InitFastPropertyName(name, Game::TimeScaleTrigger::TintPropertyName);
        auto* material = static_cast<::Material*>(GetCachedPtr(t.tint->get_material().Object()));
        return material->GetFloat(name);
    }
};

TEST_F(TorqueByKeysRunTest, StartFindsTheBodyAndRaisesItsAngularLimitTo100)
{
    Turner t = MakeTurner(10.0f);
    EXPECT_EQ(t.script->body.Get(), t.body.Get());
    EXPECT_EQ(NativeBody(t).GetMaxAngularVelocity(), 100.0f);
    // Nothing held: nothing turns and the tint reads 0.
    Frames(5);
    EXPECT_EQ(t.body->get_angularVelocity().x, 0.0f);
    EXPECT_EQ(Tint(t), 0.0f);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Up turns toward negative x, down toward positive x, each at the torque as an angular acceleration; the tint is the
// turn rate over -100, kept within a quarter either way, and the turn rate itself stops at the raised limit.
TEST_F(TorqueByKeysRunTest, HeldArrowsTurnTheBodyAboutItsOwnXAndTintByTheTurnRate)
{
    struct Case
    {
        int key;
        float torque;
        int frames;
        float sign;
        bool limited;
    };
    const Case cases[] = {
        {kTorqueUpArrow, 10.0f, 30, -1.0f, false},
        {kTorqueDownArrow, 10.0f, 30, 1.0f, false},
        {kTorqueUpArrow, 3000.0f, 30, -1.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.key) + " with torque " + std::to_string(c.torque));
        Turner t = MakeTurner(c.torque);
        HoldKey(c.key, true);
        Frames(c.frames);
        HoldKey(c.key, false);
        const Managed::OrvanEngine::Vector3 w = t.body->get_angularVelocity();
        EXPECT_EQ(w.x * c.sign > 0.0f, true) << w.x;
        EXPECT_EQ(w.y, 0.0f);
        EXPECT_EQ(w.z, 0.0f);
        // Each frame's push waits for the next fixed step of 0.02 s, and pushes between two steps add up: every
        // frame but the last one or two has been integrated by now.
        if (c.limited)
            EXPECT_FLOAT_EQ(w.x, c.sign * 100.0f);
        else
        {
            EXPECT_GE(std::fabs(w.x), c.torque * 0.02f * float(c.frames - 2) - 1e-4f);
            EXPECT_LE(std::fabs(w.x), c.torque * 0.02f * float(c.frames - 1) + 1e-4f);
        }
        const float expectedTint = std::fmin(std::fmax(w.x / -100.0f, -0.25f), 0.25f);
        EXPECT_EQ(Tint(t), expectedTint);
        if (c.limited)
        {
            EXPECT_EQ(Tint(t), -0.25f * c.sign);
        }
        // The write-back turned the transform about x the same way (less than half a turn so far), and about
        // nothing else.
        const Managed::OrvanEngine::Quaternion q = t.object->get_transform()->get_rotation();
        if (!c.limited)
        {
            EXPECT_GT(q.x * c.sign * (q.w >= 0.0f ? 1.0f : -1.0f), 0.0f);
        }
        EXPECT_NEAR(q.y, 0.0f, 1e-5f);
        EXPECT_NEAR(q.z, 0.0f, 1e-5f);
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Up wins while both are held; once the last pushes are stepped, released keys leave the body turning at its rate.
TEST_F(TorqueByKeysRunTest, UpWinsOverDownAndReleasedKeysLeaveTheTurnAlone)
{
    Turner t = MakeTurner(10.0f);
    HoldKey(kTorqueUpArrow, true);
    HoldKey(kTorqueDownArrow, true);
    Frames(12);
    EXPECT_LT(t.body->get_angularVelocity().x, 0.0f);
    HoldKey(kTorqueUpArrow, false);
    HoldKey(kTorqueDownArrow, false);
    Frames(3);
    const float turning = t.body->get_angularVelocity().x;
    Frames(12);
    EXPECT_EQ(t.body->get_angularVelocity().x, turning);
    // Without a tint renderer the script still turns the body.
    t.script->tintRenderer = nullptr;
    HoldKey(kTorqueDownArrow, true);
    Frames(12);
    EXPECT_GT(t.body->get_angularVelocity().x, turning);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

}  // namespace
}  // namespace MechanicsTests
