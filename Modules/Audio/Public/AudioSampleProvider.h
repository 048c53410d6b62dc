#pragma once
// Interleaved float frames handed from one producer thread to the kit's mixer thread through a lock-free ring
// of one second. The consumer hides every gap behind 64-frame fades and may pad with silence; the producer drops
// what does not fit and reports it. Providers are registered by ID and live until the process ends.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

class alignas(64) AudioSampleProvider
{
public:
    static constexpr uint32_t kFadeFrames = 64;

    AudioSampleProvider(uint32_t providerId, uint16_t channelCount, uint32_t sampleRate);
    ~AudioSampleProvider();
    AudioSampleProvider(const AudioSampleProvider&) = delete;
    AudioSampleProvider& operator=(const AudioSampleProvider&) = delete;

    void AddRef() { m_UseCount.fetch_add(1, std::memory_order_relaxed); }
    // The last reference destroys and frees the provider.
    void Release();

    uint32_t GetProviderId() const { return m_ProviderId; }
    uint16_t GetChannelCount() const { return m_ChannelCount; }
    uint32_t GetSampleRate() const { return m_SampleRate; }
    // Queued samples (not frames).
    uint64_t QueuedSamples() const
    {
        return m_WriteIndex.load(std::memory_order_acquire) - m_ReadIndex.load(std::memory_order_acquire);
    }

    // Producer side (one thread at a time): frames queued; what does not fit is dropped and reported.
    uint32_t QueueSampleFrames(const float* samples, uint32_t frameCount);
    void DiscardQueuedSampleFrames();
    // Consumer side (the mixer thread): fills a block of `sampleCount` interleaved samples; the frames delivered.
    uint32_t ConsumeSampleFrames(float* block, size_t sampleCount);

    // Main thread.
    void SetConsumeEnabled(bool enabled) { m_ConsumeEnabled.store(enabled, std::memory_order_relaxed); }
    void SetSilencePadding(bool padding);
    // The managed provider object the overflow is reported to (null: none); swapped under a lock the producer
    // takes too, so a report never reaches a handle being released.
    void SetScriptingObject(ScriptingObjectRef object);

private:
    size_t RingWrite(const float* samples, size_t count);
    size_t RingRead(float* out, size_t count);
    size_t RingSkip(size_t count);
    // Consumer side: samples queued, asking the producer's index only when the last answer shows none.
    uint64_t ConsumerQueuedSamples();
    void ReportOverflow(uint32_t droppedFrames);

    uint32_t m_ProviderId;
    uint16_t m_ChannelCount;
    uint32_t m_SampleRate;
    std::atomic<uint32_t> m_UseCount{0};
    std::mutex m_ScriptingLock;
    GCHandleRecord m_ScriptingObject;
    ScriptingDomainPtr m_ScriptingDomain = nullptr;
    ScriptingMethodPtr m_OverflowMethod = nullptr;
    // Each side keeps the other's index as last seen next to its own, and reads the other's line again only
    // when that stale view has too little room or data: the index lines then stop bouncing on every call.
    alignas(64) std::atomic<uint64_t> m_ReadIndex{0};
    uint64_t m_ConsumerSeenWriteIndex = 0;
    alignas(64) std::atomic<uint64_t> m_WriteIndex{0};
    uint64_t m_ProducerSeenReadIndex = 0;
    alignas(64) dynamic_array<float> m_Storage;
    std::atomic<int32_t> m_PendingDiscardFrames{0};
    std::atomic<bool> m_SilencePadding{false};
    std::atomic<bool> m_ConsumeEnabled{true};
    // Consumer only, apart from the padding change.
    std::atomic<bool> m_FadedOut{true};
};

// The raised-cosine fade over a run of n frames (n at most 64), one gain per frame for all channels.
float SampleProviderFadeOutGain(uint32_t frame, uint32_t runFrames);
float SampleProviderFadeInGain(uint32_t frame, uint32_t runFrames);

// A counted reference to a provider.
class AudioSampleProviderRef
{
public:
    AudioSampleProviderRef() = default;
    ~AudioSampleProviderRef() { Reset(); }
    AudioSampleProviderRef(const AudioSampleProviderRef&) = delete;
    AudioSampleProviderRef& operator=(const AudioSampleProviderRef&) = delete;
    void Reset(AudioSampleProvider* provider = nullptr);
    AudioSampleProvider* Get() const { return m_Provider; }
    AudioSampleProvider* operator->() const { return m_Provider; }

private:
    AudioSampleProvider* m_Provider = nullptr;
};

// The registry. A provider of 0 channels or 0 Hz is refused (ID 0).
uint32_t RegisterAudioSampleProvider(uint16_t channelCount, uint32_t sampleRate);
bool AcquireAudioSampleProvider(uint32_t providerId, AudioSampleProviderRef& reference);
// The counter the next ID follows, for tests of the wrap past the largest ID.
void SetAudioSampleProviderIdCounterForTests(uint32_t value);

// The internal call binding a managed provider to the native one by ID.
void AudioSampleProvider_InternalSetScriptingPtr(uint32_t providerId, ScriptingObjectRef object);
