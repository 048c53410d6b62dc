/*
 * Drives sample providers directly, with no kit system: a test registers one, holds it by
 * reference, queues frames, consumes blocks and compares samples, counts and log messages.
 * Queueing counts in frames, while consuming takes a size in samples and returns frames. Most
 * expected values follow from one rule: data after a dry spell comes behind 64 silent frames and a
 * 64-frame fade-in, and the last 64 frames before running dry fade out. The ID counter is shared
 * by the whole process, so the test that moves it must leave it at fresh values.
 */
#include "Modules/Audio/Public/AudioSampleProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
constexpr uint16_t kStereo = 2;

// A registered provider held for the test.
struct HeldProvider
{
    // Channels and rate must both be non-zero, otherwise registration returns 0 and ref stays
    // null. The check is an EXPECT because gtest's ASSERT macros cannot be used in a constructor.
    HeldProvider(uint16_t channels, uint32_t rate)
    {
        const uint32_t id = RegisterAudioSampleProvider(channels, rate);
        EXPECT_TRUE(AcquireAudioSampleProvider(id, ref));
    }
    AudioSampleProvider& operator*() { return *ref.Get(); }
    AudioSampleProvider* operator->() { return ref.Get(); }
    AudioSampleProviderRef ref;
};

// Frames whose every sample is 1, so the output shows the gains applied.
std::vector<float> Ones(uint32_t frames, uint16_t channels = kStereo)
{
    return std::vector<float>(size_t(frames) * channels, 1.0f);
}

// A first block of 128 frames (64 of silence, 64 fading in) leaves the provider sounding with 1000 frames queued.
void StartSounding(AudioSampleProvider& provider)
{
    std::vector<float> block(128 * kStereo);
    // The silent frames take nothing from the ring, so the 128-frame block uses only 64 queued
    // frames and 1064 - 64 = 1000 remain.
    provider.QueueSampleFrames(Ones(1064).data(), 1064);
    ASSERT_EQ(provider.ConsumeSampleFrames(block.data(), block.size()), 128u);
    ASSERT_EQ(provider.QueuedSamples(), 1000u * kStereo);
}

class AudioSampleProviderTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
};

TEST_F(AudioSampleProviderTest, IdsCountUpFromOneAndSkipZeroWhenTheCounterWraps)
{
    SetAudioSampleProviderIdCounterForTests(0);
    EXPECT_EQ(RegisterAudioSampleProvider(1, 8000), 1u);
    EXPECT_EQ(RegisterAudioSampleProvider(1, 8000), 2u);
    // One step reaches UINT32_MAX. The step after it would give 0, which means no provider, so it
    // moves on to 1.
    SetAudioSampleProviderIdCounterForTests(UINT32_MAX - 1);
    EXPECT_EQ(RegisterAudioSampleProvider(1, 8000), UINT32_MAX);
    // The next ID wraps to 1, which is taken: the registry keeps the first provider of an ID.
    AudioSampleProviderRef first;
    ASSERT_TRUE(AcquireAudioSampleProvider(1, first));
    AudioSampleProvider* kept = first.Get();
    // The call still returns 1 although that ID is taken, and acquiring it again must give the
    // first provider.
    EXPECT_EQ(RegisterAudioSampleProvider(1, 8000), 1u);
    AudioSampleProviderRef again;
    ASSERT_TRUE(AcquireAudioSampleProvider(1, again));
    EXPECT_EQ(again.Get(), kept);
    AudioSampleProviderRef none;
    EXPECT_FALSE(AcquireAudioSampleProvider(0, none));
    EXPECT_EQ(none.Get(), nullptr);
    // The other tests get fresh IDs.
    SetAudioSampleProviderIdCounterForTests(1u << 20);
}

TEST_F(AudioSampleProviderTest, ARegisteredProviderAndItsRegistryEntryAreAllAudioMemory)
{
    orvan::test::AllocationCounter counter;
    ASSERT_NE(RegisterAudioSampleProvider(2, 8000), 0u);
    // The provider, its one-second ring and the registry's node.
    EXPECT_EQ(counter.Allocations(kMemAudio), 3);
    // The total equals the audio count, so nothing was allocated under another label.
    EXPECT_EQ(counter.Allocations(), 3);
}

