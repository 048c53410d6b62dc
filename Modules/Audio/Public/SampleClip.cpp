/*
 * Turns a clip's import settings into a kit open mode, asks the sound manager for a sound with it
 * and opens channels on the handle it keeps. Loading, unloading and reloading all check
 * IsAudioRunning first, because they go through the sound manager. Clips whose loaded state was
 * changed against their preload setting are registered with that manager, and ReloadFromDisk takes
 * them off the list again.
 */
#include "Modules/Audio/Public/SampleClip.h"

#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"

ORVAN_IMPLEMENT_CLASS(SampleClip, nullptr, nullptr, nullptr)

namespace
{
constexpr const char* kAudioClipSourcePath = "Modules/Audio/Public/AudioClip";

bool IsHardwareCompressionFormat(int32_t format)
{
    return format == 4 || format == 5 || format == 8;
}
}

bool IsAudioRunning()
{
    // The tests run from left to right, so the manager is known to exist before it is asked
    // anything. Callers rely on a true result to use the sound manager without their own null
    // check.
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetSoundManager() != nullptr;
}

SampleClip::SampleClip(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_WeakShared(ORVAN_NEW(WeakPtr<SampleClip>::SharedData, kMemAudio, kMemAudio, this))
    , m_ModifiedClipsNode(this)
{
}

SampleClip::~SampleClip()
{
    // CleanupBeforeDestroy does the same release and nulls the pointer, so whichever runs first
    // does the work and the reference is dropped once.
    if (m_WeakShared != nullptr)
    {
        m_WeakShared->ClearTarget();
        m_WeakShared->Release();
        m_WeakShared = nullptr;
    }
}

void SampleClip::CleanupBeforeDestroy()
{
    m_ModifiedClipsNode.RemoveFromList();
    if (m_WeakShared != nullptr)
    {
        // The target is cleared while this clip still holds its reference; after Release the
        // shared data may no longer be touched from here.
        m_WeakShared->ClearTarget();
        m_WeakShared->Release();
        m_WeakShared = nullptr;
    }
    NamedObject::CleanupBeforeDestroy();
}

int32_t SampleClip::GetLoadState() const
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || m_Sound.IsNull())
        return SoundHandle::kLoadStateNone;
    return m_Sound.GetLoadState();
}

