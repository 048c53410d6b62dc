// The game's sound scripts in the real player, over the level's own sound controller (its "Sounds" object, nine cue
// clips, three cycle clips and the level mixer's four snapshots): each operation is one one-shot of its clip at its
// volume scale, the snapshots move the mix at their own speeds, and the body-driven sounds follow their bodies.
#include <functional>
#include <regex>
#include <string>

#include "Game/Board/BoardPiece.h"
#include "Game/EffectScripts/AudioScripts.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/SoundController.h"
#include "Kits/AudioKit/Testing.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace {

using namespace MechanicsTests;
using Managed::OrvanEngine::AudioClip;
using Managed::OrvanEngine::GameObject;
using zorbel::Ref;

template <class T>
T* NativeOf(Ref<Managed::OrvanEngine::Object> object) {
    return dynamic_cast<T*>(InstanceIdToObject(object->GetInstanceID()));
}

::AudioMixer* LevelMixer() {
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(::AudioMixer::GetClassTypeStatic(), objects, false);
    for (Object* object : objects)
        if (std::string(object->GetName()) == "LevelMixer") return static_cast<::AudioMixer*>(object);
    return nullptr;
}

class SoundScriptRunTest : public MechanicsPlayerTest {
protected:
    void SetUp() override {
        MechanicsPlayerTest::SetUp();
        sound = Game::SoundController::get_Instance();
        ASSERT_TRUE(sound);
        ASSERT_TRUE(sound->source) << "the controller takes the source of its own object at start-up";
        source = NativeOf<::AudioSource>(sound->source);
        ASSERT_NE(source, nullptr);
        mixer = LevelMixer();
        ASSERT_NE(mixer, nullptr);
        Frame();
        ASSERT_NE(mixer->GetRuntime(), nullptr);
    }
    void TearDown() override {
        source->Stop(true);
        sound->cycleIndex = 0;
        BeginSnapshotTransition(*mixer->GetRuntime(), 0, 0.0f);
        UpdateMixer(*mixer, 0.0f);
        MechanicsPlayerTest::TearDown();
    }
    // The taps group's volume in dB: 0 in every snapshot but "Muffled", -12 there.
    float TapsVolume() { return mixer->GetRuntime()->currentValues[2]; }
    audiokit::System* Kit() { return GetAudioManagerPtr()->GetFMODSystem(); }

    Ref<Game::SoundController> sound;
    ::AudioSource* source = nullptr;
    ::AudioMixer* mixer = nullptr;
};

// The volume the last one-shot's channel was given: the source's volume 0.5 x the cue's scale.
float LastOneShotVolume(const std::vector<std::string>& trace) {
    const std::regex volume(R"(Channel::setVolume\(([-0-9.e]+)\))");
    float last = -1.0f;
    for (const std::string& call : trace) {
        std::smatch match;
        if (std::regex_search(call, match, volume)) last = std::stof(match[1].str());
    }
    return last;
}

