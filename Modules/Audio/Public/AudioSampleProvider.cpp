/*
 * Passes interleaved float samples from a producer to a consumer through a ring buffer, and
 * smooths the joins where the stream starts, stops or is cut. QueueSampleFrames writes and reports
 * what didn't fit; ConsumeSampleFrames reads, and is also where a requested discard is carried
 * out, because the read index belongs to the consumer. Each side owns one index and keeps a cached
 * copy of the other's, which suits one producer thread and one consumer thread at a time.
 * Providers are counted objects found by id in a registry that holds a count of its own.
 */
#include "Modules/Audio/Public/AudioSampleProvider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <new>

#include "Modules/Audio/Public/AudioBindings.h"
#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptingThreadScope.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"

namespace
{
// A raised cosine from 0 to 1 in 64 steps: entry 0 is 0, entry 32 is 0.5 and entry 64 is set to
// exactly 1. The extra last entry gives interpolation a right-hand neighbour.
const std::array<float, 65>& FadeTable()
{
    static const std::array<float, 65> table = [] {
        std::array<float, 65> t{};
        for (int i = 0; i < 64; ++i)
            t[i] = 0.5f - 0.5f * std::cos(static_cast<float>(i) * 0.049087387f);
        t[64] = 1.0f;
        return t;
    }();
    return table;
}

float FadeAt(float x)
{
    const std::array<float, 65>& t = FadeTable();
    x = std::clamp(x, 0.0f, 64.0f);
    // Capped at 63 so that index + 1 stays inside the table. For x = 64 this gives index 63 with a
    // fraction of 1, which is entry 64.
    const int index = std::min(static_cast<int>(x), 63);
    return t[index] + (t[index + 1] - t[index]) * (x - static_cast<float>(index));
}

// All channels of a frame get the same gain. With zero frames the loop body is never entered, so
// the gain functions don't divide by zero.
void ApplyFade(float* samples, uint32_t frames, uint16_t channels, bool fadeIn)
{
    for (uint32_t i = 0; i < frames; ++i)
    {
        const float gain = fadeIn ? SampleProviderFadeInGain(i, frames) : SampleProviderFadeOutGain(i, frames);
        for (uint16_t c = 0; c < channels; ++c)
            samples[size_t(i) * channels + c] *= gain;
    }
}

struct SampleProviderRegistry
{
    // The registry's own counts go with it at process end, so providers nobody holds are freed then.
    ~SampleProviderRegistry()
    {
        for (auto& entry : providers)
            entry.second->Release();
    }
    using Entry = std::pair<const uint32_t, AudioSampleProvider*>;
    // Guards the map; the id counter is atomic and is advanced without it.
    ReadWriteSpinLock lock;
    std::map<uint32_t, AudioSampleProvider*, std::less<uint32_t>, stl_allocator<Entry>> providers{stl_allocator<Entry>(kMemAudio)};
    std::atomic<uint32_t> counter{0};
};
RuntimeStatic<SampleProviderRegistry> s_SampleProviders(kMemAudio, "Audio", "SampleProviders");
}

// Starts one table step below full gain, so the first faded frame already differs from the one
// before it. In a run of 64 frames, frame 0 reads position 63 and frame 63 reads position 0, which
// is silence; longer runs reach 0 a little before their end and are clamped there.
float SampleProviderFadeOutGain(uint32_t frame, uint32_t runFrames)
{
    return FadeAt(63.0f - 64.0f * static_cast<float>(frame) / static_cast<float>(runFrames));
}

// Mirrors the fade-out: in a run of 64 frames, frame 0 reads position 1 and frame 63 reads
// position 64, which is full gain.
float SampleProviderFadeInGain(uint32_t frame, uint32_t runFrames)
{
    return FadeAt(1.0f + 64.0f * static_cast<float>(frame) / static_cast<float>(runFrames));
}

AudioSampleProvider::AudioSampleProvider(uint32_t providerId, uint16_t channelCount, uint32_t sampleRate)
    : m_ProviderId(providerId)
    , m_ChannelCount(channelCount)
    , m_SampleRate(sampleRate)
    , m_Storage(kMemAudio)
{
    // Builds the shared table now, so the first fade during consumption doesn't have to.
    FadeTable();
    // Room for one second of sound: 2 channels at 48000 give 96000 samples. The size is a multiple
    // of the channel count, so no frame is split across the end of the ring.
    m_Storage.resize_initialized(size_t(channelCount) * size_t(sampleRate), 0.0f);
}

AudioSampleProvider::~AudioSampleProvider()
{
    SetScriptingObject(nullptr);
}

