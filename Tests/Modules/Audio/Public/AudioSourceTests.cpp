/*
 * Drives an AudioSource on a live game object and checks what it asks of its channels, what the
 * mixer then puts out and what it stores. Most playback tests take the same path: Play makes a
 * paused channel and files a start request, the manager's Update starts it, and Mix pulls blocks
 * whose samples ExpectCue compares with the cue. One-shots skip the request and sound at once. The
 * order of Play, Update and Mix therefore matters in each test, because the DSP clock moves with
 * mixing and the requests move with updates. The later tests cover scripts' play notices and play
 * on awake.
 */
#include "Modules/Audio/Public/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Modules/Audio/Public/SoundLayerFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
namespace kit = audiokit;
namespace kittest = audiokit::testing;
using orvan::test::soundlayer::SoundManagerTest;

constexpr uint32_t kCueFrames = 4800;    // the fixture's first cue

// Rebuilds the cue as a ramp that starts again every 100 frames, scaled from 16-bit to float.
// Frame 150 gives 50 * 100 = 5000, and 5000 / 32768 is about 0.153. The ramp tops out at 9900, so
// the 16-bit cast loses nothing.
float CueSample(size_t frame)
{
    return static_cast<float>(static_cast<int16_t>((frame % 100) * 100)) / 32768.0f;
}

// A source on a live game object with a real Transform, and a clip of the fixture's first cue.
class AudioSourceTest : public SoundManagerTest
{
protected:
    // Builds the object in dependency order: the walk is installed before a Transform exists, the
    // Transform goes in ahead of the source, and the clip is assigned last, when the source
    // already sits on an active object.
    void SetUp() override
    {
        SoundManagerTest::SetUp();
        EnsureGameObjectSystemStarted();
        // Kept so that TearDown can put back whatever walk was installed before this test.
        m_PreviousWalk = GetTransformHierarchyWalk();
        InstallTransformHierarchyWalk();
        m_Object = CreateObject<GameObject>();
        m_Object->Reset();
        m_Transform = CreateObject<Transform>();
        m_Transform->Reset();
        m_Object->InsertTransformFirst(*m_Transform);
        m_Object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Source = CreateObject<AudioSource>();
        m_Source->Reset();    // the reset defaults play in 2D
        m_Object->AppendComponent(*m_Source);
        m_Object->Activate();
        m_Clip = CreateObject<AudioClip>(kMemResource);
        // The clip plays the resource of the fixture's first cue, which is the data CueSample
        // predicts.
        m_Clip->SetResource(m_First);
        m_Clip->SetChannels(1);
        m_Clip->AwakeAfterLoad(kDefaultAwakeFromLoad);
        m_Source->SetAudioClip(m_Clip);
    }
    // Takes the components off from last to first, so the source goes before the Transform, and
    // deletes the object once it is empty. The clip outlives the source that refers to it, and the
    // base fixture, which owns the sound system, is torn down last.
    void TearDown() override
    {
        while (m_Object->GetComponentCount() > 0)
        {
            Orvan::Component& component = m_Object->GetComponentAt(m_Object->GetComponentCount() - 1);
            m_Object->GetComponentContainerInternal().pop_back();
            // The component is already out of the container, so its link back to the object is cut
            // too before it is deleted.
            ComponentAccess::SetGameObjectInternal(component, nullptr);
            DeleteObject(&component);
        }
        DeleteObject(m_Object);
        DeleteObject(m_Clip);
        SetTransformHierarchyWalk(m_PreviousWalk);
        SoundManagerTest::TearDown();
    }
    // Returns interleaved stereo, two floats a frame. A failed mix is reported with EXPECT, since
    // the ASSERT macros cannot be used in a function that returns a value.
    std::vector<float> Mix(int blocks)
    {
        std::vector<float> out;
        EXPECT_EQ(kittest::MixBlocks(m_System, blocks, &out), kit::OK);
        return out;
    }
    // Checks every mixed frame, not just the cue: silence before start, the scaled ramp for
    // kCueFrames frames, then silence again. With start 300 the cue covers frames 300 to 5099.
    // Both sides must carry the same value.
    static void ExpectCue(const std::vector<float>& out, size_t start, float gain)
    {
        // Demands at least 64 frames beyond the cue, so that a voice running on too long is
        // caught. A failure here leaves this helper but not the calling test.
        ASSERT_GE(out.size() / 2, start + kCueFrames + 64);
        for (size_t frame = 0; frame < out.size() / 2; ++frame)
        {
            const float expected = frame >= start && frame < start + kCueFrames ? CueSample(frame - start) * gain : 0.0f;
            ASSERT_NEAR(out[frame * 2], expected, 1e-6f) << frame;
            ASSERT_NEAR(out[frame * 2 + 1], expected, 1e-6f) << frame;
        }
    }

