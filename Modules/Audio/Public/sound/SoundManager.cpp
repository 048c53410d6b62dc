/*
 * Opens kit sounds and carries their instances through three lists: still opening, loaded, and
 * waiting for deletion. CreateFMODSoundInstance makes an instance that is on no list,
 * IntegrateFMODSound files it as loading or loaded, and GetHandle does both unless a loaded sound
 * already fits the request. Update then moves finished opens to the loaded list and failed ones to
 * the disposed list, and deletes disposed instances once their open has ended. An instance has a
 * single list node, so pushing it onto one list takes it off another. Shutdown and UnloadClip run
 * Update in a bounded loop to wait for deletions.
 */
#include "Modules/Audio/Public/sound/SoundManager.h"

#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/SampleClip.h"
#include "Modules/Audio/Public/StreamedResource.h"
#include "Modules/Audio/Public/sound/AudioMainThread.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Every non-blocking open of the kit ends in bounded time; a wait longer than this is a fault.
constexpr int kMaxDisposeWaitPolls = 500;
// With 500 polls, a wait that sleeps lasts about 5 seconds (500 x 10 ms) plus the time the updates
// take.
constexpr std::chrono::milliseconds kDisposeWaitSleep(10);
constexpr int kCompressionFormatWithLoopOffset = 7;
// IntegrateFMODSound adds the same 2112 as a literal to the loop end, so the two must change
// together.
constexpr unsigned int kLoopOffsetSamples = 2112;
}

SoundManager* GetSoundManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}

SoundManager::SoundManager(audiokit::System* system)
    : m_System(system)
{
    // The hooks are static and carry no object: they look the manager up through GetSoundManager
    // when they fire. The destructor must unregister the same two functions.
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.exitPlayMode.Register(&SoundManager::OnExitPlayModeStatic);
    callbacks.domainUnloading.Register(&SoundManager::OnBeforeDomainUnloadStatic);
}

SoundManager::~SoundManager()
{
    CheckAudioMainThread("SoundManager::~SoundManager()");
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.exitPlayMode.Unregister(&SoundManager::OnExitPlayModeStatic);
    callbacks.domainUnloading.Unregister(&SoundManager::OnBeforeDomainUnloadStatic);
    // Gives running opens a chance to end, because Update deletes an instance only in state ready
    // or failed. Sounds that become ready leave for the loaded list, failed ones for the disposed
    // list, so the loading list drains either way.
    for (int poll = 0; !m_LoadingSounds.empty() && poll < kMaxDisposeWaitPolls; ++poll)
    {
        Update();
        AUDIO_KIT_CHECK(kSoundManagerSourcePath, m_System->update());
        if (!m_LoadingSounds.empty())
            std::this_thread::sleep_for(kDisposeWaitSleep);
    }
    for (List<SoundHandle::Instance>* list : {&m_LoadingSounds, &m_LoadedSounds})
    {
        while (ListNode<SoundHandle::Instance>* node = list->first())
        {
            // Queued without DisposeSound, so the flag is set by hand. The push unlinks the node
            // from the list being drained, which is what lets first() reach null and end the loop.
            node->GetData()->m_Disposed = true;
            m_DisposedSounds.push_back(*node);
        }
    }
    if (!WaitForDisposedSounds(true))
        ErrorString("Sounds still opening at audio shutdown are released unfinished.");
    // The system is released right after this, so nothing may stay behind.
    while (ListNode<SoundHandle::Instance>* node = m_DisposedSounds.first())
        DestroyInstance(node->GetData());
    m_AllChannels.clear();
    m_ModifiedClips.clear();
}

