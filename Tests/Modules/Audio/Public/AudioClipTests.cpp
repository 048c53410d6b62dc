/*
 * Checks a clip from its stored bytes through to the samples the mixer puts out. The first three
 * tests need only the object system and call the clip directly, so its layout, mode choice and
 * neutral answers are seen without a sound manager. The later tests share the AudioClipLoading
 * fixture, where a clip is built over one of the fixture's resources and then driven by hand: an
 * awake, a load request or a channel request opens its sound, and the manager's counts show who
 * holds it. Building a clip opens nothing, so each test decides when loading begins.
 */
#include "Modules/Audio/Public/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Tests/Modules/Audio/Public/SoundLayerFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
namespace kit = audiokit;
namespace kittest = audiokit::testing;
using orvan::test::soundlayer::SoundManagerTest;

// Writes the lowest byte first, whatever the byte order of the machine: 44100 is 0xAC44, so four
// bytes come out as 44 AC 00 00.
void PutBytes(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Writes a four-byte length, the characters without a terminator, then zeros up to a multiple of
// four. "cue" takes 4 + 3 + 1 = 8 bytes. The padding is measured on the whole buffer, so it fits
// the stored form only as long as the buffer itself starts at the beginning of the record.
void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    PutBytes(out, text.size(), 4);
    out.insert(out.end(), text.begin(), text.end());
    while (out.size() % 4 != 0)
        out.push_back(0);
}

// The expected bytes are put together by hand in stored order, so moving, widening or dropping a
// field shows up here. Bits per sample, ambisonic, subsound index and legacy 3D are never set on
// the clip; their zeros pin the defaults of a new one.
TEST(AudioClip, TheStoredFormPutsChannelsBeforeTheRateAndTheResourceInItsOwnType)
{
    EnsureObjectSystemStarted();
    orvan::test::CreatedObjects<AudioClip> objects;
    AudioClip* clip = objects.Create();
    clip->SetName("cue");
    clip->SetLoadType(1);
    clip->SetChannels(2);
    clip->SetFrequency(44100);
    clip->SetLength(1.5f);
    clip->SetTrackerFormat(true);
    clip->SetPreloadAudioData(false);
    clip->SetLoadInBackground(true);
    clip->SetResource({core::string("a.resource"), 0x123456789ull, 77});
    clip->SetCompressionFormat(7);

    std::vector<uint8_t> expected;
    PutText(expected, "cue");
    PutBytes(expected, 1, 4);        // m_LoadType
    PutBytes(expected, 2, 4);        // m_Channels
    PutBytes(expected, 44100, 4);    // m_Frequency
    PutBytes(expected, 0, 4);        // m_BitsPerSample
    // PutBytes takes an integer, and converting 1.5f to one would give 1. Copying the bits keeps
    // the float's pattern, 0x3FC00000, stored as 00 00 C0 3F.
    const float length = 1.5f;
    uint32_t lengthBits = 0;
    std::memcpy(&lengthBits, &length, 4);
    PutBytes(expected, lengthBits, 4);
    expected.insert(expected.end(), {1, 0, 0, 0});     // tracker, ambisonic, align
    PutBytes(expected, 0, 4);                          // m_SubsoundIndex
    expected.insert(expected.end(), {0, 1, 0, 0});     // preload, background, legacy 3D, align
    PutText(expected, "a.resource");
    // The offset needs more than 32 bits, so storing it in four bytes would lose its leading 1 and
    // fail the comparison.
    PutBytes(expected, 0x123456789ull, 8);
    PutBytes(expected, 77, 8);
    PutBytes(expected, 7, 4);
    EXPECT_EQ(orvan::test::ExpectRoundTrips(*clip, objects, "AudioClip"), expected);

    const TypeTree tree = orvan::test::OwnTypeTree(*clip, "AudioClip");
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree),
              (std::vector<std::string>{"m_Name", "m_LoadType", "m_Channels", "m_Frequency", "m_BitsPerSample", "m_Length",
                                        "m_IsTrackerFormat", "m_Ambisonic", "m_SubsoundIndex", "m_PreloadAudioData",
                                        "m_LoadInBackground", "m_Legacy3D", "m_Resource", "m_CompressionFormat"}));
    // Walks nested nodes as well as the top-level ones: m_Offset and m_Size are not in the list
    // above and are met only here.
    for (size_t i = 1; i < tree.NodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.m_Nodes[i];
        const std::string name = tree.GetFieldName(node);
        if (name == "m_Resource")
        {
            EXPECT_STREQ(tree.GetTypeName(node), "StreamedResource");
        }
        else if (name == "m_Offset" || name == "m_Size")
        {
            EXPECT_STREQ(tree.GetTypeName(node), "UInt64") << name;
        }
        else if (name == "m_Ambisonic")
        {
            EXPECT_EQ(node.m_ByteSize, 1);
        }
        else if (name == "m_Length")
        {
            EXPECT_EQ(node.m_ByteSize, 4);
        }
    }
}

