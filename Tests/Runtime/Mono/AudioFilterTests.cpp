// Script components with "OnAudioFilterRead" as audio filters: their kit units, the block's road through the one
// shared managed array, the cases where the script's output is not taken, release, and the units across a restart
// of the sound system; and a filter played alone by a source without a clip.
#ifndef GC_THREADS
#define GC_THREADS
#endif
#include <gc/gc.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/IAudio.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Tests/Runtime/Mono/AudioFilterScripts.h"
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace kit = audiokit;
namespace filters = AudioFilterScripts;

// Scripts on the audio manager of the kit's manual output, with the audio module in place.
class AudioFilterTest : public ScriptLoopTest
{
protected:
    // Brings up the script runtime first, then the audio module, then the manager. The manual
    // output has to be chosen before the manager awakes, since that is when the sound system the
    // last assertion asks for must come up.
    void SetUp() override
    {
        ScriptLoopTest::SetUp();
        filters::Calls().clear();
        // The module may already exist; ownsModule notes whether this fixture made it, so that
        // TearDown destroys only its own.
        if (GetAudioModule() == nullptr)
        {
            CreateAudioModuleInterface();
            ownsModule = true;
        }
        SetBatchMode(true);
        kit::SetAutoDetectOutput(kit::OUTPUTTYPE_MANUAL, nullptr);
        audio = CreateObject<AudioManager>(kMemResource);
        audio->Reset();
        SetGlobalManager(kAudioManagerIndex, audio);
        audio->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(audio->GetFMODSystem(), nullptr);
    }
    // Ends the script side while the sound system still exists, then shuts that down. The manager
    // leaves its global slot before it is deleted, so the slot never holds a dead pointer, and the
    // output setting and batch mode go back for later tests.
    void TearDown() override
    {
        ScriptLoopTest::TearDown();
        audio->ShutdownSoundSystem();
        SetGlobalManager(kAudioManagerIndex, nullptr);
        DeleteObject(audio);
        kit::SetAutoDetectOutput(kit::OUTPUTTYPE_AUTODETECT, nullptr);
        SetBatchMode(false);
        if (ownsModule)
            DestroyAudioModuleInterface();
    }

    // Puts each script on a new object of its own, so filters made by separate calls don't share a
    // game object.
    MonoBehaviour& Filter(const zorbel::Class& klass)
    {
        GameObject* object = MakeGameObject("Filtered");
        return *AddScript(*object, klass);
    }
    // Only looks the unit up and gives null when there is none. GetAudioFilterUnit, in contrast,
    // makes one, which would hide a release.
    static kit::DSP* Unit(MonoBehaviour& behaviour) { return behaviour.GetExistingAudioFilterUnit(); }
    static bool Bypassed(kit::DSP* dsp)
    {
        bool bypass = false;
        EXPECT_EQ(dsp->getBypass(&bypass), kit::OK);
        return bypass;
    }
    // One block through the unit's read, as the kit's mixer calls it.
    static kit::Result Read(kit::DSP* dsp, std::vector<float>& in, std::vector<float>& out, unsigned int frames, int channels)
    {
        // The callback is handed the unit through the state's instance and the same channel count
        // for input and output. Both vectors must hold at least frames * channels samples, since
        // only raw pointers go in.
        kit::DSPState state{};
        state.instance = dsp;
        return AudioCustomFilter::ReadCallback(&state, in.data(), out.data(), frames, channels, channels);
    }
    // Gives every sample its own index as value, so a shifted or partly copied block shows.
    // Halving such small whole numbers is exact in a float, which is why the tests can compare
    // with ==.
    static std::vector<float> Ramp(size_t samples)
    {
        std::vector<float> values(samples);
        for (size_t i = 0; i < samples; ++i)
            values[i] = static_cast<float>(i);
        return values;
    }

    AudioManager* audio = nullptr;
    bool ownsModule = false;
};

TEST_F(AudioFilterTest, AnEnabledScriptGetsAnActiveUnitAndEveryBlockPassesTheOneSharedArray)
{
    MonoBehaviour& script = Filter(filters::HalvingFilter::StaticClass());
    kit::DSP* dsp = Unit(script);
    ASSERT_NE(dsp, nullptr);
    EXPECT_FALSE(Bypassed(dsp));
    // 512 frames of 2 channels make 1024 samples, 256 of 1 make 256. The smaller block comes
    // second, so a length left over from the first would show.
    const struct
    {
        unsigned int frames;
        int channels;
    } blocks[] = {{512, 2}, {256, 1}};
    for (const auto& block : blocks)
    {
        std::vector<float> in = Ramp(block.frames * unsigned(block.channels));
        // Prefilled with -1, which no halved ramp value equals, so a sample that was never written
        // fails.
        std::vector<float> out(in.size(), -1.0f);
        ASSERT_EQ(Read(dsp, in, out, block.frames, block.channels), kit::OK);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(out[i], in[i] * 0.5f) << block.frames << " " << i;
    }
    ASSERT_EQ(filters::Calls().size(), 2u);
    EXPECT_EQ(filters::Calls()[0].length, 1024);
    EXPECT_EQ(filters::Calls()[0].channels, 2);
    EXPECT_EQ(filters::Calls()[1].length, 256);
    EXPECT_EQ(filters::Calls()[1].channels, 1);
    // The same array object served both blocks although its reported length went from 1024 to 256:
    // a shorter block changes the length and not the array.
    EXPECT_EQ(filters::Calls()[0].array, filters::Calls()[1].array);
}