// On success the opened container is in m_FSB and m_Sound stays null until a sub-sound is chosen;
// the caller then holds an instance that no list knows and passes it to IntegrateFMODSound. On
// failure the instance is deleted and the out pointer is null.
int SoundManager::CreateFMODSoundInstance(SoundHandle::Instance** out, const char* path, audiokit::Mode mode,
                                          SampleClip* clip, uint32_t length, uint32_t offset)
{
    if (out == nullptr)
        return audiokit::ERR_INVALID_PARAM;
    auto* instance = ORVAN_NEW(SoundHandle::Instance, kMemAudio, clip);
    audiokit::CreateSoundExInfo info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.length = length;
    info.fileoffset = offset;
    if ((mode & audiokit::MODE_NONBLOCKING) == 0)
        info.suggestedsoundtype = audiokit::SOUND_TYPE_SAMPLEBANK;
    // Points into the instance itself, so a kit callback can get back to the owner through the
    // type-checked record. This relies on the instance keeping its address, which its deleted copy
    // operations help to ensure.
    info.userdata = &instance->m_UserData;
    *out = instance;
    // A provisional state: IntegrateFMODSound overwrites it with the one its caller passes.
    instance->m_LoadState = (mode & audiokit::MODE_NONBLOCKING) != 0 ? SoundHandle::kLoadStateOpeningContainer
                                                                      : SoundHandle::kLoadStateOpeningSubsound;
    instance->m_Mode = mode;

    audiokit::Sound* sound = nullptr;
    audiokit::Result result = m_System->createSound(path, mode, &info, &sound);
    // The suggested type is only a hint. When the kit refuses the data as that format, a second
    // try leaves the format for the kit to find out.
    if (result == audiokit::ERR_FORMAT)
    {
        info.suggestedsoundtype = 0;
        result = m_System->createSound(path, mode, &info, &sound);
    }
    if (result == audiokit::OK)
    {
        instance->m_FSB = sound;
        instance->m_Sound = nullptr;
        return audiokit::OK;
    }
    const core::string message = FormatString("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", path,
                                              (audiokit::ErrorString)(result));
    ErrorString(message.c_str());
    ORVAN_DELETE(instance, kMemAudio);
    *out = nullptr;
    return result;
}

// Fills in what the open did not know and puts the instance on the list that matches its state.
// GetHandle passes the opening-container state for both kinds of open; a blocking one is turned to
// ready here and so never enters the loading list.
SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                             uint32_t flags, int subsoundIndex, SoundHandle::LoadState state)
{
    if (!CheckAudioMainThread("SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance *, const StreamedResource &, "
                              "UInt32, int, SoundHandle::LoadState)")
        || instance == nullptr)
        return SoundHandle();
    if (state == SoundHandle::kLoadStateOpeningContainer && (instance->m_Mode & audiokit::MODE_NONBLOCKING) == 0)
    {
        // A blocking open is already done.
        instance->m_Sound = instance->m_FSB != nullptr ? SelectSubsound(instance->m_FSB, subsoundIndex) : nullptr;
        if (instance->m_Sound == nullptr)
        {
            // Without a sub-sound, the opened sound is itself the one to play. It moves to m_Sound
            // and m_FSB is cleared, so that only one field refers to it.
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = SoundHandle::kLoadStateReady;
    }
    instance->m_Flags = flags;
    instance->m_SubsoundIndex = subsoundIndex;
    instance->m_LoadState = state;
    instance->m_Resource = resource;
    // The user data given at creation went to the container; a sub-sound is a kit object of its
    // own and needs the record as well.
    if (instance->m_Sound != nullptr)
        AUDIO_KIT_CHECK(kSoundManagerSourcePath, instance->m_Sound->setUserData(&instance->m_UserData));
    if (state == SoundHandle::kLoadStateReady)
        m_LoadedSounds.push_back(instance->m_ListNode);
    else
        m_LoadingSounds.push_back(instance->m_ListNode);

    audiokit::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    SampleClip* clip = instance->GetClip();
    // Example: length 2.0 at frequency 44100 gives 88200 samples, so the loop runs from 2112 to
    // 90312. Both ends shift by the same amount, which keeps the loop as long as the clip.
    if (sound != nullptr && clip != nullptr && clip->GetCompressionFormat() == kCompressionFormatWithLoopOffset)
    {
        // This format's decoder starts that many samples late; the loop skips them.
        const double end = double(clip->GetLength()) * double(clip->GetFrequency()) + 2112.0;
        sound->setLoopPoints(kLoopOffsetSamples, audiokit::TIMEUNIT_PCM, static_cast<unsigned int>(end), audiokit::TIMEUNIT_PCM);
    }
    return SoundHandle(instance);
}

// Sharing looks at loaded sounds only, so two equal requests made while the first is still opening
// yield two instances. The clip is not compared: clips that read the same resource can share one
// sound, which goes on naming the clip it was opened for.
SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subsoundIndex, audiokit::Mode mode,
                                    uint32_t flags, SampleClip* clip, bool forceNew)
{
    if (!CheckAudioMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, UInt32, SampleClip *, bool)"))
        return SoundHandle();
    if (!forceNew)
    {
        for (ListNode<SoundHandle::Instance>* node = m_LoadedSounds.first(); node != nullptr && node != m_LoadedSounds.end();
             node = node->GetNext())
        {
            SoundHandle::Instance* instance = node->GetData();
            if (instance->m_Resource == resource && instance->m_SubsoundIndex == subsoundIndex && instance->m_Mode == mode
                && !instance->IsExclusive())
                return SoundHandle(instance);
        }
    }
    constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();
    // Offset and size are checked one by one: 4294967295 still passes, while 4294967296 would be
    // cast to 0 and read from the start of the file.
    if (resource.m_Offset > kMax32 || resource.m_Size > kMax32)
    {
        // The kit reads 32-bit ranges; a truncated one would play other bytes.
        const core::string message =
            FormatString("Error: Cannot create FMOD::Sound instance for resource %s, (the range lies beyond 4 GB)",
                         resource.m_Source.c_str());
        ErrorString(message.c_str());
        return SoundHandle();
    }
    SoundHandle::Instance* instance = nullptr;
    if (CreateFMODSoundInstance(&instance, resource.m_Source.c_str(), mode, clip, static_cast<uint32_t>(resource.m_Size),
                                static_cast<uint32_t>(resource.m_Offset))
        != audiokit::OK)
        return SoundHandle();
    return IntegrateFMODSound(instance, resource, flags, subsoundIndex, SoundHandle::kLoadStateOpeningContainer);
}