// Each row sets every input that the mode depends on here and spells the expected mode as its
// parts. Length matters for a stream: 0.3 seconds gives 0x200, 0.6 gives 0x80 and an exclusive
// instance. The exclusive flag does not follow from 0x80 alone, as the compressed tracker row
// needs it with 0x200. A tracker clip in the background loses the 0x10000 that other background
// clips get.
TEST(AudioClip, TheSoundModeFollowsFormatTrackerBackgroundAndLoadType)
{
    EnsureObjectSystemStarted();
    orvan::test::CreatedObjects<AudioClip> objects;
    const struct
    {
        const char* name;
        int format, channels, loadType;
        float length;
        bool tracker, background;
        kit::Mode mode;
        bool exclusive;
    } cases[] = {
        {"stereo stream under half a second", 1, 2, 2, 0.3f, false, false, 0x52 | 0x200, false},
        {"stereo stream", 1, 2, 2, 0.6f, false, false, 0x52 | 0x80, true},
        {"six channels compressed", 1, 6, 1, 1.0f, false, false, 0x52 | 0x80, true},
        {"six channels compressed, format 0", 0, 6, 1, 1.0f, false, false, 0x52 | 0x200, false},
        {"format 5", 5, 1, 0, 1.0f, false, false, 0x32 | 0x100, false},
        {"format 6", 6, 1, 0, 1.0f, false, false, 0x52 | 0x100, false},
        {"format 4, 8", 8, 1, 0, 1.0f, false, false, 0x32 | 0x100, false},
        {"background", 1, 1, 0, 1.0f, false, true, 0x52 | 0x10000 | 0x100, false},
        {"tracker in background", 1, 1, 0, 1.0f, true, true, 0x52 | 0x4000 | 0x100, false},
        {"tracker compressed", 1, 1, 1, 1.0f, true, false, 0x52 | 0x4000 | 0x200, true},
        {"load type 3", 1, 1, 3, 1.0f, false, true, 0x52 | 0x10000, false},
    };
    for (const auto& c : cases)
    {
        AudioClip* clip = objects.Create();
        clip->SetCompressionFormat(c.format);
        clip->SetChannels(c.channels);
        clip->SetLoadType(c.loadType);
        clip->SetLength(c.length);
        clip->SetTrackerFormat(c.tracker);
        clip->SetLoadInBackground(c.background);
        // A new capture for each row keeps a warning from an earlier row out of this one. The
        // comparison with warned also checks that rows without both flags stay quiet.
        orvan::test::LogCapture log;
        EXPECT_EQ(clip->ComputeSoundMode(), c.mode) << c.name;
        EXPECT_EQ(clip->NeedsExclusiveInstance(), c.exclusive) << c.name;
        const bool warned = c.tracker && c.background;
        EXPECT_EQ(log.HasMessage("At present background loading of tracked music files is not supported and will therefore block "
                                 "the system. Consider changing the load type of the AudioClip such that it is loaded when the "
                                 "scene is initialized."),
                  warned)
            << c.name;
    }
}

// With no sound manager, load and unload requests still answer true, while a reload answers false
// and a channel comes back null. The length is the stored 2.5, as there is no sound to ask.
TEST(AudioClip, WithoutAudioEveryOperationIsNeutral)
{
    EnsureObjectSystemStarted();
    orvan::test::CreatedObjects<AudioClip> objects;
    AudioClip* clip = objects.Create();
    clip->SetLength(2.5f);
    clip->SetResource({core::string("x.resource"), 0, 10});
    EXPECT_EQ(clip->GetLoadState(), 0);
    EXPECT_TRUE(clip->RequestLoad());
    EXPECT_TRUE(clip->RequestUnload());
    EXPECT_FALSE(clip->ReloadSound());
    EXPECT_TRUE(clip->CreateChannel(true, 0).IsNull());
    EXPECT_EQ(clip->GetLengthSeconds(), 2.5f);
}

