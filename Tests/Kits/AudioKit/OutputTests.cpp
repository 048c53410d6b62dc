#include <unistd.h>

#include <atomic>

#include "Tests/Kits/AudioKit/AudioKitFixture.h"

namespace audiokit::test
{
namespace
{
// The whole road: a test-made ramp, channel and group volumes, a start on the DSP clock, the manual
// WAV output, and the file read back by the test.
TEST(AudioKitOutput, RampPlaysIntoTheWaveFileExactly)
{
    orvan::test::TempFolder folder;
    constexpr size_t kFrames = 3000;
    std::vector<float> ramp(kFrames * 2);
    for (size_t i = 0; i < kFrames; ++i)
    {
        ramp[i * 2] = static_cast<float>(i) / 4096.0f;
        ramp[i * 2 + 1] = -static_cast<float>(i) / 8192.0f;
    }
    const auto clip = folder.WriteFile("ramp.wav", MakeWav(ramp, 2, 48000, Encoding::Float32));
    const auto output = folder / "mix.wav";
    constexpr int kBlocks = 10;
    constexpr unsigned int kLength = 512;
    constexpr uint64_t kStart = 1000;
    {
        ManualSystem kit(kLength, OUTPUTTYPE_WAVWRITER_MANUAL, output.string());
        Sound* sound = kit.Load(clip);
        ChannelGroup* group = nullptr;
        ASSERT_EQ(kit.system->createChannelGroup("sfx", &group), OK);
        ASSERT_EQ(group->setVolume(0.5f), OK);
        Channel* channel = nullptr;
        ASSERT_EQ(kit.system->playSound(CHANNEL_FREE, sound, true, &channel), OK);
        ASSERT_EQ(channel->setChannelGroup(group), OK);
        ASSERT_EQ(channel->setVolume(0.5f), OK);
        ASSERT_EQ(channel->setDelay(DELAYTYPE_DSPCLOCK_START, 0, static_cast<unsigned int>(kStart)), OK);
        ASSERT_EQ(channel->setPaused(false), OK);
        ASSERT_EQ(testing::MixBlocks(kit.system, kBlocks), OK);
        ASSERT_EQ(kit.system->close(), OK);
    }
    const WavFile wav = ReadWav(output);
    EXPECT_EQ(wav.formatTag, 3);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 48000);
    EXPECT_EQ(wav.bits, 32);
    ASSERT_EQ(wav.dataBytes, kBlocks * kLength * 8u);
    ASSERT_EQ(wav.samples.size(), kBlocks * kLength * 2u);
    // A stereo sound at pan 0 keeps both gains at exactly 1.
    const float panLeft = 1.0f;
    const float panRight = 1.0f;
    for (size_t frame = 0; frame < kBlocks * kLength; ++frame)
    {
        float left = 0.0f;
        float right = 0.0f;
        if (frame >= kStart && frame - kStart < kFrames)
        {
            left = 0.25f * ramp[(frame - kStart) * 2] * panLeft;
            right = 0.25f * ramp[(frame - kStart) * 2 + 1] * panRight;
        }
        ASSERT_EQ(wav.samples[frame * 2], left) << frame;
        ASSERT_EQ(wav.samples[frame * 2 + 1], right) << frame;
    }
}

TEST(AudioKitOutput, CaptureKeepsWhatWasMixedSinceTheMark)
{
    orvan::test::TempFolder folder;
    ManualSystem kit(64);
    Sound* sound = kit.Load(folder.WriteFile("dc.wav", MakeWav(Constant(4096, 2, 0.5f), 2, 48000, Encoding::Float32)));
    kit.Play(sound);
    kit.Mix(2);
    EXPECT_TRUE(testing::CapturedSinceMark(kit.system).empty());
    testing::MarkCapture(kit.system);
    const auto mixed = kit.Mix(3);
    EXPECT_EQ(testing::CapturedSinceMark(kit.system), mixed);
    testing::MarkCapture(kit.system);
    EXPECT_TRUE(testing::CapturedSinceMark(kit.system).empty());
}

struct FakeClock
{
    std::atomic<double> now{0.0};
    static double Read(void* context) { return static_cast<FakeClock*>(context)->now.load(); }
};

// The no-sound output mixes exactly the blocks the host clock says are due, and update returns
// once they are mixed: runs under a virtual clock repeat exactly.
TEST(AudioKitOutput, NoSoundMixesInLockStepWithTheClock)
{
    FakeClock clock;
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    testing::SetHostClock(system, FakeClock::Read, &clock, true);
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_NOSOUND), OK);
    ASSERT_EQ(system->init(32, INIT_NORMAL, nullptr), OK);
    unsigned int length = 0;
    ASSERT_EQ(system->getDSPBufferSize(&length, nullptr), OK);
    ASSERT_EQ(length, 1024u);
    auto clockNow = [&] {
        unsigned int hi = 0, lo = 0;
        system->getDSPClock(&hi, &lo);
        return uint64_t(hi) << 32 | lo;
    };
    // 48000 Hz at 30 frames a second is 1600 frames a frame: one or two 1024-frame blocks.
    const uint64_t expected[] = {1024, 3072, 4096, 6144, 7168};
    for (int frame = 1; frame <= 5; ++frame)
    {
        clock.now = frame / 30.0;
        ASSERT_EQ(system->update(), OK);
        EXPECT_EQ(clockNow(), expected[frame - 1]) << frame;
    }
    ASSERT_EQ(system->release(), OK);
}