    GameObject* m_Object = nullptr;
    Transform* m_Transform = nullptr;
    AudioSource* m_Source = nullptr;
    AudioClip* m_Clip = nullptr;
    const TransformHierarchyWalk* m_PreviousWalk = nullptr;
};

// Follows one play through its whole life: requested and paused, started by the first update,
// mixed to its end, and dropped by the second update. The expected gain is 0.5 * 0.7071, about
// 0.354.
TEST_F(AudioSourceTest, PlayFilesARequestThatTheNextUpdateStartsAtTheSourceVolume)
{
    m_Source->SetVolume(0.5f);
    m_Source->Play(0.0);
    ASSERT_FALSE(m_Source->GetMainChannel().IsNull());
    EXPECT_TRUE(m_Source->HasStartRequest());
    // Playing already, although the channel waits for the manager's update.
    EXPECT_TRUE(m_Source->IsPlaying());
    EXPECT_TRUE(m_Source->GetMainChannel()->m_Paused);
    // Mixing ahead of the update must give pure silence and must not use up any of the cue, which
    // is expected from frame 0 afterwards.
    std::vector<float> before = Mix(4);
    for (float sample : before)
        ASSERT_EQ(sample, 0.0f);

    m_Manager->Update();
    EXPECT_FALSE(m_Source->HasStartRequest());
    EXPECT_FALSE(m_Source->GetMainChannel()->m_Paused);
    // A centred 2D mono voice reaches each side at the equal-power gain.
    ExpectCue(Mix(40), 0, 0.5f * std::sqrt(0.5f));
    m_Manager->Update();
    EXPECT_TRUE(m_Source->GetMainChannel().IsNull());
    EXPECT_FALSE(m_Source->IsPlaying());
}

TEST_F(AudioSourceTest, ADelayedPlayStartsItsMagnitudeInSecondsAfterTheUpdate)
{
    int rate = 0;
    m_System->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A negative argument is a delay in seconds by its magnitude. Dividing by the mixer rate makes
    // it exactly 300 frames, whatever that rate is.
    m_Source->Play(-300.0 / rate);
    // Read right before the update with no mix in between, so this is the clock value the start is
    // counted from.
    const uint64_t now = m_Manager->GetDSPClock();
    m_Manager->Update();
    unsigned int hi = 0, lo = 0;
    m_Source->GetMainChannel()->getDelay(kit::DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    // The kit hands out the 64-bit start clock as two 32-bit halves, joined here before comparing.
    EXPECT_EQ((uint64_t(hi) << 32) | lo, now + 300);
    ExpectCue(Mix(40), 300, std::sqrt(0.5f));
}

// A play that finds its channel still waiting reuses it: same instance, same channel count, and
// the pause lifted at once without any manager update.
TEST_F(AudioSourceTest, ASecondPlayBeforeTheUpdateUnpausesTheSameChannel)
{
    m_Source->Play(0.0);
    SoundChannelInstance* first = m_Source->GetMainChannel().Get();
    const size_t channels = m_Sounds->ChannelCount();
    m_Source->Play(0.0);
    EXPECT_EQ(m_Source->GetMainChannel().Get(), first);
    EXPECT_EQ(m_Sounds->ChannelCount(), channels);
    EXPECT_FALSE(first->m_Paused);
}

TEST_F(AudioSourceTest, ADisabledSourceRefusesToPlayWithOneWarning)
{
    m_Source->SetEnabled(false);
    orvan::test::LogCapture log;
    m_Source->Play(0.0);
    m_Source->PlayOneShot(*m_Clip, 1.0f);
    // One warning for each of the two refused calls, Play and PlayOneShot. Neither may leave a
    // channel or a listed one-shot behind.
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "Can not play a disabled audio source");
    EXPECT_EQ(log.Entries()[0].instanceID, m_Source->GetInstanceID());
    EXPECT_TRUE(m_Source->GetMainChannel().IsNull());
    EXPECT_EQ(m_Source->OneShotCount(), 0u);
}

