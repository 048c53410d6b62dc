// The game's mixer switch over the player's own audio manager and stage level's own mixer, as the sample file
// holds them: the tap target's source plays into the mixer's "Taps" group, the switch on the target holds the
// mixer's two snapshots, and frames of the player loop advance a transition by their game time.
#include <string>

#include "Game/Mechanics/MixerSnapshotSwitch.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace {

using namespace MechanicsTests;
using zorbel::Ref;

template <class T>
T* LoadedNamed(const char* name) {
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(T::GetClassTypeStatic(), objects, false);
    for (Object* object : objects)
        if (std::string(object->GetName()) == name) return static_cast<T*>(object);
    return nullptr;
}

class MixerSnapshotSwitchTest : public MechanicsPlayerTest {
protected:
    void SetUp() override {
        MechanicsPlayerTest::SetUp();
        mixer = LoadedNamed<::AudioMixer>("LevelMixer");
        ASSERT_NE(mixer, nullptr);
        target = LoadedNamed<::GameObject>("PulseTarget");
        ASSERT_NE(target, nullptr);
        Ref<Managed::OrvanEngine::GameObject> managed = zorbel::As<Managed::OrvanEngine::GameObject>(
            Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(target))));
        mixerSwitch = managed->GetComponent<Game::MixerSnapshotSwitch>();
        ASSERT_TRUE(mixerSwitch);
        Frame();
        ASSERT_NE(mixer->GetRuntime(), nullptr) << "the audio manager's update builds the listed mixer";
    }
    void TearDown() override {
        if (mixer != nullptr && mixer->GetRuntime() != nullptr) {
            // Back at the start snapshot for the next test.
            BeginSnapshotTransition(*mixer->GetRuntime(), 0, 0.0f);
            UpdateMixer(*mixer, 0.0f);
        }
        MechanicsPlayerTest::TearDown();
    }
    // The "Taps" group's volume in dB and the gain its fader was told.
    float TapsVolume() { return mixer->GetRuntime()->currentValues[2]; }
    float TapsGain() { return mixer->GetRuntime()->vuFaderStates[1].targetGain; }

    ::AudioMixer* mixer = nullptr;
    ::GameObject* target = nullptr;
    Ref<Game::MixerSnapshotSwitch> mixerSwitch;
};

TEST_F(MixerSnapshotSwitchTest, TheTapTargetsSourcePlaysIntoTheLevelMixersTapsGroup) {
    auto* source = target->QueryComponent<::AudioSource>();
    ASSERT_NE(source, nullptr);
    AudioMixerGroup* group = source->GetOutputAudioMixerGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->GetName(), "Taps");
    EXPECT_EQ(group->GetAudioMixer(), mixer);
    const int32_t index = mixer->GetConstant()->FindGroupIndexByGUID(group->GetGroupID());
    ASSERT_EQ(index, 1);
    EXPECT_EQ(mixer->GetGroupChannelGroup(group->GetGroupID()), mixer->GetRuntime()->groupChannelGroups[1]);
    // The mixer's master feeds the audio manager's effects group.
    audiokit::ChannelGroup* parent = nullptr;
    mixer->GetRuntime()->groupChannelGroups[0]->getParentGroup(&parent);
    EXPECT_EQ(parent, GetAudioManagerPtr()->GetChannelGroup_FX_UseVolume());
    EXPECT_EQ(TapsVolume(), 0.0f);
}

// "Muffled" takes the taps to -12 dB over 1.5 s, the first snapshot brings them back over 3 s; each frame of
// 1/60 s of game time moves the volume along the line in dB and the group's fader follows as a gain.
TEST_F(MixerSnapshotSwitchTest, TheSwitchMovesTheMixerAtItsOwnSpeeds) {
    EXPECT_EQ(TapsGain(), 1.0f);
    mixerSwitch->ToSecondSnapshot();
    Frames(45);
    EXPECT_NEAR(TapsVolume(), -6.0f, 1e-3f);
    EXPECT_EQ(TapsGain(), MixerDecibelToGain(TapsVolume()));
    Frames(45);
    EXPECT_NEAR(TapsVolume(), -12.0f, 1e-3f);

    mixerSwitch->ToFirstSnapshot();
    Frames(90);
    EXPECT_NEAR(TapsVolume(), -6.0f, 1e-3f);
    mixerSwitch->RestoreFirstSnapshot();    // the same target: the transition goes on, not over
    Frames(90);
    EXPECT_NEAR(TapsVolume(), 0.0f, 1e-3f);
    EXPECT_EQ(TapsGain(), 1.0f);
}

TEST_F(MixerSnapshotSwitchTest, AMissingSnapshotRaisesTheNullReference) {
    Ref<Game::MixerSnapshotSwitch> empty = Make("Empty switch")->AddComponent<Game::MixerSnapshotSwitch>();
    EXPECT_EQ(Raised([&] { empty->ToSecondSnapshot(); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { empty->ToFirstSnapshot(); }), "NullReferenceException");
}

}  // namespace