// The thread that drops the last count destroys the object. The acquire-release order makes the
// other holders' earlier writes visible to it before the destructor runs.
void AudioSampleProvider::Release()
{
    if (m_UseCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        this->~AudioSampleProvider();
        ORVAN_FREE(kMemAudio, this);
    }
}

void AudioSampleProvider::SetSilencePadding(bool padding)
{
    // A change of mode is treated as a break in the stream, so the next samples consumed are faded
    // in.
    if (padding != m_SilencePadding.load(std::memory_order_relaxed))
        m_FadedOut.store(true, std::memory_order_relaxed);
    m_SilencePadding.store(padding, std::memory_order_relaxed);
}

void AudioSampleProvider::SetScriptingObject(ScriptingObjectRef object)
{
    // Keeps ReportOverflow from using the handle, domain and method while they are being replaced.
    std::lock_guard lock(m_ScriptingLock);
    if (m_ScriptingObject.handle != -1 && GetScriptingHandleProvider() != nullptr)
        ReleaseGCHandle(m_ScriptingObject);
    m_ScriptingObject = GCHandleRecord{};
    m_ScriptingDomain = nullptr;
    m_OverflowMethod = nullptr;
    if (object != nullptr)
    {
        // The handle is weak, so the provider doesn't keep the script object alive; ReportOverflow
        // has to check that the target still exists.
        AcquireGCHandle(m_ScriptingObject, object, kGCHandleWeak);
        // Remembered because an overflow may be reported from a thread that isn't in this domain.
        m_ScriptingDomain = GetCurrentScriptingDomain();
        m_OverflowMethod = GetSampleFramesOverflowMethod();
    }
}

// Both indexes count samples ever moved and are reduced by the ring size only to find a position,
// so equal indexes mean empty and a difference of size means full. With size 8, write 14 and read
// 10, three samples go in as two at position 6 and, after the wrap, one at position 0. Returns
// fewer than count when the ring fills up.
size_t AudioSampleProvider::RingWrite(const float* samples, size_t count)
{
    const size_t size = m_Storage.size();
    size_t written = 0;
    uint64_t write = m_WriteIndex.load(std::memory_order_relaxed);
    while (written < count && size != 0)
    {
        // The read index only grows, so the room seen last is never more than there is.
        if (size - static_cast<size_t>(write - m_ProducerSeenReadIndex) < count - written)
            m_ProducerSeenReadIndex = m_ReadIndex.load(std::memory_order_acquire);
        const size_t free = size - static_cast<size_t>(write - m_ProducerSeenReadIndex);
        const size_t contiguous = size - static_cast<size_t>(write % size);
        const size_t n = std::min({free, contiguous, count - written});
        if (n == 0)
            break;
        std::memcpy(m_Storage.data() + write % size, samples + written, n * sizeof(float));
        write += n;
        written += n;
        // Published only after the copy; the release order lets a consumer that sees the new index
        // see the samples too.
        m_WriteIndex.store(write, std::memory_order_release);
    }
    return written;
}

// The consumer's half of RingWrite, taking at most what is queued. A null out advances the index
// without copying, which is how RingSkip drops samples.
size_t AudioSampleProvider::RingRead(float* out, size_t count)
{
    const size_t size = m_Storage.size();
    size_t done = 0;
    uint64_t read = m_ReadIndex.load(std::memory_order_relaxed);
    while (done < count && size != 0)
    {
        // The write index only grows, so the data seen last is never more than there is.
        if (static_cast<size_t>(m_ConsumerSeenWriteIndex - read) < count - done)
            m_ConsumerSeenWriteIndex = m_WriteIndex.load(std::memory_order_acquire);
        const size_t available = static_cast<size_t>(m_ConsumerSeenWriteIndex - read);
        const size_t contiguous = size - static_cast<size_t>(read % size);
        const size_t n = std::min({available, contiguous, count - done});
        if (n == 0)
            break;
        if (out != nullptr)
            std::memcpy(out + done, m_Storage.data() + read % size, n * sizeof(float));
        read += n;
        done += n;
        // Frees the space for the producer, so it must come after the copy out; otherwise the
        // samples could be overwritten while they are read.
        m_ReadIndex.store(read, std::memory_order_release);
    }
    return done;
}

// For the consumer only, as it updates the consumer's cached index. The cache is refreshed only
// when it suggests an empty ring, so a result above 0 may be too low, but 0 means nothing was
// queued at the moment of the load.
uint64_t AudioSampleProvider::ConsumerQueuedSamples()
{
    const uint64_t read = m_ReadIndex.load(std::memory_order_relaxed);
    if (m_ConsumerSeenWriteIndex == read)
        m_ConsumerSeenWriteIndex = m_WriteIndex.load(std::memory_order_acquire);
    return m_ConsumerSeenWriteIndex - read;
}