// Clips of the fixture's resource file, on the running sound manager.
class AudioClipLoading : public SoundManagerTest
{
protected:
    // Only sets fields and never awakes the clip, so no sound exists when it returns. The 0.1
    // second length counts as short for a streamed clip; a test that needs a real stream must set
    // a longer one.
    AudioClip* MakeClip(const StreamedResource& resource, bool preload, int loadType = 0)
    {
        AudioClip* clip = m_Clips.Create();
        clip->SetResource(resource);
        clip->SetPreloadAudioData(preload);
        clip->SetLoadType(loadType);
        clip->SetChannels(1);
        clip->SetLength(0.1f);
        return clip;
    }
    // As a member of the derived fixture it is destroyed after TearDown has run, but before the
    // base fixture's own members.
    orvan::test::CreatedObjects<AudioClip> m_Clips;
};

// Follows the two-step load. PrepareLoadedAsset opens a sound that only the clip knows of, and
// AwakeAfterLoad then turns it into the clip's current sound.
TEST_F(AudioClipLoading, TheSoundOpensOnTheLoadingThreadAndIsAdoptedOnTheMainOne)
{
    AudioClip* clip = MakeClip(m_First, true);
    kittest::EnableTrace(m_System, true);
    clip->PrepareLoadedAsset();
    EXPECT_TRUE(clip->HasPendingSound());
    EXPECT_EQ(clip->GetLoadState(), 0);
    // While pending, the sound is in neither of the manager's counts, and the clip still reports
    // state 0.
    EXPECT_EQ(m_Sounds->LoadedCount() + m_Sounds->LoadingCount(), 0u);
    clip->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_FALSE(clip->HasPendingSound());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateReady);
    EXPECT_EQ(m_Sounds->LoadedCount(), 1u);

    // A clip that is not preloaded, or streamed, gets no sound until it is asked for one.
    for (AudioClip* lazy : {MakeClip(m_Second, false), MakeClip(m_Second, true, SampleClip::kStreaming)})
    {
        lazy->PrepareLoadedAsset();
        EXPECT_FALSE(lazy->HasPendingSound());
        lazy->AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(lazy->GetLoadState(), 0);
    }
    // Loaded without the loading thread: the main thread opens it.
    AudioClip* direct = MakeClip(m_Second, true);
    direct->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(direct->GetLoadState(), SoundHandle::kLoadStateReady);
}

// A clip counts as modified while its load state differs from what its preload setting would give,
// so the same request can raise or lower the count depending on that setting.
TEST_F(AudioClipLoading, LoadingOnDemandAndUnloadingMarkTheClipModified)
{
    AudioClip* lazy = MakeClip(m_First, false);
    lazy->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(lazy->RequestLoad());
    EXPECT_EQ(lazy->GetLoadState(), SoundHandle::kLoadStateReady);
    EXPECT_EQ(m_Sounds->ModifiedClipCount(), 1u);
    // The clip is already loaded, so asking again succeeds without counting it twice.
    EXPECT_TRUE(lazy->RequestLoad());
    EXPECT_EQ(m_Sounds->ModifiedClipCount(), 1u);
    EXPECT_TRUE(lazy->RequestUnload());
    EXPECT_EQ(lazy->GetLoadState(), 0);
    // Unloading a clip that is not preloaded brings it back to where it started, so it leaves the
    // modified set. The preloaded clip below goes the other way: unloading is what adds it.
    EXPECT_EQ(m_Sounds->ModifiedClipCount(), 0u);

    AudioClip* preloaded = MakeClip(m_Second, true);
    preloaded->SetLoadInBackground(true);
    // Held loads keep the background open from finishing, which makes the state in between
    // visible.
    kittest::HoldLoads(m_System, true);
    preloaded->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(preloaded->GetLoadState(), SoundHandle::kLoadStateOpeningContainer);
    {
        orvan::test::LogCapture log;
        kittest::HoldLoads(m_System, false);
        EXPECT_TRUE(preloaded->RequestUnload());
        EXPECT_EQ(log.Count(), 1u);
        // rfind with position 0 tests for a prefix, so the rest of the message may change freely.
        EXPECT_EQ(log.Entries()[0].message.rfind("Dynamically unloading a sound that hasn't finished loading yet.", 0), 0u);
        EXPECT_EQ(log.Entries()[0].instanceID, preloaded->GetInstanceID());
    }
    EXPECT_EQ(preloaded->GetLoadState(), 0);
    EXPECT_EQ(m_Sounds->ModifiedClipCount(), 1u);
    // Without background loading the reload has finished when it returns, so the unload that
    // follows has nothing to warn about.
    preloaded->SetLoadInBackground(false);
    EXPECT_TRUE(preloaded->ReloadSound());
    orvan::test::LogCapture quiet;
    EXPECT_TRUE(preloaded->RequestUnload());
    EXPECT_EQ(quiet.Count(), 0u);
}

