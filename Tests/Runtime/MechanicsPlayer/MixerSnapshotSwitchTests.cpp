// The game's mixer switch over the player's own audio manager: a mixer made of the two-group test constant,
// its snapshots handed to the script as managed references, and frames of the player loop advancing the
// transition by their game time.
#include <vector>

#include "Game/Mechanics/MixerSnapshotSwitch.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Tests/Runtime/MechanicsPlayer/MechanicsPlayerFixture.h"
#include "Tests/Support/Audio/MixerConstantBytes.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace {

using namespace MechanicsTests;
using Managed::OrvanEngine::Audio::AudioMixerSnapshot;
using zorbel::Ref;

class MixerSnapshotSwitchTest : public MechanicsPlayerTest {
protected:
    void SetUp() override {
        MechanicsPlayerTest::SetUp();
        ASSERT_NE(GetAudioManagerPtr(), nullptr);
        ASSERT_NE(GetAudioManagerPtr()->GetFMODSystem(), nullptr);
        const orvan::test::mixer::TestMixer description = orvan::test::mixer::TwoGroupMixer();
        mixer = CreateObject<::AudioMixer>(kMemResource);
        mixer->Reset();
        mixer->SetName("GameMixer");
        AudioMixerConstant* constant = CreateEmptyAudioMixerConstant(mixer->GetAllocator());
        orvan::test::MemoryReadTransfer reader(orvan::test::mixer::StoredConstant(description));
        TransferAudioMixerConstant(reader, *constant, mixer->GetAllocator());
        mixer->SetConstant(constant);
        for (const auto& stored : description.snapshots) {
            auto* snapshot = CreateObject<::AudioMixerSnapshot>(kMemResource);
            snapshot->SetName(stored.name.c_str());
            snapshot->SetAudioMixer(mixer->GetInstanceID());
            mixer->GetSnapshots().push_back(snapshot->GetInstanceID());
            snapshots.push_back(snapshot);
        }
        mixer->SetStartSnapshot(snapshots[0]->GetInstanceID());
        mixer->AwakeAfterLoad(kDefaultAwakeFromLoad);
        holder = Make("Mixer switch");
        mixerSwitch = holder->AddComponent<Game::MixerSnapshotSwitch>();
        mixerSwitch->firstSnapshot = Wrap(snapshots[0]);
        mixerSwitch->secondSnapshot = Wrap(snapshots[1]);
    }
    void TearDown() override {
        DestroyObjectImmediately(mixer);
        for (::AudioMixerSnapshot* snapshot : snapshots) DestroyObjectImmediately(snapshot);
        MechanicsPlayerTest::TearDown();
    }
    static Ref<AudioMixerSnapshot> Wrap(::AudioMixerSnapshot* snapshot) {
        return zorbel::As<AudioMixerSnapshot>(
            Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(snapshot))));
    }
    // The "Music" group's volume in dB and the gain its fader was told.
    float MusicVolume() { return mixer->GetRuntime()->currentValues[2]; }
    float MusicGain() { return mixer->GetRuntime()->vuFaderStates[1].targetGain; }

    ::AudioMixer* mixer = nullptr;
    std::vector<::AudioMixerSnapshot*> snapshots;
    Ref<Managed::OrvanEngine::GameObject> holder;
    Ref<Game::MixerSnapshotSwitch> mixerSwitch;
};

// Quiet takes the music to -20 dB over 1.5 s, the first snapshot brings it back over 3 s; each frame of 1/60 s of
// game time moves the volume along the line in dB and the group's fader follows as a gain.
TEST_F(MixerSnapshotSwitchTest, TheSwitchMovesTheMixerAtItsOwnSpeeds) {
    Frame();
    ASSERT_NE(mixer->GetRuntime(), nullptr);
    EXPECT_EQ(MusicVolume(), 0.0f);
    EXPECT_EQ(MusicGain(), 1.0f);

    mixerSwitch->ToSecondSnapshot();
    Frames(45);
    EXPECT_NEAR(MusicVolume(), -10.0f, 1e-3f);
    EXPECT_EQ(MusicGain(), MixerDecibelToGain(MusicVolume()));
    Frames(45);
    EXPECT_NEAR(MusicVolume(), -20.0f, 1e-3f);

    mixerSwitch->ToFirstSnapshot();
    Frames(90);
    EXPECT_NEAR(MusicVolume(), -10.0f, 1e-3f);
    mixerSwitch->RestoreFirstSnapshot();    // the same target: the transition goes on, not over
    Frames(90);
    EXPECT_NEAR(MusicVolume(), 0.0f, 1e-3f);
    EXPECT_EQ(MusicGain(), 1.0f);
}

TEST_F(MixerSnapshotSwitchTest, AMissingSnapshotRaisesTheNullReference) {
    mixerSwitch->secondSnapshot = nullptr;
    EXPECT_EQ(Raised([&] { mixerSwitch->ToSecondSnapshot(); }), "NullReferenceException");
}

}  // namespace