size_t AudioSampleProvider::RingSkip(size_t count)
{
    return RingRead(nullptr, count);
}

void AudioSampleProvider::ReportOverflow(uint32_t droppedFrames)
{
    {
        std::lock_guard lock(m_ScriptingLock);
        // Null once the weakly held script object has been collected, and then only the warning
        // below is given.
        ScriptingObjectRef target = static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(m_ScriptingObject));
        if (target != nullptr && m_OverflowMethod != nullptr)
        {
            ScriptingThreadScope scope(m_ScriptingDomain);
            ManagedCall call;
            InitManagedCallOnObject(call, target, m_OverflowMethod);
            ManagedCallAddInt(call, static_cast<int32_t>(droppedFrames));
            ScriptingExceptionPtr exception = nullptr;
            InvokeIfValid(call, &exception);
        }
    }
    WarningString(FormatString("AudioSampleProvider buffer overflow. %u sample frames discarded.", droppedFrames).c_str());
}

// Returns the frames accepted. With 2 channels, 100 frames offered and room for 120 samples, 60
// frames are queued and 40 are reported as dropped; the newest samples are the ones lost.
uint32_t AudioSampleProvider::QueueSampleFrames(const float* samples, uint32_t frameCount)
{
    const size_t offered = size_t(m_ChannelCount) * size_t(frameCount);
    if (samples == nullptr || offered == 0)
        return 0;
    const size_t written = RingWrite(samples, offered);
    if (written < offered)
        ReportOverflow(static_cast<uint32_t>((offered - written) / m_ChannelCount));
    return static_cast<uint32_t>(written / m_ChannelCount);
}

// Only records a request; the consumer does the dropping on its next pass with queued data.
void AudioSampleProvider::DiscardQueuedSampleFrames()
{
    if (m_ChannelCount == 0)
        return;
    const int32_t frames = static_cast<int32_t>(std::min<uint64_t>(QueuedSamples() / m_ChannelCount, INT32_MAX));
    int32_t expected = m_PendingDiscardFrames.load(std::memory_order_relaxed);
    // Replaces the old request instead of adding to it, because frames still waiting to be dropped
    // are counted in the queue already: 100 pending plus 50 newly queued gives 150, not 250.
    while (!m_PendingDiscardFrames.compare_exchange_weak(expected, frames, std::memory_order_acq_rel))
    {
    }
}

// Fills the block in order: the fade-out of discarded sound or a lead-in of silence, then queued
// samples, then padding. Returns the frames of the block that are valid, which includes silence
// and faded frames and not just those read as normal. Samples beyond the last whole frame of the
// block are left alone.
uint32_t AudioSampleProvider::ConsumeSampleFrames(float* block, size_t sampleCount)
{
    const uint16_t channels = m_ChannelCount;
    if (channels == 0 || block == nullptr)
        return 0;
    const size_t frames = sampleCount / channels;
    if (frames == 0)
        return 0;
    const bool padding = m_SilencePadding.load(std::memory_order_relaxed);
    float* view = block;
    float* end = block + frames * channels;
    // With nothing queued, the block is either all silence and counted in full, or left untouched
    // with a result of 0.
    if (ConsumerQueuedSamples() == 0)
    {
        if (!padding)
            return 0;
        std::fill(view, end, 0.0f);
        return static_cast<uint32_t>(frames);
    }
    const auto viewFrames = [&] { return static_cast<size_t>(end - view) / channels; };

    // Every run below is clamped to what is left of the block.
    const int32_t d = m_PendingDiscardFrames.load(std::memory_order_acquire);
    const bool consume = m_ConsumeEnabled.load(std::memory_order_relaxed);
    if (d > 0)
    {
        size_t r = 0;
        if (!m_FadedOut.load(std::memory_order_relaxed))
        {
            // Sound still audible is faded out using the first of the frames to be discarded, so
            // the cut doesn't click.
            const size_t want = std::min({size_t(kFadeFrames), size_t(d), viewFrames()});
            r = RingRead(view, want * channels) / channels;
            ApplyFade(view, static_cast<uint32_t>(r), channels, false);
            m_FadedOut.store(true, std::memory_order_relaxed);
            view += r * channels;
        }
        const size_t s = RingSkip((size_t(d) - r) * channels) / channels;
        // Takes off only the frames really removed, faded or skipped. Any rest stays pending for
        // the next call, and subtracting keeps a request changed in the meantime from being
        // overwritten with 0.
        m_PendingDiscardFrames.fetch_sub(static_cast<int32_t>(r + s), std::memory_order_acq_rel);
    }
    else if (consume && m_FadedOut.load(std::memory_order_relaxed))
    {
        // This silence uses up block space but no queued samples, so the sound that follows is
        // delayed, not lost.
        const size_t silence = std::min(size_t(kFadeFrames), viewFrames()) * channels;
        std::fill(view, view + silence, 0.0f);
        view += silence;
    }
    size_t n = 0;
    bool empty = true;
    if (consume)
    {
        n = RingRead(view, static_cast<size_t>(end - view));
        empty = ConsumerQueuedSamples() == 0;
    }
    const size_t readFrames = n / channels;
    // The first samples after a break are faded in, over fewer frames if fewer were read.
    if (n > 0 && m_FadedOut.load(std::memory_order_relaxed))
    {
        ApplyFade(view, static_cast<uint32_t>(std::min(readFrames, size_t(kFadeFrames))), channels, true);
        m_FadedOut.store(false, std::memory_order_relaxed);
    }
    const size_t room = static_cast<size_t>(end - view);
    // Also entered when the block was filled exactly but the ring is now empty: the next call may
    // find nothing, and by then these samples can no longer be faded. With consumption off, n is 0
    // and the fade covers no frames.
    if (n < room || empty)
    {
        const size_t tail = std::min(readFrames, size_t(kFadeFrames));
        ApplyFade(view + (readFrames - tail) * channels, static_cast<uint32_t>(tail), channels, false);
        m_FadedOut.store(true, std::memory_order_relaxed);
        // If a 512-frame block with no lead-in gets 300 frames, padding zeroes the other 212 and
        // 512 is returned; without padding the end moves back and 300 is returned.
        if (n < room)
        {
            if (padding)
                std::fill(view + n, end, 0.0f);
            else
                end = view + n;
        }
    }
    return static_cast<uint32_t>(static_cast<size_t>(end - block) / channels);
}

