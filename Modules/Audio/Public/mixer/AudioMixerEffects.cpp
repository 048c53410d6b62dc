/*
 * Supplies the mixer's built-in effects as native effect definitions: a ducking compressor, the
 * send and receive pair, and the group fader. A caller takes a definition by unit and drives it
 * through the callbacks stored in it, which pass their state through effectData and all return 0.
 * Sends add into a side chain buffer, while the ducker and the receive read theirs from the effect
 * state. Each process callback writes its output even when its state is missing, passing the input
 * through unchanged.
 */
#include "Modules/Audio/Public/mixer/AudioMixerEffects.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// The row order is a contract: DuckVolumeProcess reads the stored values by position, p[0] as
// threshold through p[6] as side chain mix. Reordering rows means changing those indices too.
NativeEffectParameter kDuckParameters[7] = {
    {"Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f, -10.0f, 1.0f, 1.0f, 0},
    {"Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f, 0},
    {"Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f, 1.0f, 3.0f, 0},
    {"Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f, 1.0f, 3.0f, 0},
    {"Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f, 0},
    {"Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f, 0},
    {"Sidechain Mix", "%", "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.",
     0.0f, 1.0f, 1.0f, 100.0f, 1.0f, 0},
};

NativeEffectDefinition MakeDefinition(const char* name, uint64_t flags, NativeEffectProcessCallback process)
{
    NativeEffectDefinition definition{};
    definition.structSize = sizeof(NativeEffectDefinition);
    definition.paramStructSize = sizeof(NativeEffectParameter);
    // The definition was zeroed first and the copy stops one byte short, so a name that is too
    // long is cut but still ends in NUL.
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    definition.flags = flags;
    definition.process = process;
    return definition;
}

NativeEffectDefinition MakeDuckDefinition()
{
    NativeEffectDefinition definition = MakeDefinition("Duck Volume", kNativeEffectSideChainTarget, &DuckVolumeProcess);
    definition.numParameters = 7;
    definition.parameters = kDuckParameters;
    definition.create = &DuckVolumeCreate;
    definition.release = &DuckVolumeRelease;
    definition.setFloatParameter = &DuckVolumeSetParameter;
    return definition;
}

// Mean-square smoothing with the meters' hold rule: a new maximum is held for the hold length, then decays.
void Hold(float value, float& held, int32_t& counter, const GroupFaderState& fader)
{
    if (value > held)
    {
        held = value;
        counter = fader.holdLength;
    }
    else
    {
        // With a hold length of 3, the three calls after a maximum see 3, 2 and 1 and leave the
        // value alone; the fourth sees 0 and starts the decay. The added 1e-16 keeps a long decay
        // from sinking into slow denormal floats. An equal value does not restart the hold.
        const int32_t before = counter--;
        if (before <= 0)
            held = held * fader.holdDecayFactor + 1e-16f;
    }
}
}

const NativeEffectDefinition& GetMixerInternalDefinition(MixerInternalUnit unit)
{
    // Built once on the first call and indexed directly by the unit, so the order must match the
    // enumerator values and the unit must lie in 0 to 4.
    static const NativeEffectDefinition kDefinitions[5] = {
        MakeDuckDefinition(),
        MakeDefinition("Receive", kNativeEffectSideChainTarget, &ReceiveProcess),
        MakeDefinition("Send", 0, &SendProcess),
        MakeDefinition("EmbeddedFader", 0, &FaderProcess),
        MakeDefinition("VUFader", 0, &FaderProcess),
    };
    return kDefinitions[unit];
}

int DuckVolumeCreate(NativeEffectState* state)
{
    auto* duck = static_cast<DuckVolumeState*>(ORVAN_MALLOC_ALIGNED(kMemAudio, sizeof(DuckVolumeState), 4));
    // Zeroing sets gain, envelope and countdown to 0, so the first processed frame computes a gain
    // at once. The parameters are zero too, not the table's defaults, and must be set before
    // processing because the ratio is a divisor.
    std::memset(duck, 0, sizeof(DuckVolumeState));
    state->effectData = duck;
    return 0;
}

int DuckVolumeRelease(NativeEffectState* state)
{
    ORVAN_FREE(kMemAudio, state->effectData);
    state->effectData = nullptr;
    return 0;
}

int DuckVolumeSetParameter(NativeEffectState* state, int index, float value)
{
    auto* duck = static_cast<DuckVolumeState*>(state->effectData);
    // Values are stored as given, without clamping to the table's range; an unknown index is
    // ignored and still reports 0.
    if (duck != nullptr && index >= 0 && index < 7)
        duck->parameters[index] = value;
    return 0;
}

int DuckVolumeProcess(NativeEffectState* state, float* input, float* output, unsigned int length, int inChannels, int)
{
    auto* duck = static_cast<DuckVolumeState*>(state->effectData);
    const int n = inChannels;
    if (duck == nullptr || n <= 0)
    {
        if (input != output && n > 0)
            std::memmove(output, input, sizeof(float) * length * static_cast<size_t>(n));
        return 0;
    }
    const float* p = duck->parameters;
    const float r = static_cast<float>(state->sampleRate);
    auto factor = [&](float seconds) {
        const float samples = static_cast<float>(n) * seconds * r;
        // Smoothing factor that leaves about 1% of the gap to a steady input after the given
        // number of updates. A time of zero gives 1, which follows the input immediately.
        return samples > 0.0f ? 1.0f - std::pow(0.00999999f, 1.0f / samples) : 1.0f;
    };
    const float attack = factor(p[2]);
    const float release = factor(p[3]);
    const float makeUp = std::pow(10.0f, p[4] * 0.05f);
    // Scales the squared envelope so that the threshold lies at 1. A threshold of -10 dB gives a
    // factor of 10, and an envelope of 0.1 then yields 1.
    const float thresholdFactor = std::pow(10.0f, -0.1f * p[0]);
    const float kneeLow = std::pow(10.0f, -0.1f * p[5]);
    const float kneeHigh = 1.0f / kneeLow;
    const float kneeDivisor = p[5] > 0.0f ? p[5] : 1.0f;
    // Halved because it is applied to power but yields an amplitude gain. Ratio 2 gives -0.25, so
    // a signal 10 dB over the threshold (v = 10) gets 10^-0.25, about 0.56 or -5 dB.
    const float exponent = (1.0f / p[1] - 1.0f) * 0.5f;
    const float mix = p[6];
    const float* side = state->sideChainBuffer;
    for (unsigned int frame = 0; frame < length; ++frame)
    {
        const size_t base = static_cast<size_t>(frame) * static_cast<size_t>(n);
        float detector = 1e-11f;
        for (int c = 0; c < n; ++c)
        {
            const float x = input[base + c];
            const float s = side != nullptr ? side[base + c] : 0.0f;
            const float v = x + (s - x) * mix;
            // The loudest channel drives one gain shared by all channels, which preserves their
            // balance. The starting floor of 1e-11 keeps the detector above zero.
            detector = std::max(detector, v * v);
        }
        duck->envelope += (detector - duck->envelope) * (detector > duck->envelope ? attack : release) + 1e-16f;
        // The costly gain curve runs once every 8 frames; the frames between add an eighth of the
        // change each, so the gain reaches the target just before the next computation.
        if (--duck->recomputeCountdown > 0)
        {
            duck->gain += duck->gainStep;
        }
        else
        {
            duck->recomputeCountdown = 8;
            const float v = thresholdFactor * duck->envelope;
            float target;
            if (v < kneeLow)
                target = makeUp;
            else if (v < kneeHigh)
            {
                // e runs from 0 at the lower knee edge to twice the knee width at the upper, so
                // the curve meets both neighbouring branches without a jump. With knee 10 and
                // ratio 2, a signal at the threshold has e = 10 and is lowered by 1.25 dB. A knee
                // of 0 makes both edges 1, so this branch is never taken.
                const float e = 10.0f * std::log10(v) + p[5];
                target = makeUp * std::pow(10.0f, e * e * exponent * 0.025f / kneeDivisor);
            }
            else
                target = makeUp * std::pow(v, exponent);
            duck->gainStep = (target - duck->gain) * 0.125f;
            duck->gain += duck->gainStep;
        }
        for (int c = 0; c < n; ++c)
            output[base + c] = input[base + c] * duck->gain;
    }
    return 0;
}

int FaderProcess(NativeEffectState* state, float* input, float* output, unsigned int length, int, int outChannels)
{
    auto* fader = static_cast<GroupFaderState*>(state->effectData);
    const int n = outChannels;
    const size_t samples = static_cast<size_t>(length) * static_cast<size_t>(std::max(n, 0));
    if (fader == nullptr || n <= 0)
    {
        if (input != output && samples > 0)
            std::memmove(output, input, sizeof(float) * samples);
        return 0;
    }
    // Set by the main thread's mixer update while this thread mixes.
    const float target = std::atomic_ref<float>(fader->targetGain).load(std::memory_order_relaxed);
    // A target within 0.001 of 1 counts as unity and takes the plain copy below. The length test
    // guards the division by length.
    if ((fader->flags & kFaderApplyGain) && std::fabs(target - 1.0f) >= 0.001f && length > 0)
    {
        float g = fader->currentGain;
        const float step = (target - fader->currentGain) / static_cast<float>(length);
        for (unsigned int frame = 0; frame < length; ++frame)
        {
            const size_t base = static_cast<size_t>(frame) * static_cast<size_t>(n);
            for (int c = 0; c < n; ++c)
                output[base + c] = input[base + c] * g;
            g += step;
        }
        // Storing the target instead of g keeps rounding errors of the ramp out of the next block.
        fader->currentGain = target;
    }
    else if (input != output)
    {
        std::memmove(output, input, sizeof(float) * samples);
    }

    if (fader->flags & kFaderKeepMeters)
    {
        // Metering reads the output, so it shows levels after the gain, and covers at most the
        // first eight channels.
        const int metered = std::min(n, 8);
        for (unsigned int frame = 0; frame < length; ++frame)
        {
            const float* s = output + static_cast<size_t>(frame) * static_cast<size_t>(n);
            float maxPeak = 0.0f, maxHeldPeak = 0.0f, maxMeanSquare = 0.0f, maxHeldMeanSquare = 0.0f;
            for (int c = 0; c < metered; ++c)
            {
                GroupFaderMeter& meter = fader->meters[c];
                meter.meanSquare += (s[c] * s[c] - meter.meanSquare) * fader->meanSquareFactor + 1e-16f;
                Hold(meter.meanSquare, meter.heldMeanSquare, meter.meanSquareHoldCounter, *fader);
                float a = std::fabs(s[c]);
                // Peaks rise at once but fall by the release factor per frame.
                if (a < meter.peak)
                    a = meter.peak * fader->peakReleaseFactor + 1e-16f;
                meter.peak = a;
                Hold(meter.peak, meter.heldPeak, meter.peakHoldCounter, *fader);
                maxPeak = std::max(maxPeak, meter.peak);
                maxHeldPeak = std::max(maxHeldPeak, meter.heldPeak);
                maxMeanSquare = std::max(maxMeanSquare, meter.meanSquare);
                maxHeldMeanSquare = std::max(maxHeldMeanSquare, meter.heldMeanSquare);
            }
            // Overwritten every frame, so after the block these hold the last frame's maxima
            // across the metered channels.
            fader->maxPeak = maxPeak;
            fader->maxHeldPeak = maxHeldPeak;
            fader->maxMeanSquare = maxMeanSquare;
            fader->maxHeldMeanSquare = maxHeldMeanSquare;
        }
    }

    if (fader->flags & kFaderTrackLevel)
    {
        for (unsigned int frame = 0; frame < length; ++frame)
        {
            const float* s = output + static_cast<size_t>(frame) * static_cast<size_t>(n);
            float m = 0.0f;
            for (int c = 0; c < n; ++c)
                m = std::max(m, std::fabs(s[c]));
            // A smoothed square of the loudest channel, taken over all channels rather than the
            // first eight; compare it with power, not amplitude.
            fader->level += (m * m - fader->level) * fader->meanSquareFactor + 1e-16f;
        }
        if (fader->suspendCountdown > 0)
            fader->suspendCountdown = std::max(0, fader->suspendCountdown - static_cast<int32_t>(length));
    }
    return 0;
}

int SendProcess(NativeEffectState* state, float* input, float* output, unsigned int length, int inChannels, int)
{
    auto* effect = static_cast<EffectRuntime*>(state->effectData);
    const size_t samples = static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0));
    if (input != output && samples > 0)
        std::memmove(output, input, sizeof(float) * samples);
    if (effect == nullptr || effect->sideChainBuffer == nullptr || samples == 0)
        return 0;
    // The level ramps per sample, not per frame: going from 0 to 1 over 512 stereo frames takes
    // 1024 steps. Adding to the buffer lets several sends share it; it must hold length times
    // channels floats.
    float c = effect->previousLevel;
    const float step = (effect->level - effect->previousLevel) / static_cast<float>(samples);
    for (size_t i = 0; i < samples; ++i)
    {
        effect->sideChainBuffer[i] += c * output[i];
        c += step;
    }
    effect->previousLevel = c;
    return 0;
}

int ReceiveProcess(NativeEffectState* state, float* input, float* output, unsigned int length, int inChannels, int)
{
    const size_t samples = static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0));
    const float* side = state->sideChainBuffer;
    // Without a side chain buffer this is a plain copy.
    for (size_t i = 0; i < samples; ++i)
        output[i] = input[i] + (side != nullptr ? side[i] : 0.0f);
    return 0;
}
