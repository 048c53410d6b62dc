#pragma once
// Opens the kit's sounds for clips and hands them out through counted handles: shares loaded sounds
// that read the same bytes, finishes non-blocking opens frame by frame, starts the channels asked
// for meanwhile, and releases sounds once nothing refers to them. Made at the end of every
// successful sound-system start-up and destroyed at its shutdown.
#include <cstdint>

#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Runtime/Objects/ListNode.h"

class SampleClip;
struct StreamedResource;

// The source file the sound layer's kit errors are reported under.
inline constexpr const char* kSoundManagerSourcePath = "Modules/Audio/Public/sound/SoundManager";

class SoundManager
{
public:
    explicit SoundManager(audiokit::System* system);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    audiokit::System* GetSystem() const { return m_System; }

    // A handle to a loaded sound of the same bytes, index and mode that is not exclusive, else to a
    // newly opened one; null when the kit cannot open it.
    SoundHandle GetHandle(const StreamedResource& resource, int subsoundIndex, audiokit::Mode mode, uint32_t flags,
                          SampleClip* clip, bool forceNew);
    // Opens a kit sound into a new instance that no list holds yet. Touches nothing shared but the
    // clip's weak anchor, so it may run on a loading thread. Returns the kit's result.
    int CreateFMODSoundInstance(SoundHandle::Instance** instance, const char* path, audiokit::Mode mode,
                                SampleClip* clip, uint32_t length, uint32_t offset);
    // Adopts an instance made by CreateFMODSoundInstance.
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags,
                                   int subsoundIndex, SoundHandle::LoadState state);

    void Update();
    void UpdateChannels();
    void DisposeSound(SoundHandle::Instance* instance);
    // Returns once every queued instance is destroyed, or logs and gives up after a bound.
    void FlushDisposedSounds();
    // Disposes every sound of the clip and waits for them.
    void UnloadClip(SampleClip* clip);
    // Moves the clip to the end of the clips whose audio data was loaded or unloaded at run time.
    void RegisterModifiedClip(SampleClip* clip);
    // The engine-wide hooks: leaving play mode restores every modified clip (a preloaded one is
    // read again, the others drop their sound); before the script domain unloads, every clip with
    // a loaded sound hears of it. They act on the running sound manager, if any.
    static void OnExitPlayModeStatic();
    static void OnBeforeDomainUnloadStatic();
    size_t ModifiedClipCount() const { return Count(m_ModifiedClips); }

    size_t LoadingCount() const { return Count(m_LoadingSounds); }
    size_t LoadedCount() const { return Count(m_LoadedSounds); }
    size_t DisposedCount() const { return Count(m_DisposedSounds); }
    size_t ChannelCount() const { return Count(m_AllChannels); }

    List<SoundChannelInstance> m_AllChannels;

private:
    template<typename T>
    static size_t Count(const List<T>& list)
    {
        size_t count = 0;
        for (ListNode<T>* node = const_cast<List<T>&>(list).first(); node != nullptr && node != const_cast<List<T>&>(list).end();
             node = node->GetNext())
            ++count;
        return count;
    }
    void DestroyInstance(SoundHandle::Instance* instance);
    // Runs updates until the disposed list is empty; false when it gave up.
    bool WaitForDisposedSounds(bool sleep);

    audiokit::System* m_System;
    List<SoundHandle::Instance> m_LoadingSounds;
    List<SoundHandle::Instance> m_LoadedSounds;
    List<SoundHandle::Instance> m_DisposedSounds;
    List<SampleClip> m_ModifiedClips;
};

// The running sound manager, or null while audio is not running.
SoundManager* GetSoundManager();
