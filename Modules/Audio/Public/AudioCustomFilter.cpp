/*
 * Runs a script's filter method on the mixer's blocks. Init creates the kit unit with a separately
 * allocated record as its user data; ReadCallback reaches the filter through that record, copies
 * the block into a managed array shared by the filters, calls the script and copies the result
 * out. Release clears the record's filter pointer under its mutex before letting go of the unit,
 * so a late read finds nothing to call. ReleaseCallback then has the record freed.
 */
#include "Modules/Audio/Public/AudioCustomFilter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/ScriptSampleBuffers.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingThreadScope.h"
#include "Runtime/Scripting/ScriptingValues.h"

namespace
{
constexpr const char* kCustomFilterSourcePath = "Modules/Audio/Public/AudioCustomFilter";

// The record was built by placement new in aligned raw memory, so its destructor is run by hand
// before the memory is returned.
void FreeFilterRecord(void* memory)
{
    auto* record = static_cast<AudioCustomFilterRecord*>(memory);
    record->~AudioCustomFilterRecord();
    ORVAN_FREE(kMemAudio, record);
}

// Copies as many floats as the smaller channel count gives: 1024 frames with 2 channels in and 6
// out move 2048 floats. The move tolerates input and output being the same buffer.
void PassFilterBlockThrough(const float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    if (in == nullptr || out == nullptr)
        return;
    const size_t samples = static_cast<size_t>(length) * static_cast<size_t>(std::min(inChannels, outChannels));
    std::memmove(out, in, samples * sizeof(float));
}
}

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* owner)
    : m_Owner(owner)
{
    RefreshOwnerEnabled();
}

void AudioCustomFilter::RefreshOwnerEnabled()
{
    m_OwnerEnabled.store(m_Owner != nullptr && m_Owner->GetEnabled(), std::memory_order_release);
}

AudioCustomFilter::~AudioCustomFilter()
{
    Release();
}

// May be called repeatedly: an existing unit is kept, while the domain is captured again on each
// call that gets past the manager check.
void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    audiokit::System* system = manager->GetFMODSystem();
    // The shared array is made here, on the main thread, when the sound system started before the scripting
    // runtime could make it; never in a read.
    ScriptSampleBuffers* buffers = manager->GetScriptSampleBuffers();
    if (system != nullptr && (buffers == nullptr || buffers->FilterArray() == nullptr))
        manager->RebuildScriptSampleBuffers();
    if (m_DSP == nullptr && system != nullptr)
    {
        void* memory = ORVAN_MALLOC_ALIGNED(kMemAudio, sizeof(AudioCustomFilterRecord), alignof(AudioCustomFilterRecord));
        auto* record = new (memory) AudioCustomFilterRecord();
        record->filter = this;
        audiokit::DSPDescription dspdesc{};
        dspdesc.read = &ReadCallback;
        dspdesc.release = &ReleaseCallback;
        dspdesc.userData = record;
        if (!CheckKitResult(system->createDSP(&dspdesc, &m_DSP), kCustomFilterSourcePath, __LINE__,
                            "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)") ||
            m_DSP == nullptr)
        {
            // No unit exists whose release callback could free the record, so it is freed here.
            m_DSP = nullptr;
            FreeFilterRecord(record);
        }
        else
        {
            // Bypassed until its component is enabled.
            m_DSP->setBypass(true);
        }
    }
    m_Domain = GetCurrentScriptingDomain();
}

void AudioCustomFilter::Release()
{
    if (m_DSP != nullptr)
    {
        // The source playing this unit as its sound is stopped first, while the unit still exists.
        if (AudioSource* source = playingSource)
            source->Stop(true);
        void* user = nullptr;
        if (m_DSP->getUserData(&user) == audiokit::OK && user != nullptr)
        {
            // ReadCallback holds this mutex throughout the managed call, so Release blocks until a
            // running script method has returned. Calling Release from inside that method would
            // lock the same mutex twice.
            auto* record = static_cast<AudioCustomFilterRecord*>(user);
            // Waits for a read that is running now; later reads find no filter.
            std::lock_guard lock(record->mutex);
            record->filter = nullptr;
        }
        // The lock's scope has ended by now. It must, because the release callback may free the
        // record and its mutex at once when there is no job queue.
        CheckKitResult(m_DSP->release(), kCustomFilterSourcePath, __LINE__, "m_DSP->release()");
        m_DSP = nullptr;
    }
    m_Domain = nullptr;
}

