// The camera shaker, the light flicker and the rotation scripts in the real player loop at 60 frames a second.
#include <cmath>

#include "Game/EffectScripts/CameraShaker.h"
#include "Game/EffectScripts/LightAndNoiseScripts.h"
#include "Game/EffectScripts/RotationScripts.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace {

using namespace MechanicsTests;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

// One NaN or infinite component fails the whole vector, so a bad value on a single axis is not
// hidden by two good ones.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class ShakeAndLightRunTest : public MechanicsPlayerTest {
protected:
    // The shaker goes on a child of its own holder, so the tests can read a shake as the rig's
    // local pose, with zero as rest.
    Ref<Game::CameraShaker> MakeShaker() {
        Ref<GameObject> holder = Make("ShakeHolder");
        Ref<GameObject> rig = Make("Rig");
        rig->get_transform()->SetParent(holder->get_transform(), false);
        return rig->AddComponent<Game::CameraShaker>();
    }
};

// Preset 1 over 2 s keeps the full size for the first half second: each frame's offset is the centred noise at the
// shake's moved seeds x the magnitude; it fades to nothing and goes in the frame its time is no longer above 0.
TEST_F(ShakeAndLightRunTest, AShakeKeepsItsSizeThenFadesAndGoes) {
    Ref<Game::CameraShaker> shaker = MakeShaker();
    EXPECT_FLOAT_EQ(shaker->smoothTime, 0.025f);
    shaker->AddShake(0, 1, 0.25f, 1.0f, 2.0f);
    ASSERT_EQ(shaker->shakes->get_Count(), 1);
    // This reference outlives the entry in the list, so the last offset can still be read once the
    // shaker has dropped the shake.
    Ref<Game::ShakeInstance> shake = shaker->shakes->get_Item(0);
    EXPECT_FLOAT_EQ(shake->remaining, 2.0f);
    // 29 frames are 29/60 = 0.483 s, which stays just inside the half second at full size; the
    // fade would break the exact formula below.
    for (int frame = 0; frame < 29; ++frame) {
        const float step = 1.0f / 60.0f;
        // The seeds must be read before the frame runs, because the update advances them first and
        // then samples the noise at the new place.
        const float ax = shake->seedA.x + step, ay = shake->seedA.y + step;
        Frame();
        // Centring the noise by 0.5 means a magnitude of 0.25 moves an axis by about 0.125 either
        // way, not by 0.25.
        ASSERT_NEAR(shake->offset.x, (Mathf::PerlinNoise(ax, ay) - 0.5f) * 0.25f, 1e-5f) << frame;
    }
    int frames = 29;
    // The cap of 200 frames ends the loop even if the shake never leaves the list; the count check
    // below then fails instead of the test hanging.
    while (shaker->shakes->get_Count() == 1 && frames < 200) {
        Frame();
        ++frames;
    }
    // 2 s at 60 frames a second is 120 frames; one frame of slack covers the rounding in the
    // summed frame times.
    EXPECT_NEAR(frames, 120, 1);
    EXPECT_NEAR(shake->offset.get_length(), 0.0f, 0.01f) << "faded out by the end";
    EXPECT_FALSE(shake->IsShaking());
    // With no shake left the rig eases back to its rest pose.
    Frames(30);
    EXPECT_NEAR(shaker->get_transform()->get_localPosition().get_length(), 0.0f, 1e-4f);
}

