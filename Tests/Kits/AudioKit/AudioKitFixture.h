/*
 * Turns float samples into WAV bytes, plays them through a System that the test mixes block by
 * block, and parses float WAV files back into samples. MakeWav and ReadWav share the same 44-byte
 * header layout, built with Append and taken apart with Get. ManualSystem owns the System: a test
 * loads a file, plays it, sets the channel up and then calls Mix, so the settings are in place
 * before the first frame. Failures inside these helpers are recorded as test failures but do not
 * stop the test.
 */
#pragma once
// Helpers of the audio kit tests: WAV files written by the test, a reader of the kit's float WAV
// output, and a System on the manual output.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Kits/AudioKit/AudioKit.h"
#include "Kits/AudioKit/Testing.h"
#include "Tests/Support/TempFolder.h"

namespace audiokit::test
{
enum class Encoding
{
    Pcm8,
    Pcm16,
    Pcm24,
    Pcm32,
    Float32,
};

// The default covers both 32-bit encodings, integer and float; only the format tag in the header
// tells them apart.
inline int BitsOf(Encoding encoding)
{
    switch (encoding)
    {
    case Encoding::Pcm8: return 8;
    case Encoding::Pcm16: return 16;
    case Encoding::Pcm24: return 24;
    default: return 32;
    }
}

// Writes the lowest byte first, as WAV requires, and drops the bits above the given byte count:
// 256 in 2 bytes becomes 0, 1.
inline void Append(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A WAV file of interleaved samples in [-1, 1), in the given encoding.
inline std::string MakeWav(const std::vector<float>& samples, int channels, int rate, Encoding encoding)
{
    const int bits = BitsOf(encoding);
    std::string data;
    for (float s : samples)
    {
        switch (encoding)
        {
        // 8-bit WAV samples are unsigned with silence at 128: 0.5 becomes 64 + 128 = 192 and -1
        // becomes 0. A sample of 1.0 would become 256 and wrap to 0, which is why the input range
        // excludes it.
        case Encoding::Pcm8: Append(data, static_cast<uint32_t>(static_cast<int>(s * 128.0f) + 128), 1); break;
        // Going through a signed integer keeps the two's complement bits of negative samples: -0.5
        // becomes -16384, stored as 0xC000.
        case Encoding::Pcm16: Append(data, static_cast<uint32_t>(static_cast<int32_t>(s * 32768.0f)), 2); break;
        case Encoding::Pcm24: Append(data, static_cast<uint32_t>(static_cast<int32_t>(s * 8388608.0f)), 3); break;
        case Encoding::Pcm32:
            Append(data, static_cast<uint32_t>(static_cast<int32_t>(static_cast<double>(s) * 2147483648.0)), 4);
            break;
        case Encoding::Float32:
        {
            // The float's bits are stored as they are, so this encoding loses nothing and tests
            // can compare for equality.
            uint32_t bitsOf;
            std::memcpy(&bitsOf, &s, 4);
            Append(data, bitsOf, 4);
            break;
        }
        }
    }
    std::string wav = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36, plus the
    // samples.
    Append(wav, static_cast<uint32_t>(36 + data.size()), 4);
    wav += "WAVEfmt ";
    Append(wav, 16, 4);
    // Format tag 3 is IEEE float, 1 is integer PCM.
    Append(wav, encoding == Encoding::Float32 ? 3 : 1, 2);
    Append(wav, static_cast<uint32_t>(channels), 2);
    Append(wav, static_cast<uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame: 48000 Hz stereo at 16 bits gives 192000 and 4.
    Append(wav, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    Append(wav, static_cast<uint32_t>(channels * bits / 8), 2);
    Append(wav, static_cast<uint32_t>(bits), 2);
    wav += "data";
    Append(wav, static_cast<uint32_t>(data.size()), 4);
    return wav + data;
}

// The test's own reader of the kit's WAV output.
struct WavFile
{
    // The fields stay zero when the file can't be read or is no WAV, so a check of channels or
    // rate fails clearly.
    int formatTag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    uint32_t dataBytes = 0;
    std::vector<float> samples;
};

// Reverse of Append. The cast to an unsigned byte keeps values from 0x80 up from spreading their
// sign into the higher bits. The caller makes sure the range lies inside the string.
inline uint32_t Get(const std::string& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= uint32_t(static_cast<uint8_t>(bytes[at + size_t(i)])) << (8 * i);
    return value;
}

inline WavFile ReadWav(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WavFile wav;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return wav;
    // These offsets hold only for a 16-byte format chunk followed directly by the data chunk; the
    // reader does not search for chunks.
    wav.formatTag = static_cast<int>(Get(bytes, 20, 2));
    wav.channels = static_cast<int>(Get(bytes, 22, 2));
    wav.rate = static_cast<int>(Get(bytes, 24, 4));
    wav.bits = static_cast<int>(Get(bytes, 34, 2));
    wav.dataBytes = Get(bytes, 40, 4);
    // A header that promises more than the file holds must not read past the end. dataBytes keeps
    // the promised size, so a test can still compare the two.
    const size_t available = std::min<size_t>(wav.dataBytes, bytes.size() - 44);
    wav.samples.resize(available / 4);
    std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 4);
    return wav;
}

// A System on the manual output, initialised with the given block length and stereo.
class ManualSystem
{
public:
    // Output, file name, block length and voice count are set before init. EXPECT is used because
    // ASSERT returns from the function, which a constructor does not allow. Up to 64 channels can
    // exist, of which softwareChannels are heard at once.
    explicit ManualSystem(unsigned int blockLength = 256, OutputType output = OUTPUTTYPE_MANUAL,
                          const std::string& file = std::string(), int softwareChannels = 32)
    {
        EXPECT_EQ(System_Create(&system), OK);
        EXPECT_EQ(system->setOutput(output), OK);
        if (!file.empty())
        {
            EXPECT_EQ(system->setOutputFileName(file.c_str()), OK);
        }
        EXPECT_EQ(system->setDSPBufferSize(blockLength, 4), OK);
        EXPECT_EQ(system->setSoftwareChannels(softwareChannels), OK);
        EXPECT_EQ(system->init(64, INIT_NORMAL, nullptr), OK);
    }
    ~ManualSystem()
    {
        if (system)
            system->release();
    }
    // A copy would release the same System twice.
    ManualSystem(const ManualSystem&) = delete;
    ManualSystem& operator=(const ManualSystem&) = delete;

    Sound* Load(const std::filesystem::path& path, Mode mode = MODE_CREATESAMPLE)
    {
        Sound* sound = nullptr;
        EXPECT_EQ(system->createSound(path.c_str(), mode, nullptr, &sound), OK);
        return sound;
    }

    Channel* Play(Sound* sound, ChannelGroup* group = nullptr)
    {
        Channel* channel = nullptr;
        // Started paused, so that the group is set before any frame can be mixed.
        EXPECT_EQ(system->playSound(CHANNEL_FREE, sound, true, &channel), OK);
        if (group)
        {
            EXPECT_EQ(channel->setChannelGroup(group), OK);
        }
        EXPECT_EQ(channel->setPaused(false), OK);
        return channel;
    }

    // Returns interleaved samples: two stereo blocks of 256 frames are 1024 floats, with frame n's
    // left sample at 2n.
    std::vector<float> Mix(int blocks)
    {
        std::vector<float> out;
        EXPECT_EQ(testing::MixBlocks(system, blocks, &out), OK);
        return out;
    }

    uint64_t Clock()
    {
        unsigned int hi = 0, lo = 0;
        system->getDSPClock(&hi, &lo);
        // The high half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined.
        return uint64_t(hi) << 32 | lo;
    }

    System* system = nullptr;
};

inline std::vector<float> Constant(size_t frames, int channels, float value)
{
    return std::vector<float>(frames * size_t(channels), value);
}
}
