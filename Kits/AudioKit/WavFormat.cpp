/*
 * Reads WAV headers and turns their samples into floats. ParseWavHeader walks the chunks, fills
 * the layout from the format chunk and stops at the data chunk with its place and size.
 * DecodeWavFrames then relies on that layout and checks nothing itself, so it must be given one
 * that parsed well and enough bytes for the frames asked for.
 */
#include "Kits/AudioKit/WavFormat.h"

#include <cstring>

namespace audiokit::detail
{
namespace
{
// Puts the number together byte by byte, lowest first, so it works at odd addresses and on any
// host byte order: 44 AC 00 00 gives 44100.
uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Read16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
}

SoundFormat WavLayout::Format() const
{
    if (isFloat)
        return SOUND_FORMAT_PCMFLOAT;
    switch (bitsPerSample)
    {
    case 8: return SOUND_FORMAT_PCM8;
    case 16: return SOUND_FORMAT_PCM16;
    case 24: return SOUND_FORMAT_PCM24;
    case 32: return SOUND_FORMAT_PCM32;
    default: return SOUND_FORMAT_NONE;
    }
}

bool LooksLikeWav(const uint8_t* bytes, size_t size)
{
    return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

Result ParseWavHeader(const uint8_t* bytes, size_t size, uint64_t rangeSize, WavLayout* layout)
{
    if (!LooksLikeWav(bytes, size))
        return ERR_FORMAT;
    bool haveFormat = false;
    size_t at = 12;
    // A plain file has its format chunk at 12 with 16 bytes, so the next chunk starts at 12 + 8 +
    // 16 = 36 and, if that holds the data, the samples start at 44. Unknown chunks are stepped
    // over.
    while (at + 8 <= size)
    {
        const uint8_t* chunk = bytes + at;
        const uint32_t chunkSize = Read32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            // Tests the size the chunk claims as well as the bytes really at hand, since the
            // fields are read right after.
            if (chunkSize < 16 || at + 8 + 16 > size)
                return ERR_FORMAT;
            const uint8_t* fmt = chunk + 8;
            uint16_t tag = Read16(fmt);
            layout->channels = Read16(fmt + 2);
            layout->sampleRate = static_cast<int>(Read32(fmt + 4));
            const uint16_t blockAlign = Read16(fmt + 12);
            layout->bitsPerSample = Read16(fmt + 14);
            if (tag == kTagExtensible)
            {
                if (chunkSize < 40 || at + 8 + 40 > size)
                    return ERR_FORMAT;
                // The extensible form keeps the real tag further back, and it then passes the same
                // test as a plain one.
                tag = Read16(fmt + 24);
            }
            if (tag == kTagFloat)
                layout->isFloat = true;
            else if (tag != kTagPcm)
                return ERR_FORMAT;
            const int bits = layout->bitsPerSample;
            const bool bitsOk = layout->isFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            // Refusing zero channels and odd bit depths here keeps the frame size above zero,
            // which the remainder below divides by.
            if (!bitsOk || layout->channels < 1 || layout->channels > 8 || layout->sampleRate <= 0 ||
                layout->sampleRate > 384000 || blockAlign != layout->BytesPerFrame())
                return ERR_FORMAT;
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (!haveFormat)
                return ERR_FORMAT;
            layout->dataOffset = static_cast<uint32_t>(at + 8);
            // The claimed size is limited to what the range holds, then cut to whole frames. With
            // a range of 1001, samples at 44 and a claim of 2000, 957 bytes remain, and 4-byte
            // frames make that 956.
            const uint64_t available = rangeSize > at + 8 ? rangeSize - (at + 8) : 0;
            uint64_t dataBytes = chunkSize < available ? chunkSize : available;
            dataBytes -= dataBytes % static_cast<uint64_t>(layout->BytesPerFrame());
            layout->dataBytes = static_cast<uint32_t>(dataBytes);
            return OK;
        }
        // Chunks are padded to an even size.
        at += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1u);
    }
    return ERR_FORMAT;
}

void DecodeWavFrames(const WavLayout& layout, const uint8_t* raw, size_t frames, float* out)
{
    const size_t samples = frames * static_cast<size_t>(layout.channels);
    if (layout.isFloat)
    {
        std::memcpy(out, raw, samples * sizeof(float));
        return;
    }
    switch (layout.bitsPerSample)
    {
    case 8:
        // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
        // 0.9921875.
        for (size_t i = 0; i < samples; ++i)
            out[i] = (static_cast<float>(raw[i]) - 128.0f) * (1.0f / 128.0f);
        break;
    case 16:
        // The cast to int16_t brings back the sign: -32768 gives -1 and 16384 gives 0.5.
        for (size_t i = 0; i < samples; ++i)
            out[i] = static_cast<float>(static_cast<int16_t>(Read16(raw + 2 * i))) * (1.0f / 32768.0f);
        break;
    case 24:
        for (size_t i = 0; i < samples; ++i)
        {
            const uint8_t* p = raw + 3 * i;
            // The three bytes fill the upper part of the word so that their sign lands in the top
            // bit, and the shift by 8 then spreads it. FF FF FF becomes -256 and then -1.
            const int32_t v = static_cast<int32_t>(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24);
            out[i] = static_cast<float>(v >> 8) * (1.0f / 8388608.0f);
        }
        break;
    default:
        // Scaled as double, which holds all 32 bits exactly, so rounding happens once, in the
        // final cast to float.
        for (size_t i = 0; i < samples; ++i)
            out[i] = static_cast<float>(static_cast<double>(static_cast<int32_t>(Read32(raw + 4 * i))) *
                                        (1.0 / 2147483648.0));
        break;
    }
}
}
