// Voices that play a custom unit's output: the unit is pulled at the voice's frequency, at most one block length
// per read, and resampled to the mix rate.
#include <vector>

#include "Tests/Kits/AudioKit/AudioKitFixture.h"

namespace audiokit::test
{
namespace
{
// A unit whose output counts frames up from 0 on every channel, and that remembers what it was asked for.
struct RampUnit
{
    static inline float next = 0.0f;
    static inline std::vector<unsigned int> lengths;
    static inline int channels = 0;
    static Result Read(DSPState*, float* in, float* out, unsigned int length, int inChannels, int outChannels)
    {
        lengths.push_back(length);
        channels = outChannels;
        for (unsigned int i = 0; i < length; ++i)
        {
            for (int c = 0; c < outChannels; ++c)
            {
                EXPECT_EQ(in[i * unsigned(inChannels) + unsigned(c)], 0.0f);
                out[i * unsigned(outChannels) + unsigned(c)] = next;
            }
            next += 1.0f;
        }
        return OK;
    }
};

class DSPVoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RampUnit::next = 0.0f;
        RampUnit::lengths.clear();
    }
    DSP* MakeUnit(int channels)
    {
        DSPDescription description{};
        description.channels = channels;
        description.read = &RampUnit::Read;
        DSP* unit = nullptr;
        EXPECT_EQ(kit.system->createDSP(&description, &unit), OK);
        return unit;
    }
    Channel* PlayUnit(DSP* unit)
    {
        Channel* channel = nullptr;
        EXPECT_EQ(kit.system->playDSP(CHANNEL_FREE, unit, true, &channel), OK);
        EXPECT_EQ(channel->setPaused(false), OK);
        return channel;
    }
    ManualSystem kit;
};

TEST_F(DSPVoiceTest, AtTheOutputRateEachBlockReadsOneBlockAndPlaysItUnchanged)
{
    DSP* unit = MakeUnit(0);
    Channel* channel = PlayUnit(unit);
    float frequency = 0.0f;
    ASSERT_EQ(channel->getFrequency(&frequency), OK);
    EXPECT_EQ(frequency, 48000.0f);
    const auto out = kit.Mix(2);
    EXPECT_EQ(RampUnit::lengths, (std::vector<unsigned int>{256, 256}));
    EXPECT_EQ(RampUnit::channels, 2);
    // A unit of the output's channel count pans by balance: at the centre both gains are 1.
    for (size_t frame = 0; frame < 512; ++frame)
    {
        ASSERT_EQ(out[frame * 2], static_cast<float>(frame)) << frame;
        ASSERT_EQ(out[frame * 2 + 1], static_cast<float>(frame)) << frame;
    }
}

TEST_F(DSPVoiceTest, AtHalfTheRateTheUnitIsPulledHalfAsFastAndInterpolated)
{
    DSP* unit = MakeUnit(2);
    Channel* channel = PlayUnit(unit);
    ASSERT_EQ(channel->setFrequency(24000.0f), OK);
    const auto out = kit.Mix(2);
    unsigned int pulled = 0;
    for (unsigned int length : RampUnit::lengths)
    {
        EXPECT_LE(length, 256u);
        pulled += length;
    }
    EXPECT_LE(pulled, 258u);
    for (size_t frame = 0; frame < 512; ++frame)
        ASSERT_EQ(out[frame * 2], static_cast<float>(frame) * 0.5f) << frame;
}

TEST_F(DSPVoiceTest, ReleasingTheUnitEndsItsVoiceAndOtherUnitsAreRefused)
{
    DSP* unit = MakeUnit(0);
    Channel* channel = PlayUnit(unit);
    kit.Mix(1);
    ASSERT_EQ(unit->release(), OK);
    const auto out = kit.Mix(1);
    for (float sample : out)
        ASSERT_EQ(sample, 0.0f);
    ASSERT_EQ(kit.system->update(), OK);
    bool playing = true;
    EXPECT_EQ(channel->isPlaying(&playing), ERR_INVALID_HANDLE);
    Channel* none = nullptr;
    EXPECT_EQ(kit.system->playDSP(CHANNEL_FREE, unit, true, &none), ERR_INVALID_HANDLE);
    EXPECT_EQ(none, nullptr);
}
}
}