audiokit::Mode SampleClip::ComputeSoundMode() const
{
    audiokit::Mode mode = IsHardwareCompressionFormat(m_CompressionFormat)
                              ? audiokit::MODE_HARDWARE | audiokit::MODE_3D | audiokit::MODE_LOOP_NORMAL
                              : audiokit::MODE_SOFTWARE | audiokit::MODE_3D | audiokit::MODE_LOOP_NORMAL;
    if (m_IsTrackerFormat)
    {
        // A tracker clip doesn't get MODE_NONBLOCKING even when background loading is set: the
        // request is reported and the open blocks.
        mode |= audiokit::MODE_ACCURATETIME;
        if (m_LoadInBackground)
            ErrorStringObject("At present background loading of tracked music files is not supported and will therefore block the "
                              "system. Consider changing the load type of the AudioClip such that it is loaded when the scene is "
                              "initialized.",
                              GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= audiokit::MODE_NONBLOCKING;

    // Adjusts a copy, so the clip's own setting survives. A stereo streaming clip of 0.4 s is
    // opened compressed in memory, while a six-channel one of that length keeps streaming. Six
    // channels set to compressed in memory with a nonzero format become streaming.
    int32_t loadType = m_LoadType;
    if (m_Channels >= 3)
    {
        if (loadType == kCompressedInMemory && m_CompressionFormat != 0)
            loadType = kStreaming;
    }
    else if (loadType == kStreaming && m_Length < 0.5f)
        loadType = kCompressedInMemory;
    if (loadType == kStreaming)
        mode |= audiokit::MODE_CREATESTREAM;
    else if (loadType == kCompressedInMemory)
        mode |= audiokit::MODE_CREATECOMPRESSEDSAMPLE;
    else if (loadType == kDecompressOnLoad)
        mode |= audiokit::MODE_CREATESAMPLE;
    return mode;
}

bool SampleClip::NeedsExclusiveInstance() const
{
    // Tests the computed mode for streams, so a multichannel clip switched to streaming above also
    // counts. The tracker test uses the stored load type instead.
    return (ComputeSoundMode() & audiokit::MODE_CREATESTREAM) != 0 || (m_IsTrackerFormat && m_LoadType == kCompressedInMemory);
}

void SampleClip::AcquireSound()
{
    SoundManager* sounds = GetSoundManager();
    // Returning here leaves m_Sound as it was, so callers find out about a missing sound from the
    // handle, not from a result.
    if (!IsAudioRunning() || sounds == nullptr || m_Resource.m_Source.empty())
        return;
    m_Sound = sounds->GetHandle(m_Resource, m_SubsoundIndex, ComputeSoundMode(),
                                NeedsExclusiveInstance() ? SoundHandle::kFlagExclusive : 0u, this, false);
}

bool SampleClip::RequestLoad()
{
    if (!IsAudioRunning())
        return true;
    AcquireSound();
    // Registered when the load goes against the preload setting; RequestUnload does the mirror
    // case for clips that do preload.
    if (!m_PreloadAudioData)
        GetSoundManager()->RegisterModifiedClip(this);
    return true;
}

bool SampleClip::RequestUnload()
{
    if (!IsAudioRunning())
        return true;
    const SoundHandle::LoadState state = m_Sound.GetLoadState();
    if (!m_Sound.IsNull() && state != SoundHandle::kLoadStateReady && state != SoundHandle::kLoadStateFailed)
        WarningStringObject("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some "
                            "scripts may be doing too many dynamic load/unload operations which will negatively affect performance.",
                            GetInstanceID());
    GetSoundManager()->UnloadClip(this);
    if (m_PreloadAudioData)
        GetSoundManager()->RegisterModifiedClip(this);
    return true;
}

void SampleClip::ReleaseSound()
{
    if (!IsAudioRunning())
        return;
    m_Sound.Release();
    if (!m_Resource.m_Source.empty())
        GetSoundManager()->UnloadClip(this);
}

bool SampleClip::ReloadSound()
{
    if (!IsAudioRunning())
        return false;
    ReleaseSound();
    AcquireSound();
    return !m_Sound.IsNull();
}

void SampleClip::ReloadFromDisk()
{
    // Unlinks before the persistence test, so a clip made at run time leaves the list too.
    m_ModifiedClipsNode.RemoveFromList();
    if (!IsPersistent())
        return;
    if (PathNamePersistentManager* persistent = GetPersistentManager())
        persistent->ReloadFromDisk(*this);
}

SoundChannel SampleClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (!IsAudioRunning())
        return SoundChannel();
    if (m_Sound.IsNull())
        AcquireSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    // A start time of 0 means no scheduling, and a null channel has nothing to delay.
    if (!channel.IsNull() && startTime != 0)
    {
        // The kit takes the 64-bit clock as two 32-bit halves: 0x100000002 gives hi 1 and lo 2.
        const unsigned int hi = static_cast<unsigned int>(startTime >> 32);
        const unsigned int lo = static_cast<unsigned int>(startTime & 0xFFFFFFFFu);
        ::CheckKitResult(channel->setDelay(audiokit::DELAYTYPE_DSPCLOCK_START, hi, lo), kAudioClipSourcePath, __LINE__,
                         "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, Orvan_HiWord(startTime), Orvan_LoWord(startTime))");
    }
    return channel;
}

void SampleClip::DropSoundHandle(const SoundHandle& handle)
{
    // Compares sound records, so a handle to another sound leaves the clip alone. After a release,
    // the next CreateChannel acquires the sound again.
    if (m_Sound.SharesRecordWith(handle))
        m_Sound.Release();
}