TEST_F(SoundScriptRunTest, EachOperationPlaysItsClipOnceAtItsScale) {
    Ref<GameObject> holder = Make("Holder");
    const struct {
        const char* name;
        std::function<void()> play;
        Ref<AudioClip> clip;
        float scale;
    } cases[] = {
        {"PlayOneShotScaled", [&] { sound->PlayOneShotScaled(sound->clip8, 0.7f); }, sound->clip8, 0.7f},
        {"PlayClip", [&] { sound->PlayClip(sound->clip3, 0.6f); }, sound->clip3, 0.6f},
        {"PlayAtObject", [&] { sound->PlayAtObject(holder); }, sound->clip3, 1.0f},
        {"PlayContact", [&] { sound->PlayContact({1.0f, 2.0f, 0.0f}); }, sound->clip4, 0.2f},
        {"PlayImpact", [&] { sound->PlayImpact({1.0f, 2.0f, 0.0f}); }, sound->clip5, 0.3f},
        {"PlayClip2", [&] { sound->PlayClip2(); }, sound->clip2, 0.3f},
        {"PlayClip6", [&] { sound->PlayClip6(); }, sound->clip6, 0.5f},
        {"PlayClip7", [&] { sound->PlayClip7(); }, sound->clip7, 0.5f},
        {"PlayClip8", [&] { sound->PlayClip8(); }, sound->clip8, 0.5f},
        {"PlayClip9", [&] { sound->PlayClip9(); }, sound->clip9, 0.8f},
        {"PlayClip1WithSnapshotA", [&] { sound->PlayClip1WithSnapshotA(); }, sound->clip1, 0.8f},
        {"PlayClip6WithSnapshotA", [&] { sound->PlayClip6WithSnapshotA(); }, sound->clip6, 0.5f},
        {"PlayNextCycleClip", [&] { sound->PlayNextCycleClip(); }, (*sound->cycleClips)[0], 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.clip);
        source->Stop(true);
        audiokit::testing::EnableTrace(Kit(), true);
        audiokit::testing::ClearTrace(Kit());
        c.play();
        const std::vector<std::string> trace = audiokit::testing::Trace(Kit());
        audiokit::testing::EnableTrace(Kit(), false);
        EXPECT_EQ(source->OneShotCount(), 1u);
        EXPECT_FLOAT_EQ(LastOneShotVolume(trace), 0.5f * c.scale);
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// The camera-bound cues raise the null-reference error and play nothing while there is no main camera; the others
// do not need one. A destroyed or null object raises before its cue.
TEST_F(SoundScriptRunTest, TheClipFamilyNeedsTheMainCameraAndTheObjectCueItsObject) {
    Ref<GameObject> camera = Managed::OrvanEngine::Camera::get_main()->get_gameObject();
    camera->SetActive(false);
    ASSERT_FALSE(Managed::OrvanEngine::Camera::get_main());
    source->Stop(true);
    const std::pair<const char*, std::function<void()>> needing[] = {
        {"PlayClip", [&] { sound->PlayClip(sound->clip1, 1.0f); }}, {"PlayClip2", [&] { sound->PlayClip2(); }},
        {"PlayClip9", [&] { sound->PlayClip9(); }}, {"PlayClip6WithSnapshotA", [&] { sound->PlayClip6WithSnapshotA(); }},
        {"PlayNextCycleClip", [&] { sound->PlayNextCycleClip(); }}};
    for (const auto& [name, play] : needing) EXPECT_EQ(Raised(play), "NullReferenceException") << name;
    EXPECT_EQ(source->OneShotCount(), 0u);
    // The cycle's step was taken before the failing lookup.
    EXPECT_EQ(sound->cycleIndex, 1);
    sound->PlayContact({0.0f, 0.0f, 0.0f});
    sound->PlayImpact({0.0f, 0.0f, 0.0f});
    sound->PlayOneShotScaled(sound->clip1, 1.0f);
    EXPECT_EQ(source->OneShotCount(), 3u);
    camera->SetActive(true);
    EXPECT_EQ(Raised([&] { sound->PlayAtObject(nullptr); }), "NullReferenceException");
    EXPECT_EQ(source->OneShotCount(), 3u);
}

TEST_F(SoundScriptRunTest, TheCycleWrapsAndAnIndexPastTheEndRaisesAfterItsStep) {
    ASSERT_EQ(sound->cycleClips->Length(), 3);
    const int expected[] = {1, 2, 0, 1, 2, 0, 1};
    for (int step : expected) {
        sound->PlayNextCycleClip();
        EXPECT_EQ(sound->cycleIndex, step);
    }
    sound->cycleIndex = 3;
    EXPECT_EQ(Raised([&] { sound->PlayNextCycleClip(); }), "IndexOutOfRangeException");
    EXPECT_EQ(sound->cycleIndex, 4);
}

// From "Muffled" (taps at -12 dB) each snapshot is reached at its own speed: halfway (-6 dB) after half its time.
TEST_F(SoundScriptRunTest, EachSnapshotIsReachedInItsOwnTime) {
    const struct {
        const char* name;
        std::function<void()> transition;
        int halfwayFrames;
    } cases[] = {
        {"A", [&] { sound->TransitionToSnapshotA(); }, 150}, {"event 1", [&] { sound->OnSnapshotAEvent1(); }, 150},
        {"event 2", [&] { sound->OnSnapshotAEvent2(); }, 150}, {"B", [&] { sound->TransitionToSnapshotB(); }, 15},
        {"C", [&] { sound->TransitionToSnapshotC(); }, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sound->TransitionToSnapshotD();
        Frames(30);
        ASSERT_NEAR(TapsVolume(), -12.0f, 1e-3f) << "D takes half a second";
        c.transition();
        Frames(c.halfwayFrames);
        EXPECT_NEAR(TapsVolume(), -6.0f, 1e-3f);
        Frames(c.halfwayFrames);
        EXPECT_NEAR(TapsVolume(), 0.0f, 1e-3f);
    }
    sound->TransitionToSnapshotD();
    Frames(15);
    EXPECT_NEAR(TapsVolume(), -6.0f, 1e-3f);
}

TEST_F(SoundScriptRunTest, AControllerWithoutItsSourceOrSnapshotRaisesTheNullReference) {
    Ref<Game::SoundController> bare = Make("Bare")->AddComponent<Game::SoundController>();
    bare->clip4 = sound->clip4;
    EXPECT_EQ(Raised([&] { bare->PlayContact({0.0f, 0.0f, 0.0f}); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { bare->TransitionToSnapshotA(); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { bare->TransitionToSnapshotD(); }), "NullReferenceException");
}

class BodySoundRunTest : public MechanicsPlayerTest {
protected:
    // A falling body with a looping source of a level cue and the velocity sound on it.
    Ref<Game::VelocitySound> MakeVelocitySound(Ref<Game::ModeController> controller) {
        Ref<GameObject> go = Make("Falling");
        Ref<Managed::OrvanEngine::Rigidbody2D> body = go->AddComponent<Managed::OrvanEngine::Rigidbody2D>();
        Ref<Managed::OrvanEngine::AudioSource> audio = go->AddComponent<Managed::OrvanEngine::AudioSource>();
        audio->set_clip(Game::SoundController::get_Instance()->clip1);
        NativeOf<::AudioSource>(audio)->SetLoop(true);
        audio->set_volume(0.9f);
        Ref<Game::VelocitySound> velocity = go->AddComponent<Game::VelocitySound>();
        velocity->body = body;
        velocity->source = audio;
        velocity->controller = controller;
        return velocity;
    }
    Ref<Game::ModeController> MakeMode(int32_t mode, bool stopped = false) {
        Ref<Game::ModeController> controller = Make("Mode")->AddComponent<Game::ModeController>();
        controller->mode = mode;
        controller->stopped = stopped;
        return controller;
    }
};

// Without a controller the sound starts as soon as the body moves and its pitch is speed x 0.08 within [0.1, 4].
TEST_F(BodySoundRunTest, TheVelocitySoundsPitchFollowsTheBodysSpeed) {
    Ref<Game::VelocitySound> sound = MakeVelocitySound(nullptr);
    EXPECT_FLOAT_EQ(sound->pitchFactor, 0.08f);
    // Silent until the first fixed step moves the body; playing from the frame it does.
    for (int i = 0; i < 10 && sound->body->get_velocity().get_length() == 0.0f; ++i) {
        EXPECT_FALSE(sound->source->get_isPlaying());
        Frame();
    }
    EXPECT_TRUE(sound->source->get_isPlaying());
    EXPECT_FLOAT_EQ(sound->source->get_volume(), 0.9f) << "no controller: the volume is left alone";
    for (int i = 0; i < 90; ++i) {
        Frame();
        const float speed = sound->body->get_velocity().get_length();
        const float expected = std::min(std::max(speed * 0.08f, 0.1f), 4.0f);
        ASSERT_FLOAT_EQ(sound->source->get_pitch(), expected) << "frame " << i;
    }
    // A body at rest: its stopped sound stays stopped; played, its pitch clamps to 0.1.
    Ref<Game::VelocitySound> resting = MakeVelocitySound(nullptr);
    resting->body->set_isKinematic(true);
    Frames(2);
    EXPECT_FALSE(resting->source->get_isPlaying());
    resting->source->Play();
    Frame();
    EXPECT_FLOAT_EQ(resting->source->get_pitch(), 0.1f);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(BodySoundRunTest, TheControllersModeDecidesWhetherAndHowTheSoundStarts) {
    Ref<Game::VelocitySound> modeOne = MakeVelocitySound(MakeMode(1));
    Ref<Game::VelocitySound> modeFive = MakeVelocitySound(MakeMode(5));
    Ref<Game::VelocitySound> modeSix = MakeVelocitySound(MakeMode(6));
    Frames(2);
    EXPECT_TRUE(modeOne->active);
    EXPECT_FLOAT_EQ(modeOne->source->get_volume(), 0.4f);
    EXPECT_TRUE(modeOne->source->get_isPlaying());
    // A mode-five controller is not followed at all, so its pitch stays at the start's 0.
    EXPECT_FALSE(modeFive->active);
    EXPECT_FALSE(modeFive->source->get_isPlaying());
    EXPECT_FLOAT_EQ(modeFive->source->get_pitch(), 0.0f);
    EXPECT_FALSE(modeSix->active);
    // A stopped session fades the playing sound by 0.5 a second, without a floor and without stopping it.
    modeOne->controller->stopped = true;
    const float before = modeOne->source->get_volume();
    Frame();
    EXPECT_NEAR(modeOne->source->get_volume(), before - 0.5f / 60.0f, 1e-5f);
    EXPECT_TRUE(modeOne->source->get_isPlaying());
}

TEST_F(BodySoundRunTest, TheSnapshotTriggerAnswersTaggedModeFiveBodiesWhileFlagAIsSet) {
    ::AudioMixer* mixer = LevelMixer();
    ASSERT_NE(mixer, nullptr);
    Ref<Game::MixerSnapshotTrigger> trigger = Make("Trigger")->AddComponent<Game::MixerSnapshotTrigger>();
    trigger->snapshot = Game::SoundController::get_Instance()->snapshotD;
    Ref<GameObject> piece = Make("Piece");
    SetTag(piece, Game::GameText::PieceTag);
    Ref<Managed::OrvanEngine::Collider2D> collider = piece->AddComponent<Managed::OrvanEngine::BoxCollider2D>();
    Ref<Game::ModeController> mode = piece->AddComponent<Game::ModeController>();
    const bool flag = Game::GameSettings::IsVariantA();
    const struct {
        int32_t mode;
        bool flagA;
        bool moves;
    } cases[] = {{5, true, true}, {4, true, false}, {5, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        mode->mode = c.mode;
        SetFlagA(c.flagA);
        trigger->OnTriggerEnter2D(collider);
        Frames(150);    // half of the trigger's 5 s
        EXPECT_NEAR(mixer->GetRuntime()->currentValues[2], c.moves ? -6.0f : 0.0f, 1e-3f);
        BeginSnapshotTransition(*mixer->GetRuntime(), 0, 0.0f);
        UpdateMixer(*mixer, 0.0f);
    }
    SetFlagA(flag);
    // An untagged body is not asked for its controller.
    Ref<Managed::OrvanEngine::Collider2D> plain = Make("Plain")->AddComponent<Managed::OrvanEngine::BoxCollider2D>();
    EXPECT_EQ(Raised([&] { trigger->OnTriggerEnter2D(plain); }), "nothing");
}

// A tagged body closing in on the proximity sound's circle keeps its pitch at radius x 0.5 / distance within [1, 4]
// and its volume rising toward 0.5; standing still it fades, but for a frame of rise after each half-second window;
// its exit stops a sound that has gone quiet.
TEST_F(BodySoundRunTest, TheProximitySoundRisesOnlyWhileATaggedBodyClosesIn) {
    const bool flag = Game::GameSettings::IsVariantA();
    SetFlagA(true);
    Ref<GameObject> go = Make("Proximity");
    Ref<Managed::OrvanEngine::CircleCollider2D> circle = go->AddComponent<Managed::OrvanEngine::CircleCollider2D>();
    NativeOf<::CircleCollider2D>(circle)->SetRadius(4.0f);
    Ref<Managed::OrvanEngine::AudioSource> audio = go->AddComponent<Managed::OrvanEngine::AudioSource>();
    audio->set_clip(Game::SoundController::get_Instance()->clip1);
    NativeOf<::AudioSource>(audio)->SetLoop(true);
    audio->set_volume(0.2f);
    Ref<Game::ProximitySound> sound = go->AddComponent<Game::ProximitySound>();
    EXPECT_FLOAT_EQ(sound->closestDistance, 999.9f);
    EXPECT_FLOAT_EQ(sound->triggerRadius, 4.0f);
    Ref<GameObject> piece = Make("Piece", 3.0f, 0.0f);
    SetTag(piece, Game::GameText::PieceTag);
    Ref<Managed::OrvanEngine::Collider2D> collider = piece->AddComponent<Managed::OrvanEngine::BoxCollider2D>();
    Ref<GameObject> other = Make("Other", 1.0f, 0.0f);
    Ref<Managed::OrvanEngine::Collider2D> untagged = other->AddComponent<Managed::OrvanEngine::BoxCollider2D>();
    sound->OnTriggerEnter2D(untagged);
    EXPECT_FALSE(audio->get_isPlaying());
    sound->OnTriggerEnter2D(collider);
    EXPECT_TRUE(audio->get_isPlaying());
    sound->OnTriggerStay2D(collider);
    Frame();
    for (int i = 1; i <= 20; ++i) {
        const float d = 3.0f - 0.1f * i;
        piece->get_transform()->set_position({d, 0.0f, 0.0f});
        const float volume = audio->get_volume();
        sound->OnTriggerStay2D(collider);
        Frame();
        ASSERT_FLOAT_EQ(audio->get_pitch(), std::min(std::max(4.0f * 0.5f / d, 1.0f), 4.0f)) << i;
        ASSERT_GT(audio->get_volume(), volume) << i;
    }
    int rises = 0;
    for (int i = 0; i < 60; ++i) {
        const float volume = audio->get_volume();
        sound->OnTriggerStay2D(collider);
        Frame();
        if (audio->get_volume() > volume) ++rises;
    }
    EXPECT_EQ(rises, 2) << "one frame after each half-second window";
    audio->set_volume(0.05f);
    sound->OnTriggerExit2D(collider);
    EXPECT_FALSE(sound->target);
    EXPECT_FALSE(audio->get_isPlaying());
    SetFlagA(flag);
}

TEST_F(BodySoundRunTest, TheVelocityLabelRoundsTheSpeedHalvesToEven) {
    Ref<Game::VelocitySound> falling = MakeVelocitySound(nullptr);
    Ref<Game::VelocityLabel> label = Make("Label")->AddComponent<Game::VelocityLabel>();
    label->target = falling->get_gameObject();
    EXPECT_EQ(label->GetSpeedText()->ToUtf8(), "0");
    Frames(30);
    const float speed = falling->body->get_velocity().get_length();
    EXPECT_EQ(label->GetSpeedText()->ToUtf8(), std::to_string(static_cast<int>(std::nearbyint(speed))));
    label->target = nullptr;
    EXPECT_EQ(Raised([&] { label->GetSpeedText(); }), "NullReferenceException");
}

}  // namespace