TEST_F(AudioSampleProviderTest, FramesPassBetweenAProducerAndAConsumerThreadExactlyAcrossManyWraps)
{
    // A ring of 1,000 frames and blocks that do not divide it, so the two sides meet at every offset.
    HeldProvider provider(kStereo, 1000);
    constexpr uint32_t kTotalFrames = 40000, kQueueFrames = 37, kConsumeFrames = 50;
    std::atomic<bool> produced{false};
    std::thread producer([&] {
        std::vector<float> block(size_t(kQueueFrames) * kStereo);
        // Whole blocks are queued until the total is reached: 1082 blocks of 37 make 40034 frames,
        // slightly more than kTotalFrames.
        for (uint32_t frame = 0; frame < kTotalFrames; frame += kQueueFrames)
        {
            // Each sample's value is its own position in the stream. The largest is 80067, far
            // below 2^24, so a float holds every one exactly.
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<float>(size_t(frame) * kStereo + i);
            // Waits for room for a whole block. Only this thread adds samples, so the room cannot
            // shrink before the queue call and no overflow occurs.
            while (provider->QueuedSamples() + block.size() > 1000 * kStereo)
                std::this_thread::yield();
            EXPECT_EQ(provider->QueueSampleFrames(block.data(), kQueueFrames), kQueueFrames);
        }
        produced = true;
    });
    // A consumer that stops when the producer is done and too little is left, so a lost frame fails instead of hanging.
    const auto waitFor = [&](size_t samples) {
        while (provider->QueuedSamples() < samples && !produced)
            std::this_thread::yield();
        // Asked again because the last block may arrive between the loop's size check and its
        // reading of produced.
        return provider->QueuedSamples() >= samples;
    };
    // The first block is 64 frames of silence and 64 fading in; from then on the ring never runs dry, so every
    // sample comes out as it went in.
    std::vector<float> block(128 * kStereo);
    // The first block takes 64 frames from the ring; waiting for 65 keeps it from running dry,
    // which would start a fade-out.
    if (!waitFor(65 * kStereo))
    {
        // A std::thread must be joined before it is destroyed, or the program terminates. The wait
        // fails only once produced is set, so the join cannot hang on a full ring.
        producer.join();
        FAIL() << "the producer queued too little";
    }
    EXPECT_EQ(provider->ConsumeSampleFrames(block.data(), block.size()), 128u);
    // The 64 fading frames were altered by their gains and are not compared, so checking starts at
    // sample 128.
    size_t expected = 64 * kStereo;
    bool exact = true;
    block.resize(size_t(kConsumeFrames) * kStereo);
    // The bound is 1081 * 37 = 39997 frames, less than what is queued. From 128 in steps of 100
    // samples, the last block ends at 79928.
    while (expected + (kConsumeFrames + 1) * kStereo <= size_t(kTotalFrames / kQueueFrames * kQueueFrames) * kStereo)
    {
        if (!waitFor((kConsumeFrames + 1) * kStereo))
            break;
        EXPECT_EQ(provider->ConsumeSampleFrames(block.data(), block.size()), kConsumeFrames);
        // After a mismatch the short circuit stops expected from advancing. The loop then ends
        // through waitFor, once the producer is done and the ring holds too little.
        for (float sample : block)
            exact = exact && sample == static_cast<float>(expected++);
    }
    // After a full run at most 70 frames are still to come, which fit in the ring, so the producer
    // finishes without a consumer.
    producer.join();
    EXPECT_TRUE(exact);
    // Guards against an early break, which would leave exact true after comparing too little.
    EXPECT_GT(expected, size_t(39000) * kStereo);
}

TEST_F(AudioSampleProviderTest, AProviderWithoutChannelsOrRateIsRefused)
{
    for (const auto& [channels, rate] : {std::pair<uint16_t, uint32_t>{0, 48000}, {2, 0}})
    {
        // A fresh capture per case, so each refusal must log exactly once by itself.
        orvan::test::LogCapture log;
        EXPECT_EQ(RegisterAudioSampleProvider(channels, rate), 0u) << channels << " " << rate;
        EXPECT_EQ(log.Count(), 1u);
    }
}