// The source volume and the one-shot's own scale multiply: 0.5 * 0.5 = 0.25, then the centre gain
// makes about 0.177. No manager update comes before the mix, so the sound has to start by itself.
TEST_F(AudioSourceTest, AOneShotStartsAtOnceScaledAndStaysListedUntilTheNextRefresh)
{
    m_Source->SetVolume(0.5f);
    m_Source->PlayOneShot(*m_Clip, 0.5f);
    EXPECT_EQ(m_Source->OneShotCount(), 1u);
    EXPECT_TRUE(m_Source->IsPlaying());
    ExpectCue(Mix(40), 0, 0.25f * std::sqrt(0.5f));
    m_System->update();    // the kit reports the end
    // The voice is over, yet the list is cleaned by the source's own Update, so the source counts
    // as playing until then.
    EXPECT_TRUE(m_Source->IsPlaying());
    m_Source->Update();
    EXPECT_EQ(m_Source->OneShotCount(), 0u);
    EXPECT_FALSE(m_Source->IsPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsOnlyTheMainChannel)
{
    m_Source->Play(0.0);
    m_Source->PlayOneShot(*m_Clip, 1.0f);
    m_Source->SetAudioClip(nullptr);
    EXPECT_TRUE(m_Source->GetMainChannel().IsNull());
    EXPECT_EQ(m_Source->OneShotCount(), 1u);
    // Stop also ends the one-shots; disabling lets go of the groups.
    m_Source->Stop(true);
    EXPECT_EQ(m_Source->OneShotCount(), 0u);
    // Stopping keeps the groups; it takes the disabling below to release them and remove the
    // source from the manager's count.
    EXPECT_NE(m_Source->GetDryGroup(), nullptr);
    m_Source->SetEnabled(false);
    EXPECT_EQ(m_Source->GetDryGroup(), nullptr);
    EXPECT_EQ(m_Source->GetWetGroup(), nullptr);
    EXPECT_EQ(m_Manager->SourceCount(), 0u);
}

// A start time that is already set must slide by as long as the pause lasted, or the delay would
// run out while the listener is paused. The delay itself is half a second.
TEST_F(AudioSourceTest, TheListenerPauseHoldsAPlayedChannelAndMovesItsStartDelayBack)
{
    Mix(2);    // a pause is timed from a non-zero clock
    m_Manager->SetListenerPause(true);
    m_Source->Play(-0.5);
    m_Manager->Update();
    SoundChannelInstance* channel = m_Source->GetMainChannel().Get();
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->m_Paused);
    unsigned int hi = 0, lo = 0;
    channel->getDelay(kit::DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    const uint64_t start = (uint64_t(hi) << 32) | lo;
    const uint64_t pausedAt = m_Manager->GetDSPClock();
    // The DSP clock keeps running while the listener is paused, and these eight blocks are the
    // length of the pause.
    Mix(8);
    const uint64_t paused = m_Manager->GetDSPClock() - pausedAt;
    // Without this guard a clock that stood still would let the last comparison pass without
    // showing any shift.
    ASSERT_GT(paused, 0u);
    m_Manager->SetListenerPause(false);
    EXPECT_FALSE(channel->m_Paused);
    channel->getDelay(kit::DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ((uint64_t(hi) << 32) | lo, start + paused);
}

// Volume is clamped to 0..1, whereas an infinite or NaN pitch is refused with a message and leaves
// the old 1.5 in place. Distances in the wrong order are repaired in one of two ways, depending on
// the call.
TEST_F(AudioSourceTest, SettersClampAndRefuseWhatTheChannelsCannotTake)
{
    const struct
    {
        float in, stored;
    } volumes[] = {{2.0f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& c : volumes)
    {
        m_Source->SetVolume(c.in);
        EXPECT_EQ(m_Source->GetVolume(), c.stored) << c.in;
    }
    m_Source->SetPitch(1.5f);
    const struct
    {
        float pitch;
        const char* text;
    } refused[] = {
        {std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"},
        {std::numeric_limits<float>::quiet_NaN(), "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"},
    };
    for (const auto& c : refused)
    {
        orvan::test::LogCapture log;
        m_Source->SetPitch(c.pitch);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.text);
        EXPECT_EQ(m_Source->GetPitch(), 1.5f);
    }
    // An uncompressed clip takes a negative pitch.
    m_Source->SetPitch(-1.0f);
    EXPECT_EQ(m_Source->GetPitch(), -1.0f);

    // With minimum 10 above maximum 5, ApplyProperties lowers the minimum to 5.
    m_Source->SetDistances(10.0f, 5.0f);
    m_Source->ApplyProperties();
    EXPECT_EQ(m_Source->GetMinDistance(), 5.0f);
    EXPECT_EQ(m_Source->GetMaxDistance(), 5.0f);
    // Set again because the previous call changed the minimum. CheckConsistency repairs the other
    // end: the maximum rises to the float just above 10, so it stays strictly larger than the
    // minimum.
    m_Source->SetDistances(10.0f, 5.0f);
    m_Source->CheckConsistency();
    EXPECT_EQ(m_Source->GetMaxDistance(), 10.000001f);
}

// Gives the fields values of their own, so that a field that is skipped or swapped shows up in the
// copy. The copy is then read through the type tree as well as by the direct round trip.
TEST_F(AudioSourceTest, TheStoredFormRoundTripsEveryParameterAndTheCurves)
{
    m_Source->SetVolume(0.75f);
    m_Source->SetPitch(1.25f);
    m_Source->SetLoop(true);
    m_Source->SetPriority(7);
    m_Source->SetPan2D(-0.5f);
    m_Source->SetRolloffMode(1);
    m_Source->GetReverbZoneMixCurve().AddKey(AnimationCurve::KeyframeType(0.5f, 0.25f));
    orvan::test::CreatedObjects<AudioSource> copies;
    orvan::test::ExpectRoundTrips(*m_Source, copies, "AudioSource");
    AudioSource* copy = copies.Create();
    orvan::test::ReadThroughTypeTree(*copy, orvan::test::OwnTypeTree(*m_Source, "AudioSource"),
                                     orvan::test::WrittenBytes(*m_Source), "AudioSource");
    EXPECT_EQ(copy->GetVolume(), 0.75f);
    EXPECT_EQ(copy->GetPitch(), 1.25f);
    EXPECT_TRUE(copy->GetLoop());
    EXPECT_EQ(copy->GetPriority(), 7);
    EXPECT_EQ(copy->GetPan2D(), -0.5f);
    EXPECT_EQ(copy->GetRolloffMode(), 1);
    EXPECT_EQ(copy->GetAudioClip(), m_Clip);
    EXPECT_EQ(copy->GetRolloffCurve().GetKeyCount(), 2);
    EXPECT_EQ(copy->GetSpatialBlendCurve().GetKey(0).value, 0.0f);
    // The added key comes on top of the one the curve has by default, hence two keys with the new
    // one at index 1.
    ASSERT_EQ(copy->GetReverbZoneMixCurve().GetKeyCount(), 2);
    EXPECT_EQ(copy->GetReverbZoneMixCurve().GetKey(1).value, 0.25f);
    // Pins the names and the order of the stored fields. Renaming or moving one in the transfer
    // code breaks this list.
    const std::vector<std::string> expected = {"m_GameObject", "m_Enabled", "OutputAudioMixerGroup", "m_audioClip",
        "m_PlayOnAwake", "m_Volume", "m_Pitch", "Loop", "Mute", "Spatialize", "SpatializePostEffects", "Priority",
        "DopplerLevel", "MinDistance", "MaxDistance", "Pan2D", "rolloffMode", "BypassEffects", "BypassListenerEffects",
        "BypassReverbZones", "rolloffCustomCurve", "panLevelCustomCurve", "spreadCustomCurve", "reverbZoneMixCustomCurve"};
    EXPECT_EQ(orvan::test::TopLevelFieldNames(orvan::test::OwnTypeTree(*m_Source, "AudioSource")), expected);
}

TEST_F(AudioSourceTest, ExtensionPropertiesOutOfRangeReadAsZeroAndClearingKeepsOthers)
{
    auto& properties = m_Source->GetExtensionProperties();
    properties.push_back({1, 10, 0.5f});
    properties.push_back({2, 20, 0.25f});
    properties.push_back({1, 30, 0.75f});
    // Both ends are probed: -1 lies below the list, and 3 equals its size, one past the last valid
    // index.
    EXPECT_EQ(m_Source->ReadExtensionName(-1), 0);
    EXPECT_EQ(m_Source->ReadExtensionName(3), 0);
    EXPECT_EQ(m_Source->ReadExtensionPropertyName(1), 20);
    // Clears by the first member of each entry, so entries 0 and 2 go and the middle one moves to
    // index 0.
    m_Source->ClearExtensionProperties(1);
    ASSERT_EQ(m_Source->GetNumExtensionProperties(), 1);
    EXPECT_EQ(m_Source->ReadExtensionPropertyValue(0), 0.25f);
}
}

namespace
{
// Global because the notifier is a plain function pointer that carries no context of its own.
std::vector<AudioSource*> gPlayNotices;
void RecordPlay(AudioSource& source)
{
    gPlayNotices.push_back(&source);
}

// Three notices are expected from five plays: the first Play, the one-shot, and the Play without a
// clip. The unpausing Play and the one refused on the disabled source stay silent.
TEST_F(AudioSourceTest, ScriptsHearOfEveryPlayThatMadeOrFailedToMakeAChannel)
{
    gPlayNotices.clear();
    SetAudioSourcePlayNotifier(&RecordPlay);
    m_Source->Play(0.0);
    // Unpausing the channel a play made is no new play.
    m_Source->Play(0.0);
    m_Source->PlayOneShot(*m_Clip, 1.0f);
    m_Source->SetAudioClip(nullptr);
    m_Source->Play(0.0);    // nothing to play, still told
    m_Source->SetEnabled(false);
    {
        orvan::test::LogCapture log;
        m_Source->Play(0.0);
    }
    // Removed before the check, so plays in later tests are not recorded here.
    SetAudioSourcePlayNotifier(nullptr);
    EXPECT_EQ(gPlayNotices, (std::vector<AudioSource*>{m_Source, m_Source, m_Source}));
}

TEST_F(AudioSourceTest, PlayOnAwakeWithoutAListenerPlaysAtTheNextFrameUpdate)
{
    // The source is already enabled by the fixture, so it is switched off and on again to go
    // through enabling with the flag set.
    m_Source->SetEnabled(false);
    m_Source->SetPlayOnAwake(true);
    m_Source->SetEnabled(true);
    EXPECT_TRUE(m_Source->IsPendingPlayOnAwake());
    EXPECT_TRUE(m_Source->GetMainChannel().IsNull());
    // Counted as playing while it waits.
    EXPECT_TRUE(m_Source->IsPlaying());
    m_Manager->Update();    // the source's frame update files the request
    EXPECT_FALSE(m_Source->IsPendingPlayOnAwake());
    ASSERT_FALSE(m_Source->GetMainChannel().IsNull());
    EXPECT_TRUE(m_Source->HasStartRequest());
    m_Manager->Update();    // and the next one starts it
    EXPECT_FALSE(m_Source->GetMainChannel()->m_Paused);
}
}