TEST_F(AudioClipLoading, AChannelWithAStartTimeIsScheduledWithBothHalves)
{
    AudioClip* clip = MakeClip(m_First, true);
    SoundChannel now = clip->CreateChannel(true, 0);
    ASSERT_FALSE(now.IsNull());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateReady);
    // Starting both halves at 9 shows that the zeros read below were written by getDelay and not
    // left over.
    unsigned int hi = 9, lo = 9;
    now->getDelay(kit::DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(hi, 0u);
    EXPECT_EQ(lo, 0u);
    // The 64-bit start time is split into 32-bit halves: 0x100000002 becomes high 1 and low 2.
    // Losing the high half would start the voice far too early.
    SoundChannel later = clip->CreateChannel(true, 0x100000002ull);
    ASSERT_FALSE(later.IsNull());
    later->getDelay(kit::DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(hi, 1u);
    EXPECT_EQ(lo, 2u);
    unsigned int kitHi = 0, kitLo = 0;
    // Reads the kit's own channel too, since the wrapper could remember the delay without passing
    // it on.
    later->GetFMODChannel()->getDelay(kit::DELAYTYPE_DSPCLOCK_START, &kitHi, &kitLo);
    EXPECT_EQ(kitHi, 1u);
    EXPECT_EQ(kitLo, 2u);

    // A running manager is not enough: a clip with an empty resource has nothing to open and gives
    // a null channel.
    AudioClip* empty = MakeClip(StreamedResource{}, true);
    EXPECT_TRUE(empty->CreateChannel(true, 0).IsNull());
}

TEST_F(AudioClipLoading, AStreamedClipLetsGoOfItsStreamWhenItsVoiceEnds)
{
    AudioClip* clip = MakeClip(m_First, true, SampleClip::kStreaming);
    // MakeClip's 0.1 seconds would be treated as a short clip, which gets no exclusive stream, as
    // the mode table shows for 0.3 seconds.
    clip->SetLength(1.0f);
    SoundChannel channel = clip->CreateChannel(true, 0);
    ASSERT_FALSE(channel.IsNull());
    EXPECT_FALSE(clip->GetSoundHandle().IsNull());
    channel->Stop();
    // The handle is empty as soon as the voice stops, before any manager update. The update below
    // then clears the sound from the disposed count as well.
    EXPECT_TRUE(clip->GetSoundHandle().IsNull());
    m_Sounds->Update();
    EXPECT_EQ(m_Sounds->LoadedCount() + m_Sounds->DisposedCount(), 0u);
}

TEST_F(AudioClipLoading, DestroyingAClipReleasesItsSound)
{
    // Created outside m_Clips because the test deletes the clip itself. Preload is left unset, and
    // the loaded count of 1 shows that a new clip preloads by default.
    AudioClip* clip = CreateObject<AudioClip>(kMemResource);
    clip->SetResource(m_First);
    clip->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(m_Sounds->LoadedCount(), 1u);
    // A second handle does not keep the sound alive; it turns null once the clip's destruction
    // releases the sound.
    SoundHandle kept = clip->GetSoundHandle();
    DeleteObject(clip);
    EXPECT_TRUE(kept.IsNull());
    EXPECT_EQ(m_Sounds->LoadedCount(), 0u);
}
}

