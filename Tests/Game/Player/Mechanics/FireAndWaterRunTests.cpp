// The fire and water scripts in the real player loop with a fixed engine random seed: the flickering light and its
// put-out, the hose's pressure, emission and spray key, the hit broadcaster's buffer and messages, the timed
// destroyer and the random clip.
#include <cmath>
#include <string>

#include "Game/EffectScripts/FireAndWaterScripts.h"
#include "Game/Framework/GameStrings.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Random.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Tests/Game/Player/Mechanics/MechanicsTestScripts.h"
#include "Tests/Game/Player/Mechanics/ParticleScriptFixture.h"

namespace {

using namespace MechanicsTests;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;
namespace M = Managed::OrvanEngine;

constexpr int kMouse0 = 323;
constexpr int kDigitOne = 49;

class FireAndWaterRunTest : public ParticleScriptTest {
protected:
    void SetUp() override {
        ParticleScriptTest::SetUp();
        GetGlobalRandom().Seed(1234);
    }
    void TearDown() override {
        GetInputManagerPtr()->SetKeyState(kMouse0, false);
        GetInputManagerPtr()->SetKeyState(kDigitOne, false);
        ParticleScriptTest::TearDown();
    }
    static bool Emitting(Ref<System> system) { return Native(system).modules->emission.enabled; }
};

TEST_F(FireAndWaterRunTest, TheFireLightFlickersWithNoiseUntilPutOut) {
    Ref<GameObject> fire = Make("Fire");
    Ref<GameObject> holder = Make("FireLight");
    holder->get_transform()->SetParent(fire->get_transform(), false);
    Ref<M::Light> light = holder->AddComponent<M::Light>();
    Ref<Game::FlickeringFireLight> flicker = holder->AddComponent<Game::FlickeringFireLight>();
    for (int i = 0; i < 5; ++i) {
        Frame();
        const float r = flicker->noiseSeed;
        const float t = M::Time::get_time();
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 100.0f);
        EXPECT_NEAR(light->get_intensity(), 2.0f * Mathf::PerlinNoise(r + t, r + 1.0f + t), 1e-5f);
        const Vector3 expected{Mathf::PerlinNoise(r + 2.0f * t, r + 1.0f + 2.0f * t) - 0.5f,
                               1.0f + Mathf::PerlinNoise(r + 2.0f + 2.0f * t, r + 3.0f + 2.0f * t) - 0.5f,
                               Mathf::PerlinNoise(r + 4.0f + 2.0f * t, r + 5.0f + 2.0f * t) - 0.5f};
        ExpectNear(holder->get_transform()->get_localPosition(), expected, 1e-5f, "frame " + std::to_string(i));
    }
    // The put-out message reaches it through its parent's broadcast; it keeps its last light and place.
    fire->BroadcastMessage(Game::Lit(Game::PutOutMessage));
    const float intensity = light->get_intensity();
    const Vector3 at = holder->get_transform()->get_localPosition();
    Frames(5);
    EXPECT_EQ(light->get_intensity(), intensity);
    EXPECT_EQ(holder->get_transform()->get_localPosition(), at);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Held, the pressure climbs towards 20 at the response rate; released it falls back towards 5, and the spray stops
// emitting once the pressure is no longer above 5.5. Key 49 switches the spray's renderer.
TEST_F(FireAndWaterRunTest, TheHosePressureFollowsTheButtonAndSwitchesEmission) {
    Ref<System> spray = MakeSystem("Spray");
    Ref<Game::WaterHoseControl> hose = Make("Hose")->AddComponent<Game::WaterHoseControl>();
    hose->spraySystems = Managed::System::Array<Ref<System>>::New(1);
    (*hose->spraySystems)[0] = spray;
    hose->sprayRenderer = spray->get_gameObject()->GetComponent<M::ParticleSystemRenderer>();
    ASSERT_TRUE(hose->sprayRenderer);
    float expected = 0.0f;
    const float dt = 1.0f / 60.0f;
    auto step = [&](bool held) {
        GetInputManagerPtr()->SetKeyState(kMouse0, held);
        Frame();
        expected = Mathf::Lerp(expected, held ? 20.0f : 5.0f, dt * 5.0f);
        ASSERT_NEAR(hose->pressure, expected, 1e-3f);
        EXPECT_FLOAT_EQ(spray->get_main().get_startSpeedMultiplier(), hose->pressure);
        EXPECT_EQ(Emitting(spray), hose->pressure > 5.5f) << hose->pressure;
    };
    for (int i = 0; i < 60; ++i) step(true);
    EXPECT_GT(hose->pressure, 19.0f);
    bool stopped = false;
    for (int i = 0; i < 240 && !stopped; ++i) {
        step(false);
        stopped = !Emitting(spray);
    }
    EXPECT_TRUE(stopped);
    EXPECT_LE(hose->pressure, 5.5f);
    EXPECT_GT(hose->pressure, 5.4f) << "it stops right at the line";
    const bool shown = hose->sprayRenderer->get_enabled();
    GetInputManagerPtr()->SetKeyState(kDigitOne, true);
    Frame();
    GetInputManagerPtr()->SetKeyState(kDigitOne, false);
    EXPECT_EQ(hose->sprayRenderer->get_enabled(), !shown);
    Frame();
    EXPECT_EQ(hose->sprayRenderer->get_enabled(), !shown) << "once per press";
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Events beyond the 16-entry buffer make it exactly as long as needed; every event with the object broadcasts the
// put-out message, which a put-out group answers by stopping its systems' emission.
TEST_F(FireAndWaterRunTest, WaterHitsPutOutWhatTheyReach) {
    Ref<System> water = MakeSystem("Water");
    Ref<Game::WaterHitBroadcaster> broadcaster = water->get_gameObject()->AddComponent<Game::WaterHitBroadcaster>();
    Ref<GameObject> burning = Make("Burning");
    Ref<MessageCounter> counter = burning->AddComponent<MessageCounter>();
    Ref<System> flames = MakeSystem("Flames");
    flames->get_transform()->SetParent(burning->get_transform(), false);
    Native(flames).modules->emission.enabled = true;
    burning->AddComponent<Game::ParticlePutOutGroup>();
    Ref<GameObject> dry = Make("Dry");
    Frame();
    EXPECT_EQ(broadcaster->events->Length(), 16);
    struct Case {
        int hits;
        int others;
        int buffer;
    };
    const Case cases[] = {{3, 0, 16}, {20, 2, 22}};
    // Events name the component that was hit.
    const int32_t burningId = burning->get_transform()->GetInstanceID();
    const int32_t dryId = dry->get_transform()->GetInstanceID();
    int total = 0;
    for (const Case& c : cases) {
        auto& events = Native(water).particles->collisionEvents;
        events.clear();
        for (int i = 0; i < c.hits; ++i) events.push_back(CollisionEventEntry{{}, {}, {}, 0, burningId});
        for (int i = 0; i < c.others; ++i) events.push_back(CollisionEventEntry{{}, {}, {}, 0, dryId});
        broadcaster->OnParticleCollision(burning);
        total += c.hits;
        EXPECT_EQ(broadcaster->events->Length(), c.buffer) << c.hits;
        EXPECT_EQ(counter->putOuts, total) << c.hits;
    }
    EXPECT_FALSE(Emitting(flames));
    Native(water).particles->collisionEvents.clear();
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Between 8 and 10 s after start the effect stops emitting and puts itself out; a lifetime-bound later it is gone.
// A suppressed destroyer never stops.
TEST_F(FireAndWaterRunTest, TheTimedDestroyerStopsBetweenItsBoundsAndThenGoes) {
    for (bool suppress : {false, true}) {
        Ref<System> effect = MakeSystem("Effect");
        effect->get_main().set_startLifetimeMultiplier(2.0f);
        Native(effect).modules->emission.enabled = true;
        Ref<MessageCounter> counter = effect->get_gameObject()->AddComponent<MessageCounter>();
        Ref<Game::TimedParticleDestroyer> destroyer = effect->get_gameObject()->AddComponent<Game::TimedParticleDestroyer>();
        if (suppress) destroyer->Suppress();
        Frame(0.1);
        const float started = M::Time::get_time();
        float stoppedAt = -1.0f;
        float goneAt = -1.0f;
        for (int i = 0; i < 150 && goneAt < 0.0f; ++i) {
            Frame(0.1);
            if (stoppedAt < 0.0f && !Emitting(effect)) stoppedAt = M::Time::get_time() - started;
            if (!effect) goneAt = M::Time::get_time() - started;
        }
        if (suppress) {
            EXPECT_LT(stoppedAt, 0.0f);
            EXPECT_TRUE(effect);
            continue;
        }
        EXPECT_FLOAT_EQ(destroyer->lifetimeBound, 2.0f);
        EXPECT_GE(stoppedAt, 8.0f - 0.11f);
        EXPECT_LE(stoppedAt, 10.0f + 0.11f);
        EXPECT_EQ(counter->putOuts, 1);
        EXPECT_NEAR(goneAt - stoppedAt, 2.0f, 0.21f);
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

}  // namespace
