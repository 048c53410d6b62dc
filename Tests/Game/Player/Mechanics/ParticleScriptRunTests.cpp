// The particle control scripts over the real particle systems of the player: whole-effect control and the stopped
// event, the destroyers, the emission easer, the camera sizer, the effect spawner and the unscaled simulator.
#include <cmath>

#include "Game/EffectScripts/ParticleControllers.h"
#include "Game/EffectScripts/ParticleEmissionHelper.h"
#include "Game/EffectScripts/ParticleHelpers.h"
#include "Game/Framework/VisualHelpers.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace {

using namespace MechanicsTests;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::ParticleSystem;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

class ParticleScriptRunTest : public MechanicsPlayerTest {
protected:
    // A system of particles that live a fifth of a second, at 50 a second, on a new object (or a child of parent).
    Ref<ParticleSystem> MakeSystem(const char* name, Ref<GameObject> parent = nullptr) {
        Ref<GameObject> go = Make(name);
        if (parent) go->get_transform()->SetParent(parent->get_transform(), false);
        Ref<ParticleSystem> system = go->AddComponent<ParticleSystem>();
        system->get_main().set_startLifetimeMultiplier(0.2f);
        system->get_emission().set_rateOverTime(ParticleSystem::MinMaxCurve::op_Implicit(50.0f));
        system->Play(false);
        return system;
    }
};

TEST_F(ParticleScriptRunTest, TheControllerDrivesItsGatheredSystemsAsOneUnit) {
    Ref<ParticleSystem> top = MakeSystem("Effect");
    Ref<GameObject> effect = top->get_gameObject();
    Ref<ParticleSystem> child = MakeSystem("Child", effect);
    Ref<ParticleSystem> hidden = MakeSystem("Hidden", effect);
    hidden->get_gameObject()->SetActive(false);
    Ref<Game::ParticleControllerBase> controller = effect->AddComponent<Game::ParticleControllerBase>();
    ASSERT_TRUE(controller->get_Systems());
    EXPECT_EQ(controller->get_Systems()->Length(), 2) << "inactive systems are not gathered";
    Frames(12);
    EXPECT_EQ(controller->GetParticleCount(), top->get_particleCount() + child->get_particleCount());
    EXPECT_GT(top->get_particleCount(), 0);
    EXPECT_TRUE(controller->IsPlaying(false));

    // Stopping keeps the live particles running out; only a clear removes them.
    controller->StopAll();
    EXPECT_TRUE(controller->IsPlaying(true)) << "any: true whatever plays";
    const int32_t atStop = top->get_particleCount();
    EXPECT_GT(atStop, 0);
    Frames(3);
    EXPECT_GT(top->get_particleCount(), 0);
    EXPECT_LE(top->get_particleCount(), atStop) << "no new particles";
    EXPECT_TRUE(controller->IsAlive());
    Frames(30);
    EXPECT_FALSE(controller->IsAlive());
    controller->PlayAll();
    Frames(6);
    controller->ClearAll();
    EXPECT_EQ(controller->GetParticleCount(), 0);

    // Systems outside the list are left alone; an empty list plays nothing; a null entry raises.
    Ref<Game::ParticleControllerBase> lone = MakeSystem("Lone")->get_gameObject()->AddComponent<Game::ParticleControllerBase>();
    lone->set_Systems(Managed::System::Array<Ref<ParticleSystem>>::New(0));
    EXPECT_FALSE(lone->IsPlaying(true));
    lone->set_Systems(Managed::System::Array<Ref<ParticleSystem>>::New(1));
    EXPECT_EQ(Raised([&] { lone->StopAll(); }), "NullReferenceException");
    EXPECT_FALSE(lone->IsAlive()) << "a missing system is skipped";
}

