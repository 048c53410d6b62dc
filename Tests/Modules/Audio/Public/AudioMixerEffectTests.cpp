#include "Modules/Audio/Public/mixer/AudioMixerEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The fader's factors come from the fast powers; they stay within a few percent of the exact ones, and their time
// constants with them.
TEST(MixerFaderTest, TheFaderFactorsFollowTheExactPowersWithinTolerance)
{
    for (float r : {8000.0f, 44100.0f, 48000.0f, 96000.0f})
    {
        GroupFaderState fader{};
        fader.flags = kFaderKeepMeters;
        fader.targetGain = 0.5f;
        InitGroupFaderState(fader, r);
        const double rate = r;
        const double meanSquare = 1.0 - std::pow(0.01, 1.0 / (0.3 * rate));
        EXPECT_NEAR(fader.meanSquareFactor, meanSquare, meanSquare * 0.06) << r;
        // The others sit just below 1: what matters is their distance from it.
        EXPECT_NEAR(1.0 - fader.peakReleaseFactor, 1.0 - std::pow(0.1, 1.0 / (1.7 * rate)), (1.0 - std::pow(0.1, 1.0 / (1.7 * rate))) * 0.06) << r;
        EXPECT_NEAR(1.0 - fader.holdDecayFactor, 1.0 - std::pow(10.0, -0.5 / rate), (1.0 - std::pow(10.0, -0.5 / rate)) * 0.06) << r;
        EXPECT_LT(fader.peakReleaseFactor, 1.0f) << r;
        EXPECT_LT(fader.holdDecayFactor, 1.0f) << r;
        EXPECT_EQ(fader.holdLength, static_cast<int32_t>(2.0f * r));
        EXPECT_EQ(fader.flags, kFaderKeepMeters) << "flags and gains are left as they are";
        EXPECT_EQ(fader.targetGain, 0.5f);
    }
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

// The compressor's gain frame by frame against the stated formulas, run here over the same input: a detector on
// the mix of input and side chain, an envelope with attack and release over the channel count, a new target every
// 8 frames (make-up below the knee, the soft knee's curve inside it, the ratio's power above) and steps of 1/8 of
// the way to it.
TEST(MixerDuckVolumeTest, TheGainFollowsTheCompressorsFormulasFrameByFrame)
{
    struct Case
    {
        const char* what;
        float threshold, ratio, attack, release, makeUp, knee, mix;
        float input, side;
        int channels;
    } cases[] = {
        {"own input, above the knee", -20.0f, 4.0f, 0.001f, 0.01f, 3.0f, 6.0f, 0.0f, 0.8f, 0.0f, 2},
        {"side chain alone, inside the knee", -10.0f, 2.0f, 0.0005f, 0.3f, 0.0f, 20.0f, 1.0f, 0.05f, 0.3f, 2},
        {"half and half, mono, no knee", -30.0f, 10.0f, 0.002f, 0.002f, -6.0f, 0.0f, 0.5f, 0.2f, 0.6f, 1},
        {"attack time 0 jumps the envelope", -40.0f, 0.5f, 0.0f, 0.1f, 0.0f, 10.0f, 0.0f, 0.3f, 0.0f, 2},
        {"far below the knee: make-up only", -10.0f, 2.0f, 0.1f, 0.3f, 6.0f, 10.0f, 0.0f, 0.001f, 0.0f, 2},
    };
    constexpr unsigned kFrames = 200;
    constexpr float kRate = 48000.0f;
    for (const Case& c : cases)
    {
        const int n = c.channels;
        std::vector<float> input(kFrames * n), side(kFrames * n), output(kFrames * n);
        for (unsigned i = 0; i < input.size(); ++i)
        {
            input[i] = c.input * (i % 3 == 0 ? 1.0f : 0.5f);
            side[i] = c.side * (i % 5 == 0 ? -1.0f : 1.0f);
        }
        NativeEffectState state = StateWith(nullptr, side.data(), static_cast<uint32_t>(kRate));
        ASSERT_EQ(DuckVolumeCreate(&state), 0);
        const float parameters[7] = {c.threshold, c.ratio, c.attack, c.release, c.makeUp, c.knee, c.mix};
        for (int i = 0; i < 7; ++i)
            DuckVolumeSetParameter(&state, i, parameters[i]);
        DuckVolumeSetParameter(&state, 7, 99.0f);    // past the parameters: ignored
        DuckVolumeProcess(&state, input.data(), output.data(), kFrames, n, n);

        const auto factor = [&](float seconds) {
            const double samples = n * seconds * kRate;
            return samples > 0.0 ? 1.0 - std::pow(0.00999999, 1.0 / samples) : 1.0;
        };
        const double attack = factor(c.attack), release = factor(c.release);
        const double makeUp = std::pow(10.0, c.makeUp * 0.05), thresholdFactor = std::pow(10.0, -0.1 * c.threshold);
        const double kneeLow = std::pow(10.0, -0.1 * c.knee), kneeHigh = 1.0 / kneeLow;
        const double kneeDivisor = c.knee > 0.0f ? c.knee : 1.0;
        const double exponent = (1.0 / c.ratio - 1.0) * 0.5;
        double envelope = 0.0, gain = 0.0, step = 0.0;
        int countdown = 0;
        for (unsigned frame = 0; frame < kFrames; ++frame)
        {
            double detector = 1e-11;
            for (int ch = 0; ch < n; ++ch)
            {
                const double x = input[frame * n + ch];
                const double v = x + (side[frame * n + ch] - x) * c.mix;
                detector = std::max(detector, v * v);
            }
            envelope += (detector - envelope) * (detector > envelope ? attack : release) + 1e-16;
            if (--countdown <= 0)
            {
                countdown = 8;
                const double v = thresholdFactor * envelope;
                double target = makeUp * std::pow(v, exponent);
                if (v < kneeLow)
                    target = makeUp;
                else if (v < kneeHigh)
                {
                    const double e = 10.0 * std::log10(v) + c.knee;
                    target = makeUp * std::pow(10.0, e * e * exponent * 0.025 / kneeDivisor);
                }
                step = (target - gain) * 0.125;
            }
            gain += step;
            for (int ch = 0; ch < n; ++ch)
                ASSERT_NEAR(output[frame * n + ch], input[frame * n + ch] * gain, 1e-4 * std::fabs(input[frame * n + ch] * gain) + 1e-9)
                    << c.what << ", frame " << frame << ", channel " << ch;
        }
        DuckVolumeRelease(&state);
    }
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
