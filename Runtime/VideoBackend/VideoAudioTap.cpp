/*
 * Takes decoded samples out of a platform audio tap, interleaves them and queues them into a
 * sample provider, while the platform's own output is left with nothing to play. Each tap has one
 * storage: init creates it, prepare sizes its buffer, process fills it and finalize deletes it.
 * Stopping and processing meet through two atomics in that storage, so no processing call reaches
 * the owner once StopVideoAudioTap has returned.
 */
#include "Runtime/VideoBackend/VideoAudioTap.h"

#include <thread>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VideoBackend/VideoPlaybackAudio.h"

namespace
{
namespace avf = host::avfoundation;

void AudioTapInit(avf::AudioProcessingTap*, void* clientInfo, void** storageOut)
{
    auto* storage = ORVAN_NEW(VideoAudioTapStorage, kMemVideo);
    if (storage != nullptr)
        storage->owner = static_cast<PlayerPriv*>(clientInfo);
    *storageOut = storage;
}

void AudioTapFinalize(avf::AudioProcessingTap* tap)
{
    auto* storage = static_cast<VideoAudioTapStorage*>(tap->Storage());
    ORVAN_DELETE(storage, kMemVideo);
}

void AudioTapPrepare(avf::AudioProcessingTap* tap, int64_t maxFrames, const avf::AudioTapProcessingFormat& format)
{
    auto* storage = static_cast<VideoAudioTapStorage*>(tap->Storage());
    if (storage == nullptr || maxFrames <= 0)
        return;
    // Room for the largest call, so that processing need not allocate: 4096 frames of 2 channels
    // take 8192 floats.
    const size_t samples = static_cast<size_t>(maxFrames) * format.channelsPerFrame;
    if (storage->interleave.capacity() < samples)
        storage->interleave.reserve(samples);
    storage->interleave.resize_uninitialized(samples);
}

// Leaves the storage when the processing call returns, however it returns.
struct InsideTap
{
    explicit InsideTap(VideoAudioTapStorage& s) : storage(s) { storage.inside.fetch_add(1, std::memory_order_seq_cst); }
    ~InsideTap() { storage.inside.fetch_sub(1, std::memory_order_release); }
    VideoAudioTapStorage& storage;
};

void AudioTapProcess(avf::AudioProcessingTap* tap, int64_t frames, uint32_t, avf::AudioBufferListView& buffers,
                     int64_t* framesOut, uint32_t* flagsOut)
{
    *framesOut = 0;
    auto* storage = static_cast<VideoAudioTapStorage*>(tap->Storage());
    if (storage == nullptr)
        return;
    host::coremedia::MediaTimeRange range;
    int64_t obtained = 0;
    if (tap->GetSourceAudio(frames, buffers, flagsOut, &range, &obtained) != 0)
        return;
    const size_t b = buffers.buffers.size();
    if (b == 0)
        return;
    // The buffer's length in frames caps the copy: 8192 floats over 2 buffers allow 4096 frames,
    // and a buffer that was never sized allows 0.
    const int64_t limit = static_cast<int64_t>(storage->interleave.size() / b);
    if (obtained > limit)
        obtained = limit;
    float* interleave = storage->interleave.data();
    for (size_t k = 0; k < b; ++k)
    {
        // Each buffer is read as one channel: with two buffers, sample 3 of buffer 1 lands in slot
        // 3 * 2 + 1 = 7.
        const float* samples = buffers.buffers[k].data;
        for (int64_t j = 0; j < obtained && samples != nullptr; ++j)
            interleave[static_cast<size_t>(j) * b + k] = samples[j];
        // Emptied before the stop test below, so a stopped tap or a disabled track stays silent on
        // the platform's output too.
        buffers.buffers[k].dataByteSize = 0;
    }
    // Counted in before stopped is read: either this call sees the stop, or the stopper sees this
    // call and waits. The owner is touched only past that test.
    InsideTap inside(*storage);
    if (storage->stopped.load(std::memory_order_seq_cst))
        return;
    AVFoundationVideoPlayback* playback = storage->owner != nullptr ? storage->owner->playback : nullptr;
    if (playback == nullptr || !playback->IsTrackEnabled(storage->trackIndex))
        return;
    const bool valid = range.IsValid() && range.duration.IsNumeric() && range.duration.value != 0;
    if (valid)
    {
        if (AudioSampleProvider* provider = storage->sampleProvider.Get())
            provider->QueueSampleFrames(interleave, static_cast<uint32_t>(obtained));
    }
    else
    {
        playback->DiscardQueuedTrackAudio();
    }
}
}

avf::AudioTapCallbacks VideoAudioTapCallbacks(PlayerPriv* owner)
{
    avf::AudioTapCallbacks callbacks;
    callbacks.clientInfo = owner;
    callbacks.init = &AudioTapInit;
    callbacks.finalize = &AudioTapFinalize;
    callbacks.prepare = &AudioTapPrepare;
    callbacks.process = &AudioTapProcess;
    return callbacks;
}

// Raises the flag first and waits for the count afterwards; in the reverse order a call could slip
// in between. The wait spins, so it would never end if called from inside a processing call. The
// storage itself stays until finalize.
void StopVideoAudioTap(VideoAudioTapStorage* storage)
{
    if (storage == nullptr)
        return;
    storage->stopped.store(true, std::memory_order_seq_cst);
    while (storage->inside.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}