void SoundManager::UpdateChannels()
{
    if (!CheckAudioMainThread("void SoundManager::UpdateChannels()"))
        return;
    for (ListNode<SoundChannelInstance>* node = m_AllChannels.first(); node != nullptr && node != m_AllChannels.end();)
    {
        // Read before the update, so the walk goes on even if the channel leaves the list
        // meanwhile.
        ListNode<SoundChannelInstance>* next = node->GetNext();
        node->GetData()->Update();
        node = next;
    }
}

// The order of the steps matters. Retries come before the loading walk, so a sound that becomes
// ready starts its pending channels once in this call and its deferred ones are retried from the
// next. The disposed walk comes last, so a sound found failed here is deleted in the same call.
void SoundManager::Update()
{
    if (!CheckAudioMainThread("void SoundManager::Update()"))
        return;
    UpdateChannels();
    // Channels the kit deferred (not ready) are tried again once their sound is loaded; those it
    // refused for good stay unstarted, without a message each frame.
    for (ListNode<SoundHandle::Instance>* node = m_LoadedSounds.first(); node != nullptr && node != m_LoadedSounds.end();
         node = node->GetNext())
    {
        if (!node->GetData()->m_PendingChannels.empty())
            node->GetData()->StartPendingChannels(true);
    }
    for (ListNode<SoundHandle::Instance>* node = m_LoadingSounds.first(); node != nullptr && node != m_LoadingSounds.end();)
    {
        // Both outcomes below push this node onto another list; following it afterwards would
        // continue in that list instead.
        ListNode<SoundHandle::Instance>* next = node->GetNext();
        SoundHandle::Instance* instance = node->GetData();
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kLoadStateReady)
        {
            instance->StartPendingChannels();
            m_LoadedSounds.push_back(instance->m_ListNode);
        }
        else if (instance->m_LoadState == SoundHandle::kLoadStateFailed)
            DisposeSound(instance);
        node = next;
    }
    for (ListNode<SoundHandle::Instance>* node = m_DisposedSounds.first(); node != nullptr && node != m_DisposedSounds.end();)
    {
        ListNode<SoundHandle::Instance>* next = node->GetNext();
        SoundHandle::Instance* instance = node->GetData();
        // A sound disposed in mid-open is polled until its open ends, then deleted by the
        // following Update, so it takes at least two calls to go.
        if (instance->m_LoadState == SoundHandle::kLoadStateReady || instance->m_LoadState == SoundHandle::kLoadStateFailed)
            DestroyInstance(instance);
        else
            instance->UpdateLoadState();
        node = next;
    }
}

void SoundManager::DestroyInstance(SoundHandle::Instance* instance)
{
    // The memory label must match the one used in CreateFMODSoundInstance. Callers do not unlink
    // the node first: deleting the instance has to take it off its list.
    ORVAN_DELETE(instance, kMemAudio);
}

