/*
 * Turns a sine cue into 16-bit samples and wraps samples in a WAV file. ToneWav chains the two
 * steps, while SamplesWav also takes samples from elsewhere. Header fields and samples go through
 * PutLE, which writes the low byte first whatever the host's byte order.
 */
#include "Tools/SampleData/SampleTones.h"

#include <cmath>
#include <numbers>

namespace orvan::sample
{
namespace
{
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}

std::vector<int16_t> ToneSamples(const ToneCue& cue)
{
    std::vector<int16_t> samples(cue.frames);
    for (uint32_t i = 0; i < cue.frames; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * cue.frequency * i / cue.sampleRate;
        // An amplitude of at most 1 keeps the result within 16 bits. At 441 Hz and 44100 samples a
        // second, sample 25 is a quarter period in, so amplitude 1 gives 32767.
        samples[i] = static_cast<int16_t>(std::lround(cue.amplitude * 32767.0 * std::sin(phase)));
    }
    return samples;
}

std::vector<uint8_t> ToneWav(const ToneCue& cue)
{
    return SamplesWav(ToneSamples(cue), cue.sampleRate);
}

std::vector<uint8_t> SamplesWav(const std::vector<int16_t>& samples, uint32_t sampleRate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte chunk header: 100 samples make 200 data bytes, a
    // size field of 236 and a file of 244 bytes.
    PutLE(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);    // PCM
    PutLE(out, 1, 2);    // mono
    PutLE(out, sampleRate, 4);
    PutLE(out, sampleRate * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(out, dataBytes, 4);
    for (int16_t sample : samples)
        PutLE(out, static_cast<uint16_t>(sample), 2);
    return out;
}
}
