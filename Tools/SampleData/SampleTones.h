#pragma once
// Short sine cues made in code: 16-bit PCM mono WAV files, the same bytes on every run.
#include <cstdint>
#include <vector>

namespace orvan::sample
{
struct ToneCue
{
    double frequency;     // Hz
    uint32_t frames;
    uint32_t sampleRate;
    double amplitude;     // of full scale, 0 to 1
};

// The cue's samples: round(amplitude × 32767 × sin(2π × frequency × i / rate)).
std::vector<int16_t> ToneSamples(const ToneCue& cue);
// The samples in a RIFF WAV file.
std::vector<uint8_t> ToneWav(const ToneCue& cue);
// Any samples in a RIFF WAV file.
std::vector<uint8_t> SamplesWav(const std::vector<int16_t>& samples, uint32_t sampleRate);
}