TEST_F(ShakeAndLightRunTest, RotationShakesTurnOnlyAndOverlappingShakesAdd) {
    Ref<Game::CameraShaker> shaker = MakeShaker();
    shaker->AddShake(1, 0, 15.0f, 1.0f, 2.0f);
    Frames(20);
    // The comparison is exact because a rotation shake must not touch the position at all, not
    // even by a small smoothed amount.
    EXPECT_EQ(shaker->get_transform()->get_localPosition(), (Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_GT(shaker->get_transform()->get_localEulerAngles().get_length(), 0.0f);
    // Two position shakes: the rig aims at the sum of both offsets.
    Ref<Game::CameraShaker> pair = MakeShaker();
    pair->AddShake(0, 0, 0.5f, 1.0f, 2.0f);
    pair->AddShake(0, 2, 0.5f, 1.0f, 2.0f);
    // With the default smoothing the rig would trail behind its goal; a time near zero lets it
    // arrive within the frame, so its position can be compared with the sum of the current
    // offsets.
    pair->smoothTime = 0.0001f;
    Frames(3);
    const Vector3 sum = pair->shakes->get_Item(0)->offset + pair->shakes->get_Item(1)->offset;
    EXPECT_NEAR((pair->get_transform()->get_localPosition() - sum).get_length(), 0.0f, 1e-3f);
}

TEST_F(ShakeAndLightRunTest, AnUnknownPresetRaisesAndAShakeWithoutLengthIsIgnored) {
    Ref<Game::CameraShaker> shaker = MakeShaker();
    for (int32_t preset : {-1, 4, 9}) {
        // The count is checked after each raise because a refused preset must leave no half-added
        // shake behind.
        EXPECT_EQ(Raised([&] { shaker->AddShake(0, preset, 1.0f, 1.0f, 2.0f); }), "Exception") << preset;
        EXPECT_EQ(shaker->shakes->get_Count(), 0);
    }
    // A duration of 0 would sample the envelope at 0 / 0 and carry NaN into the camera.
    shaker->AddShake(0, 1, 1.0f, 1.0f, 0.0f);
    shaker->AddShake(1, 1, 1.0f, 1.0f, -1.0f);
    // The explicit Ref picks the overload that takes a curve instead of a preset number, which
    // must ignore a zero duration as well.
    shaker->AddShake(0, Ref<Managed::OrvanEngine::AnimationCurve>(Game::ShakeInstance::PresetEnvelope(0)), 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(shaker->shakes->get_Count(), 0);
    Frames(3);
    EXPECT_TRUE(Finite(shaker->get_transform()->get_localPosition()));
    EXPECT_TRUE(Finite(shaker->get_transform()->get_localEulerAngles()));
}

class LightFlickerRunTest : public MechanicsPlayerTest {
protected:
    // The base intensity of 2 lets a test tell a scaled curve value from the bare curve. The flags
    // and duration are set before the first frame runs.
    Ref<Game::LightFlicker> MakeFlicker(bool loop, bool destroyOnEnd, float duration = 1.0f) {
        Ref<GameObject> go = Make("Flicker");
        Ref<Managed::OrvanEngine::Light> light = go->AddComponent<Managed::OrvanEngine::Light>();
        light->set_intensity(2.0f);
        Ref<Game::LightFlicker> flicker = go->AddComponent<Game::LightFlicker>();
        flicker->loop = loop;
        flicker->destroyOnEnd = destroyOnEnd;
        flicker->duration = duration;
        return flicker;
    }
    static float Intensity(Ref<Game::LightFlicker> f) { return f->GetComponent<Managed::OrvanEngine::Light>()->get_intensity(); }
};

TEST_F(LightFlickerRunTest, APassFollowsTheCurveAndEndsAsItsFlagsSay) {
    Ref<Game::LightFlicker> once = MakeFlicker(false, false);
    Ref<Game::LightFlicker> looping = MakeFlicker(true, false);
    Ref<Game::LightFlicker> both = MakeFlicker(true, true);
    // The object is fetched while the flicker still exists, so that its destruction can be tested
    // through this reference afterwards.
    Ref<GameObject> bothObject = both->get_gameObject();
    Frame();
    EXPECT_NEAR(once->get_Time(), 1.0f / 60.0f, 1e-6f);
    EXPECT_NEAR(Intensity(once), 2.0f * once->intensityCurve->Evaluate(1.0f / 60.0f), 1e-6f) << "the curve from 0 up";
    Frames(29);
    EXPECT_NEAR(Intensity(once), 2.0f * once->intensityCurve->Evaluate(once->get_Time()), 1e-5f);
    EXPECT_NEAR(once->get_Time(), 0.5f, 1e-4f);
    // The total is now 70 frames, or 1.167 s. The single pass is held at its end of 1, while the
    // looping one has wrapped to about 0.167.
    Frames(40);
    EXPECT_FALSE(once->playing);
    EXPECT_FLOAT_EQ(once->get_Time(), 1.0f);
    EXPECT_NEAR(Intensity(once), 0.0f, 1e-5f) << "the last frame applied at 1";
    EXPECT_TRUE(looping->playing);
    EXPECT_LT(looping->get_Time(), 0.2f) << "wrapped";
    EXPECT_FALSE(bothObject) << "destroy wins over the loop";
}

TEST_F(LightFlickerRunTest, ATimeBeyondTheEndHoldsAndAPassWithoutLengthEndsFinite) {
    Ref<Game::LightFlicker> flicker = MakeFlicker(true, false);
    Frames(10);
    const float held = Intensity(flicker);
    // 5 lies far past the duration of 1, yet even a looping flicker neither wraps nor advances
    // from there, and the light keeps its last intensity.
    flicker->set_Time(5.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(flicker->get_Time(), 5.0f);
    EXPECT_FLOAT_EQ(Intensity(flicker), held);
    flicker->Restart();
    EXPECT_FLOAT_EQ(flicker->get_Time(), 0.0f);
    // Duration 0 would apply at 0 / 0: the pass ends at once at its last values instead.
    Ref<Game::LightFlicker> empty = MakeFlicker(true, false, 0.0f);
    Frames(3);
    // The loop flag is set here, but it must not start a pass without length again.
    EXPECT_FALSE(empty->playing);
    EXPECT_TRUE(std::isfinite(Intensity(empty)));
    Ref<Game::LightFlicker> emptyDestroyed = MakeFlicker(false, true, 0.0f);
    Ref<GameObject> go = emptyDestroyed->get_gameObject();
    Frames(2);
    EXPECT_FALSE(go);
}

TEST_F(ShakeAndLightRunTest, TheRotationScriptsTurnAtTheirRates) {
    Ref<GameObject> still = Make("Still");
    still->get_transform()->set_localEulerAngles({10.0f, 0.0f, 0.0f});
    still->AddComponent<Game::AutoRotate>();
    Ref<GameObject> spinning = Make("Spinning");
    spinning->AddComponent<Game::AutoRotate>()->selfSpeed = {0.0f, 0.0f, 90.0f};
    Frames(30);
    EXPECT_NEAR(still->get_transform()->get_localEulerAngles().x, 10.0f, 1e-4f);
    // 90 degrees a second over 30 frames, or half a second, gives 45.
    EXPECT_NEAR(spinning->get_transform()->get_localEulerAngles().z, 45.0f, 0.05f);

    // The twin rotators are two classes with the same defaults; they rest at the pivot's start angles.
    Ref<GameObject> pivot = Make("Pivot");
    pivot->get_transform()->set_localEulerAngles({0.0f, 20.0f, 0.0f});
    Ref<Game::AxisRotatorA> a = Make("A")->AddComponent<Game::AxisRotatorA>();
    Ref<Game::AxisRotatorB> b = Make("B")->AddComponent<Game::AxisRotatorB>();
    // Equal defaults must not lead to a shared class object, or the two types could not be told
    // apart at run time.
    EXPECT_NE(&a->klass_, &b->klass_);
    EXPECT_NE(&Game::AxisRotatorA::StaticClass(), &Game::AxisRotatorB::StaticClass());
    for (float value : {a->limit, b->limit}) EXPECT_FLOAT_EQ(value, 90.0f);
    a->pivot = pivot->get_transform();
    b->pivot = pivot->get_transform();
    Frames(2);
    EXPECT_NEAR(a->initialAngles.y, 20.0f, 1e-3f);
    EXPECT_NEAR(pivot->get_transform()->get_localEulerAngles().y, 20.0f, 1e-3f);
    // Targets far beyond the limit are held to +-90 degrees.
    b->set_enabled(false);
    // Both rotators drive the same pivot, so b is switched off first; otherwise it would keep
    // pulling the pivot toward its own rest angles.
    a->targetAngles = {200.0f, -300.0f, 0.0f};
    Frames(240);
    EXPECT_FLOAT_EQ(a->targetAngles.x, 90.0f);
    EXPECT_FLOAT_EQ(a->targetAngles.y, -90.0f);
    const Vector3 turned = pivot->get_transform()->get_localEulerAngles();
    // An angle of -90 may be read back as 270, and DeltaAngle treats the two as equal. The pivot
    // ends at the limit itself, not at the start angle of 20 plus the limit, which would be -70.
    EXPECT_NEAR(Mathf::DeltaAngle(turned.y, -90.0f), 0.0f, 0.1f);

    // The follower closes 1 - e^(-dt x 8) of its gap to the pointer's point each frame.
    Ref<GameObject> follower = Make("Follower", 50.0f, 50.0f);
    Ref<Game::MouseFollower> follow = follower->AddComponent<Game::MouseFollower>();
    EXPECT_FLOAT_EQ(follow->speed, 8.0f);
    EXPECT_FLOAT_EQ(follow->distance, 5.0f);
    Frame();
    const Vector3 p0 = follower->get_transform()->get_position();
    Frame();
    const Vector3 p1 = follower->get_transform()->get_position();
    Frame();
    const Vector3 p2 = follower->get_transform()->get_position();
    // With k = e^(-8/60), about 0.875, a gap g gives steps of g(1 - k) and then gk(1 - k). Their
    // ratio is k wherever the pointer is, provided it stays still and the follower starts away
    // from it.
    const float ratio = (p2 - p1).get_length() / (p1 - p0).get_length();
    EXPECT_NEAR(ratio, std::exp(-8.0f / 60.0f), 1e-3f);
}

}  // namespace