TEST_F(AudioSampleProviderTest, QueueingMoreThanOneSecondDropsTheRestAndReportsIt)
{
    HeldProvider provider(kStereo, 1000);
    orvan::test::LogCapture log;
    // The ring holds one second, 1000 frames at this rate, so 1500 offered frames leave 500 over.
    EXPECT_EQ(provider->QueueSampleFrames(Ones(1500).data(), 1500), 1000u);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "AudioSampleProvider buffer overflow. 500 sample frames discarded.");
    EXPECT_EQ(provider->QueuedSamples(), 2000u);
    // Nothing fits now; the whole offer is reported.
    EXPECT_EQ(provider->QueueSampleFrames(Ones(10).data(), 10), 0u);
    EXPECT_EQ(log.Entries().back().message, "AudioSampleProvider buffer overflow. 10 sample frames discarded.");
    EXPECT_EQ(provider->QueueSampleFrames(nullptr, 10), 0u);
}

TEST_F(AudioSampleProviderTest, AnEmptyProviderPadsWithSilenceOnlyWhenAskedTo)
{
    HeldProvider provider(kStereo, 48000);
    // The 7 is neither silence nor a queued value, so it shows which samples were left unwritten.
    std::vector<float> block(256 * kStereo, 7.0f);
    EXPECT_EQ(provider->ConsumeSampleFrames(block.data(), block.size()), 0u);
    EXPECT_EQ(block, std::vector<float>(block.size(), 7.0f));
    provider->SetSilencePadding(true);
    // Padding counts as delivered: the return value is the full block although nothing was queued.
    EXPECT_EQ(provider->ConsumeSampleFrames(block.data(), block.size()), 256u);
    EXPECT_EQ(block, std::vector<float>(block.size(), 0.0f));
}

TEST_F(AudioSampleProviderTest, DataAfterRunningDryComesBehindSilenceAndFadesIn)
{
    HeldProvider provider(kStereo, 48000);
    provider->SetSilencePadding(true);
    provider->QueueSampleFrames(Ones(1000).data(), 1000);
    std::vector<float> block(512 * kStereo, 7.0f);
    ASSERT_EQ(provider->ConsumeSampleFrames(block.data(), block.size()), 512u);
    for (uint32_t frame = 0; frame < 512; ++frame)
    {
        float expected = 0.0f;
        if (frame >= 64 && frame < 128)
            expected = SampleProviderFadeInGain(frame - 64, 64);
        else if (frame >= 128)
            expected = 1.0f;
        ASSERT_EQ(block[frame * 2], expected) << frame;
        ASSERT_EQ(block[frame * 2 + 1], expected) << frame;
    }
    // The fades end exactly on 1 and 0, so the join with full level or silence has no step.
    EXPECT_EQ(SampleProviderFadeInGain(63, 64), 1.0f);
    EXPECT_EQ(SampleProviderFadeOutGain(63, 64), 0.0f);
    // The first fading frame is already above zero: its angle is pi / 64, not 0.
    EXPECT_NEAR(SampleProviderFadeInGain(0, 64), 0.5f - 0.5f * std::cos(0.049087387f), 1e-7f);
}

TEST_F(AudioSampleProviderTest, RunningDryFadesTheLastFramesOutAndPadsTheRest)
{
    HeldProvider provider(kStereo, 48000);
    provider->SetSilencePadding(true);
    StartSounding(*provider);
    // A block of 1024 frames drains the 1000 queued.
    std::vector<float> block(1024 * kStereo, 7.0f);
    ASSERT_EQ(provider->ConsumeSampleFrames(block.data(), block.size()), 1024u);
    for (uint32_t frame = 0; frame < 1024; ++frame)
    {
        // The fade covers the last 64 queued frames, so it begins at 1000 - 64 = 936. The 24
        // frames after 1000 are padding.
        float expected = frame < 936 ? 1.0f : frame < 1000 ? SampleProviderFadeOutGain(frame - 936, 64) : 0.0f;
        ASSERT_EQ(block[frame * 2], expected) << frame;
    }
}