// A looping effect is never destroyed; once its systems stop and their particles are gone the effect object
// destroys itself in that first frame, and the stopped event is raised to every subscriber until then.
TEST_F(ParticleScriptRunTest, DestroyWhenDoneEndsItsEffectOnceNothingIsAlive) {
    Ref<ParticleSystem> system = MakeSystem("Burst");
    Ref<GameObject> effect = system->get_gameObject();
    Ref<Game::DestroyWhenDone> done = effect->AddComponent<Game::DestroyWhenDone>();
    Frames(60);
    EXPECT_TRUE(effect);
    done->StopAll();
    int frames = 0;
    while (effect && frames < 60) {
        const bool aliveBefore = done->IsAlive();
        Frame();
        ++frames;
        if (aliveBefore)
        {
            ASSERT_TRUE(effect) << "destroyed while alive, frame " << frames;
        }
    }
    EXPECT_FALSE(effect);
    EXPECT_LT(frames, 30);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(ParticleScriptRunTest, TheSpeedControllerSetsItsSpeedOnItsFirstFrame) {
    Ref<ParticleSystem> system = MakeSystem("Slow");
    Ref<Game::ParticleSpeedController> speed = system->get_gameObject()->AddComponent<Game::ParticleSpeedController>();
    EXPECT_FLOAT_EQ(speed->simulationSpeed, 1.0f);
    speed->simulationSpeed = 0.0f;
    Frame();
    const int32_t count = system->get_particleCount();
    Frames(10);
    EXPECT_EQ(system->get_particleCount(), count) << "a stopped simulation makes no particles";
}

// On, the rate closes delta time of its gap each frame and stops within 0.05 of onRate; off, it eases back down.
TEST_F(ParticleScriptRunTest, TheEmissionHelperEasesTheRateByDeltaTimeAndHolds) {
    Ref<ParticleSystem> system = MakeSystem("Emitter");
    system->get_emission().set_rateOverTime(ParticleSystem::MinMaxCurve::op_Implicit(0.0f));
    Ref<Game::ParticleEmissionHelper> helper = system->get_gameObject()->AddComponent<Game::ParticleEmissionHelper>();
    EXPECT_FLOAT_EQ(helper->onRate, 100.0f);
    EXPECT_FLOAT_EQ(Game::ParticleEmissionHelper::RateThreshold, 0.05f);
    Frame();
    helper->EnableEmission();
    float expected = 0.0f;
    int frames = 0;
    for (; frames < 2000 && std::fabs(expected - 100.0f) > 0.05f; ++frames) {
        Frame();
        expected = expected + (100.0f - expected) * (1.0f / 60.0f);
        ASSERT_NEAR(system->get_emission().get_rateOverTime().get_constantMax(), expected, 1e-3f) << frames;
    }
    EXPECT_GT(frames, 400) << "many frames, exponentially";
    const float held = system->get_emission().get_rateOverTime().get_constantMax();
    Frames(5);
    EXPECT_FLOAT_EQ(system->get_emission().get_rateOverTime().get_constantMax(), held);
    helper->DisableEmission();
    Frames(900);
    EXPECT_LT(system->get_emission().get_rateOverTime().get_constantMax(), 0.06f);
}

// A rate already at its target when the helper first runs becomes the zero rate its curve still holds.
TEST_F(ParticleScriptRunTest, ARateAlreadyAtItsTargetIsFirstReplacedByZero) {
    Ref<ParticleSystem> system = MakeSystem("AtTarget");
    Ref<Game::ParticleEmissionStarter> starter = system->get_gameObject()->AddComponent<Game::ParticleEmissionStarter>();
    starter->onRate = 50.0f;
    EXPECT_TRUE(starter->emitting) << "the starter emits from its start-up";
    Frame();
    EXPECT_EQ(system->get_emission().get_rateOverTime().get_constantMax(), 0.0f);
    Frame();
    EXPECT_NEAR(system->get_emission().get_rateOverTime().get_constantMax(), 50.0f / 60.0f, 1e-4f);
}

TEST_F(ParticleScriptRunTest, TheCameraSizerFitsTheStartSizeToTheOrthographicSize) {
    MainCamera(5.0f);
    const struct {
        bool clamp;
        float expected;
    } cases[] = {{false, 0.5f}, {true, 0.3f}};
    for (const auto& c : cases) {
        Ref<ParticleSystem> system = MakeSystem("Sized");
        Ref<Game::ParticleCameraSizer> sizer = system->get_gameObject()->AddComponent<Game::ParticleCameraSizer>();
        sizer->system = system;
        sizer->constantDivisor = 10.0f;
        sizer->clampToMax = c.clamp;
        sizer->maxSize = 0.3f;
        Frames(2);
        EXPECT_FLOAT_EQ(system->get_main().get_startSizeMultiplier(), c.expected) << c.clamp;
    }
    // All divisors at -1: the unchanged zero size is written every frame.
    Ref<ParticleSystem> plain = MakeSystem("Unsized");
    plain->get_gameObject()->AddComponent<Game::ParticleCameraSizer>()->system = plain;
    Frames(2);
    EXPECT_FLOAT_EQ(plain->get_main().get_startSizeMultiplier(), 0.0f);
    MainCamera(12.0f);
}

// The start values the system's main module holds.
const InitialModule& StartValuesOf(Ref<ParticleSystem> system) {
    return static_cast<::ParticleSystem*>(GetCachedPtr(system.Object()))->modules->initial;
}

// The colour setter: the first colour when asked for the first, else the second until the switch to the third,
// which then stands for the second; each a single start colour.
TEST_F(ParticleScriptRunTest, TheColourSetterGivesTheFirstOrTheSecondColourUntilTheThirdReplacesIt) {
    Ref<ParticleSystem> system = MakeSystem("Coloured");
    Ref<Game::ParticleColorSetter> setter = system->get_gameObject()->AddComponent<Game::ParticleColorSetter>();
    setter->colourA = {1.0f, 0.0f, 0.0f, 1.0f};
    setter->colourB = {0.0f, 1.0f, 0.0f, 1.0f};
    setter->colourC = {0.0f, 0.0f, 1.0f, 0.5f};
    const auto startColour = [&] {
        const MinMaxGradient& colour = StartValuesOf(system).startColor;
        EXPECT_EQ(colour.minMaxState, kMinMaxGradientColor);
        return colour.maxColor;
    };
    setter->ApplyColour(true);
    EXPECT_EQ(startColour(), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    setter->ApplyColour(false);
    EXPECT_EQ(startColour(), ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    setter->ApplyColour(true);
    setter->SwitchToC();
    EXPECT_EQ(startColour(), ColorRGBAf(0.0f, 0.0f, 1.0f, 0.5f));
    setter->ApplyColour(false);
    EXPECT_EQ(startColour(), ColorRGBAf(0.0f, 0.0f, 1.0f, 0.5f)) << "the third stands for the second";
    setter->ApplyColour(true);
    EXPECT_EQ(startColour(), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
}

// The camera fitter: two constants, 1 and a random 90 to 200 kept from start-up plus a third of the camera's size,
// which alone follows a zoom.
TEST_F(ParticleScriptRunTest, TheCameraFitterKeepsItsRandomMaximumAndAddsAThirdOfTheCameraSize) {
    Ref<Managed::OrvanEngine::Camera> camera = MainCamera(12.0f);
    Ref<ParticleSystem> system = MakeSystem("Fitted");
    system->get_gameObject()->AddComponent<Game::ParticleCameraFitter>();
    Frames(1);
    const MinMaxCurve& size = StartValuesOf(system).startSize;
    EXPECT_EQ(size.minMaxState, kMinMaxStateTwoConstants);
    EXPECT_EQ(size.minScalar, 1.0f);
    const float random = size.scalar - 12.0f / 3.0f;
    EXPECT_GE(random, 90.0f);
    EXPECT_LE(random, 200.0f);
    camera->set_orthographicSize(24.0f);
    Frames(1);
    EXPECT_EQ(StartValuesOf(system).startSize.minMaxState, kMinMaxStateTwoConstants);
    EXPECT_FLOAT_EQ(StartValuesOf(system).startSize.scalar, random + 24.0f / 3.0f);
    EXPECT_EQ(StartValuesOf(system).startSize.minScalar, 1.0f);
    MainCamera(12.0f);
}

TEST_F(ParticleScriptRunTest, TheAttachSpawnsItsEffectAtItsOriginAndLetsItFinishInTheScene) {
    Ref<ParticleSystem> prefab = MakeSystem("Prefab");
    Ref<GameObject> owner = Make("Owner", 3.0f, 2.0f);
    Ref<Game::ParticleAttach> attach = owner->AddComponent<Game::ParticleAttach>();
    attach->effectPrefab = prefab;
    attach->SetEffectActive(false);
    EXPECT_FALSE(attach->effectInstance) << "nothing spawned: nothing to detach";
    attach->SetEffectActive(true);
    Ref<ParticleSystem> spawned = attach->effectInstance;
    ASSERT_TRUE(spawned);
    objectIDs.push_back(spawned->get_gameObject()->GetInstanceID());
    EXPECT_EQ(spawned->get_transform()->GetParent(), owner->get_transform());
    EXPECT_EQ(spawned->get_transform()->get_position(), (Vector3{3.0f, 2.0f, 0.0f}));
    Frames(5);
    attach->SetEffectActive(false);
    EXPECT_FALSE(spawned->get_transform()->GetParent());
    EXPECT_EQ(spawned->get_transform()->get_position(), (Vector3{3.0f, 2.0f, 0.0f}));
    const int32_t atStop = spawned->get_particleCount();
    EXPECT_GT(atStop, 0) << "its particles run out where it is";
    Frames(3);
    EXPECT_LE(spawned->get_particleCount(), atStop) << "it emits no more";
    Frames(30);
    EXPECT_FALSE(spawned->IsAlive());
    // Switched off, the spawner spawns nothing.
    attach->spawnEnabled = false;
    attach->SetEffectActive(true);
    EXPECT_EQ(attach->effectInstance, spawned);
}

TEST_F(ParticleScriptRunTest, DestroyAfterTimeEndsItsObjectAfterTwoSeconds) {
    Ref<GameObject> go = Make("Timed");
    Ref<Game::DestroyAfterTime> timed = go->AddComponent<Game::DestroyAfterTime>();
    EXPECT_FLOAT_EQ(timed->delay, 2.0f);
    Frames(118);
    EXPECT_TRUE(go);
    Frames(4);
    EXPECT_FALSE(go);
}

// The trail destroyer ends its object once none of its trails exists: at once without any, else after the last goes.
TEST_F(ParticleScriptRunTest, TheTrailDestroyerWaitsForItsLastTrail) {
    Ref<GameObject> bare = Make("NoTrails");
    bare->AddComponent<Game::TrailDestroy>();
    Ref<GameObject> owner = Make("WithTrail");
    Ref<GameObject> trailObject = Make("Trail");
    trailObject->get_transform()->SetParent(owner->get_transform(), false);
    trailObject->AddComponent<Managed::OrvanEngine::TrailRenderer>();
    Ref<Game::TrailDestroy> destroyer = owner->AddComponent<Game::TrailDestroy>();
    ASSERT_EQ(destroyer->trails->Length(), 1);
    Frame();
    EXPECT_FALSE(bare);
    Frames(3);
    EXPECT_TRUE(owner);
    Managed::OrvanEngine::Object::Destroy(trailObject);
    Frames(2);
    EXPECT_FALSE(owner);
}

TEST_F(ParticleScriptRunTest, TheUnscaledSimulatorMovesItsSystemWhileTimeStands) {
    Ref<ParticleSystem> system = MakeSystem("Sparkle");
    system->get_gameObject()->AddComponent<Game::UnscaledParticleSimulator>();
    Managed::OrvanEngine::Time::set_timeScale(0.0f);
    Frames(3);
    const int32_t before = system->get_particleCount();
    Frames(12);
    const int32_t after = system->get_particleCount();
    Managed::OrvanEngine::Time::set_timeScale(1.0f);
    EXPECT_GT(after, before);
}

}  // namespace
