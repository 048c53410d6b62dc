#include "Modules/Audio/Public/mixer/AudioMixerEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"

namespace
{
std::vector<float> Ramp(size_t samples)
{
    std::vector<float> input(samples);
    for (size_t i = 0; i < samples; ++i)
        input[i] = 0.25f + 0.001f * static_cast<float>(i % 97);
    return input;
}

NativeEffectState StateWith(void* effectData, float* sideChain = nullptr, uint32_t sampleRate = 48000)
{
    NativeEffectState state{};
    state.effectData = effectData;
    state.sideChainBuffer = sideChain;
    state.sampleRate = sampleRate;
    return state;
}

TEST(MixerFaderTest, AGainWithinAThousandthOfOnePassesAndOtherGainsRampOverOneBlock)
{
    constexpr unsigned kFrames = 64;
    GroupFaderState fader{};
    fader.flags = kFaderApplyGain;
    fader.currentGain = 1.0f;
    fader.targetGain = 1.0005f;
    NativeEffectState state = StateWith(&fader);
    const std::vector<float> input = Ramp(kFrames * 2);
    std::vector<float> output(input.size());
    FaderProcess(&state, const_cast<float*>(input.data()), output.data(), kFrames, 2, 2);
    EXPECT_EQ(output, input);
    EXPECT_EQ(fader.currentGain, 1.0f);

    fader.targetGain = 0.5f;
    FaderProcess(&state, const_cast<float*>(input.data()), output.data(), kFrames, 2, 2);
    for (unsigned frame = 0; frame < kFrames; ++frame)
        for (int c = 0; c < 2; ++c)
            ASSERT_NEAR(output[frame * 2 + c], input[frame * 2 + c] * (1.0f - 0.5f * frame / kFrames), 1e-6f) << frame;
    EXPECT_EQ(fader.currentGain, 0.5f);

    // Back at exactly 1 the fader passes its input and keeps its old gain for the next ramp.
    fader.targetGain = 1.0f;
    FaderProcess(&state, const_cast<float*>(input.data()), output.data(), kFrames, 2, 2);
    EXPECT_EQ(output, input);
    EXPECT_EQ(fader.currentGain, 0.5f);
    fader.targetGain = 0.25f;
    FaderProcess(&state, const_cast<float*>(input.data()), output.data(), kFrames, 2, 2);
    EXPECT_NEAR(output[0], input[0] * 0.5f, 1e-6f);
}

TEST(MixerFaderTest, TheLevelFollowsThePeakPowerAndTheSuspendCountdownStopsAtZero)
{
    GroupFaderState fader{};
    InitGroupFaderState(fader, 48000.0f);
    fader.flags = kFaderTrackLevel;
    fader.suspendCountdown = 100;
    NativeEffectState state = StateWith(&fader);
    std::vector<float> block(256 * 2, 0.5f);
    for (int i = 0; i < 400; ++i)    // a little over 2 s at 48000 Hz
        FaderProcess(&state, block.data(), block.data(), 256, 2, 2);
    EXPECT_NEAR(fader.level, 0.25f, 0.001f);
    EXPECT_EQ(fader.suspendCountdown, 0);
}

TEST(MixerSendTest, ASendRampsItsLevelOverOneBlockIntoTheSideChain)
{
    constexpr unsigned kFrames = 256;
    EffectRuntime send{};
    std::vector<float> side(kFrames * 2, 0.0f);
    send.sideChainBuffer = side.data();
    send.level = 1.0f;
    NativeEffectState state = StateWith(&send);
    const std::vector<float> input = Ramp(kFrames * 2);
    std::vector<float> output(input.size());
    SendProcess(&state, const_cast<float*>(input.data()), output.data(), kFrames, 2, 2);
    EXPECT_EQ(output, input);
    for (size_t i = 0; i < side.size(); ++i)
        ASSERT_NEAR(side[i], input[i] * static_cast<float>(i) / 512.0f, 1e-5f) << i;
    EXPECT_NEAR(send.previousLevel, 1.0f, 1e-5f);

    // A receive adds the buffer, and without one passes its input.
    std::vector<float> received(input.size());
    NativeEffectState receiveState = StateWith(nullptr, side.data());
    ReceiveProcess(&receiveState, const_cast<float*>(input.data()), received.data(), kFrames, 2, 2);
    EXPECT_NEAR(received[100], input[100] + side[100], 1e-6f);
    NativeEffectState empty = StateWith(nullptr, nullptr);
    ReceiveProcess(&empty, const_cast<float*>(input.data()), received.data(), kFrames, 2, 2);
    EXPECT_EQ(received, input);
}

TEST(MixerDuckVolumeTest, BelowTheKneeOnlyTheMakeUpGainIsApplied)
{
    NativeEffectState state = StateWith(nullptr);
    ASSERT_EQ(DuckVolumeCreate(&state), 0);
    const NativeEffectDefinition& definition = GetMixerInternalDefinition(kMixerUnitDuckVolume);
    for (uint32_t i = 0; i < definition.numParameters; ++i)
        DuckVolumeSetParameter(&state, static_cast<int>(i), definition.parameters[i].defaultValue);
    DuckVolumeSetParameter(&state, 4, 6.0f);    // make-up +6 dB
    DuckVolumeSetParameter(&state, 6, 0.0f);    // detect on the input alone
    std::vector<float> quiet(512 * 2, 0.001f);  // -60 dB: far below the -10 dB threshold and its knee
    std::vector<float> output(quiet.size());
    for (int i = 0; i < 8; ++i)
        DuckVolumeProcess(&state, quiet.data(), output.data(), 512, 2, 2);
    EXPECT_NEAR(output.back(), 0.001f * std::pow(10.0f, 0.3f), 1e-6f);

    // A loud input is pulled down below the make-up gain.
    std::vector<float> loud(512 * 2, 0.9f);
    for (int i = 0; i < 40; ++i)
        DuckVolumeProcess(&state, loud.data(), output.data(), 512, 2, 2);
    EXPECT_LT(output.back(), 0.9f * std::pow(10.0f, 0.3f) * 0.7f);
    DuckVolumeRelease(&state);
    EXPECT_EQ(state.effectData, nullptr);
}
}