TEST(AudioKitOutput, PacedWaveFileHasTheMixedBlocks)
{
    orvan::test::TempFolder folder;
    const auto output = folder / "paced.wav";
    FakeClock clock;
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    testing::SetHostClock(system, FakeClock::Read, &clock, true);
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_WAVWRITER), OK);
    ASSERT_EQ(system->setOutputFileName(output.c_str()), OK);
    ASSERT_EQ(system->setDSPBufferSize(256, 4), OK);
    ASSERT_EQ(system->init(32, INIT_NORMAL, nullptr), OK);
    clock.now = 0.1;    // 4800 frames: 18 whole blocks
    ASSERT_EQ(system->update(), OK);
    ASSERT_EQ(system->close(), OK);
    const WavFile wav = ReadWav(output);
    EXPECT_EQ(wav.formatTag, 3);
    EXPECT_EQ(wav.dataBytes, 18u * 256u * 8u);
    // Closed, the System takes a new configuration and opens again.
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_MANUAL), OK);
    ASSERT_EQ(system->init(32, INIT_NORMAL, nullptr), OK);
    ASSERT_EQ(testing::MixBlocks(system, 1), OK);
    ASSERT_EQ(system->release(), OK);
}

TEST(AudioKitOutput, RealTimeClockMixesOnItsOwn)
{
    FakeClock clock;
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    testing::SetHostClock(system, FakeClock::Read, &clock, false);
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_NOSOUND), OK);
    ASSERT_EQ(system->setDSPBufferSize(64, 4), OK);
    ASSERT_EQ(system->init(32, INIT_NORMAL, nullptr), OK);
    clock.now = 0.51;    // 382.5 blocks of 64 frames
    // No update: the mixer thread follows the clock by itself.
    for (int i = 0; i < 2000 && testing::BlocksMixed(system) < 382; ++i)
        usleep(1000);
    EXPECT_EQ(testing::BlocksMixed(system), 382u);
    ASSERT_EQ(system->release(), OK);
}

TEST(AudioKitOutput, AutoDetectOpensTheConfiguredOutputElseFails)
{
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_AUTODETECT), OK);
    EXPECT_EQ(system->init(32, INIT_NORMAL, nullptr), ERR_OUTPUT_INIT);
    SetAutoDetectOutput(OUTPUTTYPE_MANUAL, nullptr);
    EXPECT_EQ(system->init(32, INIT_NORMAL, nullptr), OK);
    OutputType output = OUTPUTTYPE_AUTODETECT;
    ASSERT_EQ(system->getOutput(&output), OK);
    EXPECT_EQ(output, OUTPUTTYPE_MANUAL);
    SetAutoDetectOutput(OUTPUTTYPE_AUTODETECT, nullptr);
    ASSERT_EQ(system->release(), OK);
}

// A stand-in for the host's sound device: what it was opened with and what it was given.
struct FakeDevice
{
    static inline bool opens = true;
    static inline int rate = 0, channels = 0, opened = 0, closed = 0;
    static inline uint64_t frames = 0;
    static bool Open(int r, int c)
    {
        rate = r;
        channels = c;
        opened += opens ? 1 : 0;
        return opens;
    }
    static void Play(const float*, unsigned int count) { frames += count; }
    static void Close() { ++closed; }
};

// The device output is paced like the no-sound one and hands the device every block it mixes;
// without a device, or with one that does not open, init fails and the device is left alone.
TEST(AudioKitOutput, HostDeviceOutputPlaysEachMixedBlockOrFailsToOpen)
{
    FakeClock clock;
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    testing::SetHostClock(system, FakeClock::Read, &clock, true);
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_HOSTDEVICE), OK);
    ASSERT_EQ(system->setDSPBufferSize(256, 4), OK);
    SetDeviceOutput({});
    EXPECT_EQ(system->init(32, INIT_NORMAL, nullptr), ERR_OUTPUT_INIT);

    SetDeviceOutput({FakeDevice::Open, FakeDevice::Play, FakeDevice::Close});
    FakeDevice::opens = false;
    EXPECT_EQ(system->init(32, INIT_NORMAL, nullptr), ERR_OUTPUT_INIT);
    EXPECT_EQ(FakeDevice::closed, 0) << "a device that did not open is not closed";

    FakeDevice::opens = true;
    ASSERT_EQ(system->init(32, INIT_NORMAL, nullptr), OK);
    EXPECT_EQ(FakeDevice::rate, 48000);
    EXPECT_EQ(FakeDevice::channels, 2);
    clock.now = 0.1;    // 4800 frames: 18 whole blocks
    ASSERT_EQ(system->update(), OK);
    EXPECT_EQ(FakeDevice::frames, 18u * 256u);
    ASSERT_EQ(system->release(), OK);
    EXPECT_EQ(FakeDevice::opened, 1);
    EXPECT_EQ(FakeDevice::closed, 1);
    SetDeviceOutput({});
}

TEST(AudioKitOutput, WaveOutputWithoutAFileFailsToOpen)
{
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_WAVWRITER_MANUAL), OK);
    EXPECT_EQ(system->init(32, INIT_NORMAL, nullptr), ERR_OUTPUT_INIT);
    ASSERT_EQ(system->setOutputFileName("/nonexistent-folder/x.wav"), OK);
    EXPECT_EQ(system->init(32, INIT_NORMAL, nullptr), ERR_OUTPUT_INIT);
    ASSERT_EQ(system->release(), OK);
}
}
}