audiokit::Result AudioCustomFilter::ReadCallback(audiokit::DSPState* state, float* in, float* out, unsigned int length,
                                                 int inChannels, int outChannels)
{
    void* user = nullptr;
    if (audiokit::Result r = state->instance->getUserData(&user))
        return r;
    auto* record = static_cast<AudioCustomFilterRecord*>(user);
    if (record == nullptr)
        return audiokit::OK;
    // Held to the end of the read, which keeps the filter alive while it is used. The record's
    // mutex is taken before the shared buffer's; other code needing both has to keep that order.
    std::lock_guard recordLock(record->mutex);
    AudioCustomFilter* filter = record->filter;
    if (filter == nullptr || !filter->m_OwnerEnabled.load(std::memory_order_acquire))
        return audiokit::OK;
    AudioManager* manager = GetAudioManagerPtr();
    ScriptSampleBuffers* buffers = manager != nullptr ? manager->GetScriptSampleBuffers() : nullptr;
    if (buffers == nullptr)
    {
        PassFilterBlockThrough(in, out, length, inChannels, outChannels);
        return audiokit::OK;
    }
    // Counts samples over all channels: 1024 frames of 2 channels give 2048. A negative channel
    // count becomes 0 instead of a huge unsigned number.
    const size_t n = static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0));
    // All filters share one array, so their script calls run one after another.
    std::lock_guard bufferLock(buffers->filterMutex);
    ScriptingArrayPtr array = buffers->FilterArray();
    if (array == nullptr || n > buffers->FilterCapacity())
    {
        // The shared array is never grown here: such a block passes unfiltered.
        static std::atomic<bool> said{false};
        // The exchange lets the warning through once per process, not once per block or filter.
        if (!said.exchange(true))
            ::DebugStringToFile("An audio block larger than the script filter buffer passed OnAudioFilterRead unfiltered.",
                                __FILE__, __LINE__, kScriptingWarning, filter->m_Owner->GetInstanceID());
        PassFilterBlockThrough(in, out, length, inChannels, outChannels);
        return audiokit::OK;
    }
    ScriptingThreadScope scope(filter->m_Domain);
    // The script sees an array of exactly this block's length. The capacity check above has to
    // come first, as the array is resized in place.
    SetScriptingArrayLengthInPlace(array, n);
    float* samples = static_cast<float*>(ScriptingArrayElementAddress(array, 0, sizeof(float)));
    std::memcpy(samples, in, n * sizeof(float));
    MonoBehaviour* owner = filter->m_Owner;
    ScriptingObjectRef instance = owner->GetInstance();
    ScriptingMethodPtr method = owner->GetMethod(kSlotOnAudioFilterRead);
    if (instance == nullptr || method == nullptr)
        return audiokit::OK;
    int32_t channels = inChannels;
    // The array reference is passed as it is, the integer by its address.
    void* arguments[2] = {array, &channels};
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedMethod(method, instance, arguments, 2, owner->GetInstanceID(), &exception);
    // After an exception the half-edited samples are dropped and the output is left as it was.
    if (exception == nullptr)
        std::memcpy(out, samples, n * sizeof(float));
    return audiokit::OK;
}

audiokit::Result AudioCustomFilter::ReleaseCallback(audiokit::DSPState* state)
{
    void* user = nullptr;
    if (audiokit::Result r = state->instance->getUserData(&user))
        return r;
    if (user == nullptr)
        return audiokit::OK;
    // Freeing goes to a background job where possible, which keeps it off the thread the kit calls
    // from.
    if (BackgroundJobQueue* jobs = GetBackgroundJobQueue())
        jobs->ScheduleJob(&FreeFilterRecord, user);
    else
        FreeFilterRecord(user);
    return audiokit::OK;
}
