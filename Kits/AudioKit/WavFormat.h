#pragma once
// RIFF WAVE headers: integer PCM of 8, 16, 24 and 32 bits and 32-bit float, 1 to 8 channels.
#include <cstddef>
#include <cstdint>

#include "Kits/AudioKit/AudioKit.h"

namespace audiokit::detail
{
struct WavLayout
{
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    uint32_t dataOffset = 0;    // from the start of the range
    uint32_t dataBytes = 0;     // whole frames only
    int BytesPerFrame() const { return channels * bitsPerSample / 8; }
    uint32_t Frames() const { return dataBytes / static_cast<uint32_t>(BytesPerFrame()); }
    SoundFormat Format() const;
};

// True when the bytes start like a RIFF WAVE file.
bool LooksLikeWav(const uint8_t* bytes, size_t size);

// Parses the chunks up to the start of the data. `rangeSize` is the bytes available from the start
// of the header; data running past it is cut to the whole frames that fit.
Result ParseWavHeader(const uint8_t* bytes, size_t size, uint64_t rangeSize, WavLayout* layout);

// Converts `frames` frames of raw data in the layout's encoding to float.
void DecodeWavFrames(const WavLayout& layout, const uint8_t* raw, size_t frames, float* out);
}