TEST_F(AudioFilterTest, TheScriptsOutputIsNotTakenWhenDisabledThrowingOrReleased)
{
    // 64 frames of 2 channels, all -1. An output still equal to this after a read was neither
    // filtered nor filled from the input.
    const auto sentinel = [] { return std::vector<float>(64 * 2, -1.0f); };
    {
        MonoBehaviour& script = Filter(filters::HalvingFilter::StaticClass());
        kit::DSP* dsp = Unit(script);
        script.SetEnabled(false);
        EXPECT_TRUE(Bypassed(dsp));
        std::vector<float> in = Ramp(128), out = sentinel();
        // The read still answers OK, since a refused script is not an error for the mixer; the
        // output buffer is simply left as it was.
        EXPECT_EQ(Read(dsp, in, out, 64, 2), kit::OK);
        EXPECT_EQ(out, sentinel());
        EXPECT_TRUE(filters::Calls().empty());
    }
    {
        MonoBehaviour& script = Filter(filters::ThrowingFilter::StaticClass());
        kit::DSP* dsp = Unit(script);
        orvan::test::LogCapture log;
        // Two blocks give two log entries: an exception is reported each time, unlike the
        // oversized block further down, which is reported once.
        for (int block = 0; block < 2; ++block)
        {
            std::vector<float> in = Ramp(128), out = sentinel();
            EXPECT_EQ(Read(dsp, in, out, 64, 2), kit::OK);
            EXPECT_EQ(out, sentinel());
        }
        ASSERT_EQ(log.Count(), 2u);
        EXPECT_NE(log.Entries()[0].message.find("the filter failed"), std::string::npos);
        EXPECT_EQ(log.Entries()[0].instanceID, script.GetInstanceID());
    }
    {
        MonoBehaviour& script = Filter(filters::HalvingFilter::StaticClass());
        kit::DSP* dsp = Unit(script);
        ASSERT_NE(dsp, nullptr);
        // The pointer in dsp is not used after this line; the lookup below goes through the script
        // again.
        script.GetAudioCustomFilter()->Release();
        EXPECT_EQ(Unit(script), nullptr);
        // Holds over all three cases: the disabled script isn't called, the throwing one keeps no
        // record, and no block is read here.
        EXPECT_TRUE(filters::Calls().empty());
        // Asked again, the filter makes a new unit, bypassed until its component is enabled again.
        kit::DSP* again = script.GetAudioFilterUnit();
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(Bypassed(again));
    }
}