// Only queues the instance; the pointer stays valid until an Update deletes it. The flag makes a
// second call do nothing.
void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (!CheckAudioMainThread("void SoundManager::DisposeSound(SoundHandle::Instance *)") || instance == nullptr)
        return;
    if (instance->m_Disposed)
        return;
    m_DisposedSounds.push_back(instance->m_ListNode);
    instance->m_Disposed = true;
}

bool SoundManager::WaitForDisposedSounds(bool sleep)
{
    // Each poll runs a whole Update, so channels and loading sounds move on too and nodes of any
    // sound list may be relinked or deleted. Callers must not keep node pointers across this call.
    for (int poll = 0; poll < kMaxDisposeWaitPolls; ++poll)
    {
        if (m_DisposedSounds.empty())
            return true;
        Update();
        AUDIO_KIT_CHECK(kSoundManagerSourcePath, m_System->update());
        // Checked again so that a poll that emptied the list returns without a last sleep.
        if (m_DisposedSounds.empty())
            return true;
        if (sleep)
            std::this_thread::sleep_for(kDisposeWaitSleep);
    }
    return false;
}

// Blocks the main thread for as long as the wait lasts. After giving up, the instances are still
// queued, and ordinary updates finish the work.
void SoundManager::FlushDisposedSounds()
{
    if (!CheckAudioMainThread("void SoundManager::FlushDisposedSounds()"))
        return;
    if (!WaitForDisposedSounds(true))
        ErrorString("Gave up waiting for disposed sounds to finish opening; they are released on a later update.");
}

void SoundManager::UnloadClip(SampleClip* clip)
{
    if (!CheckAudioMainThread("void SoundManager::UnloadClip(SampleClip *)") || clip == nullptr)
        return;
    for (List<SoundHandle::Instance>* list : {&m_LoadingSounds, &m_LoadedSounds})
    {
        for (ListNode<SoundHandle::Instance>* node = list->first(); node != nullptr && node != list->end();)
        {
            ListNode<SoundHandle::Instance>* next = node->GetNext();
            SoundHandle::Instance* instance = node->GetData();
            SampleClip* owner = instance->GetClip();
            // A sound whose own clip is gone is matched by its resource instead. One that belongs
            // to another living clip stays, even if it reads the same resource.
            if (owner == clip || (owner == nullptr && instance->m_Resource == clip->GetResource()))
                instance->Dispose();
            node = next;
        }
    }
    // Must follow both walks, because it runs Update, which relinks and deletes the nodes they
    // step through.
    FlushDisposedSounds();
    clip->GetModifiedClipsNode().RemoveFromList();
}

void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    if (!CheckAudioMainThread("void SoundManager::RegisterModifiedClip(SampleClip *)") || clip == nullptr)
        return;
    m_ModifiedClips.push_back(clip->GetModifiedClipsNode());
}

void SoundManager::OnExitPlayModeStatic()
{
    SoundManager* sounds = GetSoundManager();
    if (sounds == nullptr || !CheckAudioMainThread("static void SoundManager::OnExitPlayModeStatic()"))
        return;
    // Each restore takes the clip off the list (an unload through UnloadClip, a reload directly).
    while (ListNode<SampleClip>* node = sounds->m_ModifiedClips.first())
    {
        SampleClip* clip = node->GetData();
        if (clip->GetPreloadAudioData())
            clip->ReloadFromDisk();
        else
        {
            clip->RequestUnload();
            // Guarantees progress: if the unload request left the clip on the list, first() would
            // return it again without end.
            node->RemoveFromList();
        }
    }
}

void SoundManager::OnBeforeDomainUnloadStatic()
{
    SoundManager* sounds = GetSoundManager();
    if (sounds == nullptr || !CheckAudioMainThread("static void SoundManager::OnBeforeDomainUnloadStatic()"))
        return;
    // Covers loaded sounds only, and a clip with two of them is told twice. The next node is read
    // after the call, so OnBeforeDomainUnload must not take this sound off the list.
    for (ListNode<SoundHandle::Instance>* node = sounds->m_LoadedSounds.first(); node != nullptr && node != sounds->m_LoadedSounds.end();
         node = node->GetNext())
    {
        if (SampleClip* clip = node->GetData()->GetClip())
            clip->OnBeforeDomainUnload();
    }
}