// The new count is taken before the old one is dropped, so resetting to the provider already held
// can't free it.
void AudioSampleProviderRef::Reset(AudioSampleProvider* provider)
{
    if (provider != nullptr)
        provider->AddRef();
    if (m_Provider != nullptr)
        m_Provider->Release();
    m_Provider = provider;
}

uint32_t RegisterAudioSampleProvider(uint16_t channelCount, uint32_t sampleRate)
{
    // An empty ring has no position to map samples to.
    if (channelCount == 0 || sampleRate == 0)
    {
        ErrorString("An audio sample provider needs at least one channel and a sample rate above 0.");
        return 0;
    }
    SampleProviderRegistry& registry = *s_SampleProviders;
    uint32_t previous = registry.counter.load(std::memory_order_relaxed);
    uint32_t id = 0;
    // Ids skip 0, which means failure to callers: after UINT32_MAX comes 1. The loop retries when
    // another thread advances the counter first.
    do
        id = previous == UINT32_MAX ? 1 : previous + 1;
    while (!registry.counter.compare_exchange_weak(previous, id, std::memory_order_relaxed));
    void* memory = ORVAN_MALLOC_ALIGNED(kMemAudio, sizeof(AudioSampleProvider), 64);
    // Built before the lock is taken, so that allocating and clearing the ring doesn't hold up
    // lookups.
    auto* provider = new (memory) AudioSampleProvider(id, channelCount, sampleRate);
    provider->AddRef();
    ReadWriteSpinLock::AutoWriteLock lock(registry.lock);
    if (!registry.providers.emplace(id, provider).second)
        provider->Release();
    return id;
}

bool AcquireAudioSampleProvider(uint32_t providerId, AudioSampleProviderRef& reference)
{
    SampleProviderRegistry& registry = *s_SampleProviders;
    ReadWriteSpinLock::AutoReadLock lock(registry.lock);
    const auto found = registry.providers.find(providerId);
    if (found == registry.providers.end())
        return false;
    // The count is taken under the lock, so the provider stays alive for the caller after the lock
    // is released. When the id is unknown, the caller's reference is left as it was.
    reference.Reset(found->second);
    return true;
}

// The next id is one above value, or 1 when value is UINT32_MAX.
void SetAudioSampleProviderIdCounterForTests(uint32_t value)
{
    s_SampleProviders->counter.store(value, std::memory_order_relaxed);
}

void AudioSampleProvider_InternalSetScriptingPtr(uint32_t providerId, ScriptingObjectRef object)
{
    // Holds the provider for the length of the call; an unknown id is ignored.
    AudioSampleProviderRef provider;
    if (AcquireAudioSampleProvider(providerId, provider))
        provider->SetScriptingObject(object);
}
