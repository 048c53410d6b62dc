#pragma once
// The process-wide record effect plug-in instances read on the mixing thread: written by the audio
// manager on the main thread (flags, rate, block length) and by its master unit on the mixing thread
// (the tick), each field one machine word, without locks.
#include <atomic>
#include <cstdint>

struct AudioEffectHostState
{
    std::atomic<uint64_t> dspTick{0};
    std::atomic<uint32_t> flags{0};
    std::atomic<int32_t> sampleRate{0};
    std::atomic<int32_t> dspBufferSize{0};
};

enum AudioEffectHostFlags : uint32_t
{
    kAudioEffectHostUpdated = 1u << 0,
    kAudioEffectHostPaused = 1u << 1,
};

AudioEffectHostState& GetAudioEffectHostState();