namespace
{
TEST_F(AudioClipLoading, ACueScheduledOnTheKitClockPlaysItsExactSamplesThenSilence)
{
    AudioClip* clip = MakeClip(m_First, true);
    clip->AwakeAfterLoad(kDefaultAwakeFromLoad);
    unsigned int hi = 0, lo = 0;
    ASSERT_EQ(m_System->getDSPClock(&hi, &lo), kit::OK);
    // The clock arrives as two 32-bit halves. Widening the high one before the shift keeps its
    // bits. No block is mixed between this reading and MixBlocks, so the voice starts exactly
    // kLead frames into the output.
    const uint64_t now = (uint64_t(hi) << 32) | lo;
    constexpr uint64_t kLead = 300;
    SoundChannel channel = clip->CreateChannel(true, now + kLead);
    ASSERT_FALSE(channel.IsNull());
    // Clip modes loop; the player of a cue turns that off on its voice.
    channel->SetLoop(false);
    channel->m_SourceVolume = 0.5f;
    channel->UpdateVolume();
    channel->m_Paused = false;
    channel->UpdatePauseState();

    constexpr uint32_t kFrames = 4800;    // the fixture's first cue
    std::vector<float> out;
    ASSERT_EQ(kittest::MixBlocks(m_System, 40, &out), kit::OK);
    // The output interleaves left and right, so its size is halved to count frames. At least 300 +
    // 4800 + 256 = 5356 are needed to see some silence after the cue.
    ASSERT_GE(out.size() / 2, kLead + kFrames + 256);
    // A centred mono voice reaches each side at the equal-power gain.
    const float gain = std::sqrt(0.5f);
    for (size_t frame = 0; frame < out.size() / 2; ++frame)
    {
        float expected = 0.0f;
        if (frame >= kLead && frame < kLead + kFrames)
        {
            // The cue is a ramp from 0 to 9900 that repeats every 100 frames. Output frame 342 is
            // cue frame 42, so its sample is 4200 and the expected value 4200 / 32768 * 0.5 *
            // 0.7071, about 0.0453. Frames 299 and 5100 lie just outside the cue and must be
            // silent.
            const int16_t sample = static_cast<int16_t>(((frame - kLead) % 100) * 100);
            expected = static_cast<float>(sample) / 32768.0f * 0.5f * gain;
        }
        ASSERT_NEAR(out[frame * 2], expected, 1e-6f) << frame;
        ASSERT_NEAR(out[frame * 2 + 1], expected, 1e-6f) << frame;
    }
}
}

namespace
{
// The two clips are modified in opposite directions, one loaded on demand and one unloaded, so
// restoring has to handle both.
TEST_F(AudioClipLoading, LeavingPlayModeRestoresEveryModifiedClip)
{
    AudioClip* lazy = MakeClip(m_First, false);
    AudioClip* preloaded = MakeClip(m_Second, true);
    preloaded->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(lazy->RequestLoad());
    ASSERT_TRUE(preloaded->RequestUnload());
    EXPECT_EQ(m_Sounds->ModifiedClipCount(), 2u);
    // The sound manager hears the end of play mode and the domain unload through the engine-wide lists.
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    ASSERT_TRUE(callbacks.exitPlayMode.Contains(&SoundManager::OnExitPlayModeStatic));
    ASSERT_TRUE(callbacks.domainUnloading.Contains(&SoundManager::OnBeforeDomainUnloadStatic));
    callbacks.exitPlayMode.Invoke();
    EXPECT_EQ(m_Sounds->ModifiedClipCount(), 0u);
    EXPECT_EQ(lazy->GetLoadState(), 0);
    // Made at run time, the preloaded clip has no file to be read from again.
    EXPECT_EQ(preloaded->GetLoadState(), 0);
    callbacks.domainUnloading.Invoke();
    // Shut down, the manager leaves both lists.
    m_Manager->ShutdownSoundSystem();
    // Once off the lists, a later broadcast can no longer reach a manager that has shut down.
    EXPECT_FALSE(callbacks.exitPlayMode.Contains(&SoundManager::OnExitPlayModeStatic));
    EXPECT_FALSE(callbacks.domainUnloading.Contains(&SoundManager::OnBeforeDomainUnloadStatic));
}
}