TEST_F(AudioSampleProviderTest, DiscardingWhileSoundingPlaysSixtyFourFadingFramesAndDropsTheRest)
{
    HeldProvider provider(kStereo, 48000);
    StartSounding(*provider);
    // The queued frames are still needed for the fade-out, so the next consume plays 64 of them
    // and drops the other 936.
    provider->DiscardQueuedSampleFrames();
    std::vector<float> block(512 * kStereo, 7.0f);
    // Without padding the block ends after the faded frames.
    ASSERT_EQ(provider->ConsumeSampleFrames(block.data(), block.size()), 64u);
    for (uint32_t frame = 0; frame < 64; ++frame)
        ASSERT_EQ(block[frame * 2], SampleProviderFadeOutGain(frame, 64)) << frame;
    EXPECT_EQ(block[64 * 2], 7.0f);
    EXPECT_EQ(provider->QueuedSamples(), 0u);
    // What comes afterwards fades in behind the silence pre-roll.
    provider->QueueSampleFrames(Ones(200).data(), 200);
    // The pre-roll counts as output even without padding: 64 silent frames and the 200 queued make
    // 264.
    ASSERT_EQ(provider->ConsumeSampleFrames(block.data(), block.size()), 64u + 200u);
    EXPECT_EQ(block[0], 0.0f);
    EXPECT_EQ(block[64 * 2], SampleProviderFadeInGain(0, 64));
    // Data frame 100 lies between the fade-in, which ends at 63, and the fade-out, which starts at
    // 200 - 64 = 136.
    EXPECT_EQ(block[(64 + 100) * 2], 1.0f);
    EXPECT_EQ(block[(64 + 199) * 2], SampleProviderFadeOutGain(63, 64));
}

TEST_F(AudioSampleProviderTest, WithConsumingOffAPaddedProviderIsSilentWhileItsRingFills)
{
    HeldProvider provider(kStereo, 1000);
    provider->SetSilencePadding(true);
    provider->SetConsumeEnabled(false);
    std::vector<float> block(100 * kStereo, 7.0f);
    orvan::test::LogCapture log;
    // Ten rounds of 100 frames fill the ring, as consuming takes nothing out. The eleventh finds
    // no room, hence a single message.
    for (int i = 0; i < 11; ++i)
    {
        provider->QueueSampleFrames(Ones(100).data(), 100);
        ASSERT_EQ(provider->ConsumeSampleFrames(block.data(), block.size()), 100u);
        ASSERT_EQ(block, std::vector<float>(block.size(), 0.0f));
    }
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "AudioSampleProvider buffer overflow. 100 sample frames discarded.");
}

// The fades and the pre-roll are 64 frames; a block shorter than that gets only what fits.
TEST_F(AudioSampleProviderTest, BlocksShorterThanAFadeAreNeverWrittenPast)
{
    const struct
    {
        const char* name;
        bool discard;
    } cases[] = {{"pre-roll", false}, {"discard", true}};
    // Both cases reach a 64-frame stretch, silence or fade-out, with a block of only 43 frames.
    for (const auto& c : cases)
    {
        HeldProvider provider(kStereo, 48000);
        provider->SetSilencePadding(true);
        if (c.discard)
            StartSounding(*provider);
        else
            provider->QueueSampleFrames(Ones(1000).data(), 1000);
        if (c.discard)
            provider->DiscardQueuedSampleFrames();
        // Eight extra samples behind the 43 frames serve as a guard: any write past the requested
        // size changes a 9.
        std::vector<float> storage(43 * kStereo + 8, 9.0f);
        EXPECT_EQ(provider->ConsumeSampleFrames(storage.data(), 43 * kStereo), 43u) << c.name;
        for (size_t i = 43 * kStereo; i < storage.size(); ++i)
            ASSERT_EQ(storage[i], 9.0f) << c.name << " " << i;
    }
}
}

namespace
{
TEST_F(AudioSampleProviderTest, QueueingWithoutOverflowAndConsumingAllocateNothing)
{
    HeldProvider provider(kStereo, 48000);
    provider->SetSilencePadding(true);
    const std::vector<float> frames = Ones(256);
    std::vector<float> block(256 * kStereo);
    // One round runs before the counter exists, so memory taken on first use would not be counted.
    provider->QueueSampleFrames(frames.data(), 256);
    provider->ConsumeSampleFrames(block.data(), block.size());
    orvan::test::AllocationCounter counter;
    // Even if nothing were consumed, 101 * 256 = 25856 frames fit the ring of 48000, so no
    // overflow message can allocate.
    for (int i = 0; i < 100; ++i)
    {
        provider->QueueSampleFrames(frames.data(), 256);
        provider->ConsumeSampleFrames(block.data(), block.size());
        // Ten discards spread over the run bring the fade-out and the later pre-roll under the
        // same zero-allocation check.
        if (i % 10 == 0)
            provider->DiscardQueuedSampleFrames();
    }
    EXPECT_EQ(counter.Allocations(), 0);
}
}
