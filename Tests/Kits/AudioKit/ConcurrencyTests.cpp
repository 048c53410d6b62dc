// Cross-thread contracts, each bounded by a count of rounds, not by time.
#include <atomic>
#include <chrono>
#include <thread>

#include "Host/Darwin/Clock.h"

#include "Tests/Kits/AudioKit/AudioKitFixture.h"

namespace audiokit::test
{
namespace
{
// A clock running fast, so the real-time mixer thread mixes blocks back to back.
double FastClock(void*)
{
    using namespace std::chrono;
    // At 48000 Hz a block of 64 frames lasts 1.33 ms; at twenty times the speed one falls due
    // about every 67 microseconds.
    return duration<double>(steady_clock::now().time_since_epoch()).count() * 20.0;
}

// Shared between the mixer thread, which runs the read, and the test thread, which releases the
// unit; hence the atomics. The flags only ever go from false to true, so each round needs a new
// record.
struct UnitRecord
{
    std::atomic<int> reads{0};
    std::atomic<bool> released{false};
    std::atomic<bool> readAfterRelease{false};
};

Result ReadChecked(DSPState* state, float* in, float* out, unsigned int length, int, int outChannels)
{
    void* data = nullptr;
    state->instance->getUserData(&data);
    auto* record = static_cast<UnitRecord*>(data);
    // The flag is set only once release has returned, so a read that sees it has outlived the
    // release.
    if (record->released.load())
        record->readAfterRelease = true;
    record->reads.fetch_add(1);
    std::memcpy(out, in, sizeof(float) * length * unsigned(outChannels));
    return OK;
}

TEST(AudioKitConcurrency, ReleaseReturnsOnlyWhenTheReadCanRunNoMore)
{
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    // The clock is given before init, so the output is paced by it from its first block.
    testing::SetHostClock(system, FastClock, nullptr, false);
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_NOSOUND), OK);
    ASSERT_EQ(system->setDSPBufferSize(64, 4), OK);
    ASSERT_EQ(system->init(32, INIT_NORMAL, nullptr), OK);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), OK);
    DSPDescription description{};
    description.read = ReadChecked;
    int roundsThatRead = 0;
    for (int round = 0; round < 100; ++round)
    {
        auto* record = new UnitRecord;
        DSP* unit = nullptr;
        ASSERT_EQ(system->createDSP(&description, &unit), OK);
        ASSERT_EQ(unit->setUserData(record), OK);
        ASSERT_EQ(master->addDSP(unit, nullptr), OK);
        // Waits for the first read, so that the release meets a unit the mixer is really using.
        // The wait ends after 2000 sleeps of at least 50 microseconds, about 100 ms, so a stalled
        // mixer can't hang the test.
        for (int wait = 0; wait < 2000 && record->reads.load() == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        roundsThatRead += record->reads.load() > 0 ? 1 : 0;
        ASSERT_EQ(unit->release(), OK);
        // Must come after release: set any earlier, it would also mark reads that are still
        // allowed.
        record->released = true;
        // A read still running or starting now would see the flag, then touch freed memory.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        EXPECT_FALSE(record->readAfterRelease.load());
        delete record;
    }
    // A round without a read proves nothing about release, so more than half of the rounds must
    // have had one. Asking for all would fail on a busy machine.
    EXPECT_GT(roundsThatRead, 50);
    ASSERT_EQ(system->release(), OK);
}

TEST(AudioKitConcurrency, SoundsOpenOnAnotherThreadWhileTheMainThreadPlays)
{
    orvan::test::TempFolder folder;
    const auto path = folder.WriteFile("a.wav", MakeWav(Constant(2000, 2, 0.25f), 2, 48000, Encoding::Pcm16));
    ManualSystem kit;
    Sound* shared = kit.Load(path);
    std::atomic<int> opened{0};
    std::thread loader([&] {
        for (int i = 0; i < 200; ++i)
        {
            Sound* sound = nullptr;
            // Takes the three ways of opening in turn: of 200 rounds, 67 are streams, 67
            // compressed and 66 plain samples.
            const Mode mode = i % 3 == 0 ? MODE_CREATESTREAM : i % 3 == 1 ? MODE_CREATECOMPRESSEDSAMPLE : MODE_CREATESAMPLE;
            if (kit.system->createSound(path.c_str(), mode, nullptr, &sound) == OK)
            {
                ++opened;
                Channel* channel = nullptr;
                // Playing may fail when no channel is free, and that is accepted; only the opens
                // are counted.
                if (kit.system->playSound(CHANNEL_FREE, sound, false, &channel) == OK)
                    channel->setVolume(0.5f);
                // Released while its channel may still be playing, at the same time as the other
                // thread mixes.
                sound->release();
            }
        }
    });
    for (int i = 0; i < 200; ++i)
    {
        Channel* channel = kit.Play(shared);
        std::vector<float> out;
        ASSERT_EQ(testing::MixBlocks(kit.system, 1, &out), OK);
        ASSERT_EQ(channel->stop(), OK);
        ASSERT_EQ(kit.system->update(), OK);
    }
    // The loader uses the kit and the counter by reference, so it has to end before either goes
    // out of scope.
    loader.join();
    EXPECT_EQ(opened.load(), 200);
}

// The process's host clock paces the no-sound output when nothing else is set.
TEST(AudioKitConcurrency, NoSoundFollowsTheHostClock)
{
    auto& clock = host::darwin::HostClock();
    // The test moves the clock by hand, which makes sense only for a virtual clock.
    if (clock.Mode() != host::darwin::ClockMode::Virtual)
        GTEST_SKIP() << "the host clock is real in this run";
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_NOSOUND), OK);
    ASSERT_EQ(system->init(32, INIT_NORMAL, nullptr), OK);
    ASSERT_EQ(system->update(), OK);
    EXPECT_EQ(testing::BlocksMixed(system), 0u);
    clock.AdvanceTo(clock.Uptime() + 0.1);    // 4800 frames: four whole blocks of 1024
    // The 704 frames left over after four blocks are not mixed until they fill a whole one.
    ASSERT_EQ(system->update(), OK);
    EXPECT_EQ(testing::BlocksMixed(system), 4u);
    ASSERT_EQ(system->release(), OK);
}
}
}