TEST_F(AudioFilterTest, ABlockLargerThanTheSharedArrayPassesUnfilteredAndIsReportedOnce)
{
    MonoBehaviour& script = Filter(filters::HalvingFilter::StaticClass());
    kit::DSP* dsp = Unit(script);
    unsigned int length = 0;
    int count = 0;
    ASSERT_EQ(audio->GetFMODSystem()->getDSPBufferSize(&length, &count), kit::OK);
    // Twice the largest block the kit reported, at its largest channel count.
    const unsigned int frames = length * 2;
    orvan::test::LogCapture log;
    for (int block = 0; block < 2; ++block)
    {
        std::vector<float> in = Ramp(size_t(frames) * 8), out(in.size(), -1.0f);
        EXPECT_EQ(Read(dsp, in, out, frames, 8), kit::OK);
        // The input is copied through here, whereas a disabled or throwing script leaves the
        // output untouched.
        EXPECT_EQ(out, in);
    }
    EXPECT_TRUE(filters::Calls().empty());
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(AudioFilterTest, TheReadRunsOnAnotherThreadAfterAttachingIt)
{
    MonoBehaviour& script = Filter(filters::HalvingFilter::StaticClass());
    kit::DSP* dsp = Unit(script);
    std::vector<float> in = Ramp(256 * 2), out(in.size(), -1.0f);
    // Starts as an error, so the test can't pass if the thread never stores the read's result.
    kit::Result result = kit::ERR_INTERNAL;
    // The thread does nothing to make itself known to the managed runtime, so the read has to do
    // that before it runs the script. The join comes before the result, the output and the calls
    // are looked at, so there is no race on them.
    std::thread mixer([&] { result = Read(dsp, in, out, 256, 2); });
    mixer.join();
    EXPECT_EQ(result, kit::OK);
    ASSERT_EQ(filters::Calls().size(), 1u);
    // The last of the 512 samples: 511 becomes 255.5, so the whole block was processed.
    EXPECT_EQ(out[511], in[511] * 0.5f);
}

TEST_F(AudioFilterTest, AHundredReadsAllocateNothing)
{
    MonoBehaviour& script = Filter(filters::QuietHalvingFilter::StaticClass());
    kit::DSP* dsp = Unit(script);
    std::vector<float> in = Ramp(1024 * 2), out(in.size());
    // One read before counting starts, so whatever is set up on the first pass is not charged to
    // the hundred that follow. Both buffers are also made beforehand.
    Read(dsp, in, out, 1024, 2);
    // The collector's total counts bytes ever allocated and doesn't fall on a collection, so
    // garbage freed in between would still show.
    const size_t managedBefore = GC_get_total_bytes();
    orvan::test::AllocationCounter counter;
    for (int block = 0; block < 100; ++block)
        Read(dsp, in, out, 1024, 2);
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(GC_get_total_bytes(), managedBefore);
}

TEST_F(AudioFilterTest, ShutdownReleasesEveryUnitAndARestartRestoresItsBypass)
{
    MonoBehaviour& enabled = Filter(filters::HalvingFilter::StaticClass());
    MonoBehaviour& disabled = Filter(filters::HalvingFilter::StaticClass());
    // Disabled before the restart, so the restart itself has to carry the bypass over to the new
    // unit.
    disabled.SetEnabled(false);
    ASSERT_NE(Unit(enabled), nullptr);
    audio->RestartSoundSystem();
    // The units are looked up anew after the restart; a pointer taken before it may no longer be
    // valid.
    ASSERT_NE(Unit(enabled), nullptr);
    ASSERT_NE(Unit(disabled), nullptr);
    EXPECT_FALSE(Bypassed(Unit(enabled)));
    EXPECT_TRUE(Bypassed(Unit(disabled)));
    // The restarted units still reach the script.
    std::vector<float> in = Ramp(64 * 2), out(in.size());
    EXPECT_EQ(Read(Unit(enabled), in, out, 64, 2), kit::OK);
    EXPECT_EQ(filters::Calls().size(), 1u);
    // The scripts live on here without units. TearDown shuts the system down again, so a second
    // shutdown has to be harmless.
    audio->ShutdownSoundSystem();
    EXPECT_EQ(Unit(enabled), nullptr);
    EXPECT_EQ(Unit(disabled), nullptr);
}

// Without a clip the source plays its object's first filter alone: what the script writes is the sound, at the
// output rate, panned by the kit's centre gains. Releasing the filter stops the source.
TEST_F(AudioFilterTest, ASourceWithoutAClipPlaysItsFirstFilterAloneUntilTheFilterIsReleased)
{
    GameObject* object = MakeGameObject("Alone");
    // The order of adding decides which filter the source plays: the quarter filter is first, the
    // halving one second.
    MonoBehaviour& first = *AddScript(*object, filters::QuarterFilter::StaticClass());
    MonoBehaviour& second = *AddScript(*object, filters::HalvingFilter::StaticClass());
    auto* source = static_cast<AudioSource*>(
        AddComponentInternal(*object, AudioSource::GetClassTypeStatic(), nullptr, nullptr, nullptr));
    ASSERT_NE(source, nullptr);
    // A 2D source.
    AnimationCurve& blend = source->GetSpatialBlendCurve();
    // Replaces whatever keys the curve had with a single one of value 0, so the blend is 0 at
    // every distance. The curve's cache is invalidated after the edit, so that no value from the
    // old keys is used.
    blend.RemoveKeys(0, blend.GetKeyCount());
    blend.AddKey(AnimationCurve::KeyframeType(0.0f, 0.0f));
    blend.InvalidateCache();
    // Played on awake: without a listener the play waits for the manager's next update, which files the start for
    // the update after it.
    audio->Update();
    EXPECT_EQ(source->GetPlayingFilter(), first.GetAudioCustomFilter());
    EXPECT_EQ(first.GetAudioCustomFilter()->playingSource, source);
    ASSERT_NE(source->GetMainChannel().Get(), nullptr);
    audio->Update();
    std::vector<float> mixed;
    ASSERT_EQ(audiokit::testing::MixBlocks(audio->GetFMODSystem(), 2, &mixed), kit::OK);
    // The second filter processes the wet group: the sound it hears is the first one's.
    ASSERT_FALSE(mixed.empty());
    // The first filter writes 0.25 and the second halves it, giving 0.125, which leaves the
    // panning a factor of one. The value is exact in a float.
    for (size_t i = 0; i < mixed.size(); ++i)
        ASSERT_EQ(mixed[i], 0.125f) << i;
    EXPECT_TRUE(source->IsPlaying());
    // The source must stop within the release itself: no manager update runs before the checks.
    // The second filter keeps its unit.
    first.GetAudioCustomFilter()->Release();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->GetPlayingFilter(), nullptr);
    EXPECT_NE(Unit(second), nullptr);
}
}
