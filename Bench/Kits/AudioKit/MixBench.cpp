// What mixing costs: one second of 32 looping stereo channels at 48 kHz through a group, against a
// memcpy of as many bytes as the channels read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Kits/AudioKit/AudioKit.h"
#include "Kits/AudioKit/Testing.h"

namespace
{
// Writes a generated WAV clip to a temporary file, loads it as a looping sound, starts it on every
// channel of one group and times the mixing of whole blocks against a memcpy. Manual output means
// blocks are mixed only inside the timed call. A final count of playing channels guards the
// result.
constexpr int kChannels = 32;
constexpr int kRate = 48000;
constexpr unsigned int kBlock = 1024;
// Rounds up to whole blocks: 48000 / 1024 is 46.875, so 47 blocks are mixed, or 48,128 frames.
constexpr int kBlocksPerSecond = (kRate + kBlock - 1) / kBlock;

// Appends the lowest byte first, as WAV fields need: value 0x1234 with 2 bytes adds 0x34, then
// 0x12. At most 4 bytes, the width of the value.
void Put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A second of stereo 16-bit noise-like data.
std::string MakeClip()
{
    std::string data;
    uint32_t seed = 12345;
    for (int i = 0; i < kRate * 2; ++i)
    {
        // The fixed seed makes the clip identical in every run. Unsigned overflow wraps, and the
        // upper half is used since the low bits of such a generator repeat soon.
        seed = seed * 1664525u + 1013904223u;
        Put(data, seed >> 16, 2);
    }
    std::string wav = "RIFF";
    // The RIFF size excludes its own first 8 bytes: 36 + 192,000 = 192,036 in a file of 192,044.
    Put(wav, static_cast<uint32_t>(36 + data.size()), 4);
    wav += "WAVEfmt ";
    Put(wav, 16, 4);
    Put(wav, 1, 2);
    Put(wav, 2, 2);
    Put(wav, kRate, 4);
    Put(wav, kRate * 4, 4);
    Put(wav, 4, 2);
    Put(wav, 16, 2);
    wav += "data";
    Put(wav, static_cast<uint32_t>(data.size()), 4);
    return wav + data;
}

void BM_MixOneSecondOf32ChannelsVsMemcpy(benchmark::State& state)
{
    const auto path = std::filesystem::temp_directory_path() / ("audiokit-bench-" + std::to_string(getpid()) + ".wav");
    {
        const std::string clip = MakeClip();
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(clip.data(), 1, clip.size(), file);
        std::fclose(file);
    }
    using namespace audiokit;
    System* system = nullptr;
    System_Create(&system);
    system->setOutput(OUTPUTTYPE_MANUAL);
    system->setDSPBufferSize(kBlock, 4);
    system->setSoftwareChannels(kChannels);
    system->init(64, INIT_NORMAL, nullptr);
    Sound* sound = nullptr;
    if (system->createSound(path.c_str(), MODE_CREATESAMPLE | MODE_LOOP_NORMAL, nullptr, &sound) != OK)
    {
        state.SkipWithError("the clip did not open");
        system->release();
        return;
    }
    ChannelGroup* group = nullptr;
    system->createChannelGroup("bench", &group);
    group->setVolume(0.5f);
    for (int i = 0; i < kChannels; ++i)
    {
        Channel* channel = nullptr;
        // Started paused, so group, volume, pan and frequency are in place before the channel is
        // mixed.
        system->playSound(CHANNEL_FREE, sound, true, &channel);
        channel->setChannelGroup(group);
        channel->setVolume(0.25f);
        channel->setPan(static_cast<float>(i % 5) * 0.25f - 0.5f);
        // Half the channels resample, as pitched sources do.
        if (i % 2)
            channel->setFrequency(kRate * 1.0625f);
        channel->setPaused(false);
    }
    // 32 channels x 47 blocks x 1024 frames x 2 floats of 4 bytes = 12,320,768 bytes.
    const size_t bytes = size_t(kChannels) * kBlocksPerSecond * kBlock * 2 * sizeof(float);
    std::vector<char> from(bytes, 1);
    std::vector<char> to(bytes);
    orvan::bench::RunAgainstBaseline(
        state, 1, [&] { testing::MixBlocks(system, kBlocksPerSecond); },
        [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        });
    int playing = 0;
    system->getChannelsPlaying(&playing);
    // A stopped channel would make the mix cheaper and the ratio too good, so the run is reported
    // as an error.
    if (playing != kChannels)
        state.SkipWithError("channels stopped during the run");
    system->release();
    std::filesystem::remove(path);
}
BENCHMARK(BM_MixOneSecondOf32ChannelsVsMemcpy)->Unit(benchmark::kMillisecond);
}
