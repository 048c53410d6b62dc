#pragma once
// Counted references to the kit sounds the sound manager opened. A handle keeps its sound's weak
// anchor alive and votes against disposal; it never owns the sound: the manager does.
#include <cstdint>

#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/StreamedResource.h"
#include "Modules/Audio/Public/sound/SoundUserData.h"
#include "Runtime/Core/WeakPtr.h"
#include "Runtime/Objects/ListNode.h"

class SampleClip;
class SoundChannel;
class SoundChannelInstance;

class SoundHandle
{
public:
    enum LoadState : int32_t
    {
        kLoadStateNone = 0,
        kLoadStateOpeningContainer = 1,
        kLoadStateOpeningSubsound = 2,
        kLoadStateReady = 3,
        kLoadStateFailed = 4,
    };
    enum Flags : uint32_t
    {
        kFlagExclusive = 1u << 0,
    };

    class Instance;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();
    void Release();

    // The instance, or null for a null handle or a sound that was disposed or destroyed.
    Instance* operator->() const { return Get(); }
    Instance* Get() const { return m_Shared != nullptr ? m_Shared->GetTarget() : nullptr; }
    bool IsNull() const { return Get() == nullptr; }
    // Whether both handles count on the same sound's record.
    bool SharesRecordWith(const SoundHandle& other) const { return m_Shared != nullptr && m_Shared == other.m_Shared; }
    LoadState GetLoadState() const;
    // A paused channel of this sound; null when there is no sound or it failed to open.
    SoundChannel CreateChannel(bool paused);

private:
    void Reset(WeakPtr<Instance>::SharedData* shared);
    WeakPtr<Instance>::SharedData* m_Shared = nullptr;
};

class SoundHandle::Instance
{
public:
    explicit Instance(SampleClip* clip);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void UpdateLoadState();
    // Stops its channels, makes every handle null and queues it for destruction.
    void Dispose();
    void ReleaseIfNotReferenced();
    // Tries to start the channels requested before the sound could play; those refused stay pending.
    // With `deferredOnly`, only those the kit asked to try again later.
    void StartPendingChannels(bool deferredOnly = false);

    LoadState GetLoadState() const { return m_LoadState; }
    SampleClip* GetClip() const { return m_Clip.Get(); }
    bool IsExclusive() const { return (m_Flags & kFlagExclusive) != 0; }
    WeakPtr<Instance>::SharedData* GetWeakAnchor() const { return m_WeakAnchor; }
    int GetClipInstanceID() const;

    ListNode<Instance> m_ListNode;
    SoundUserDataGeneric m_UserData;
    int32_t m_SubsoundIndex = -1;
    List<SoundChannelInstance> m_Channels;
    audiokit::Sound* m_FSB = nullptr;
    audiokit::Sound* m_Sound = nullptr;
    LoadState m_LoadState = kLoadStateNone;
    uint32_t m_Mode = 0;
    WeakPtr<SampleClip> m_Clip;
    uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    List<SoundChannelInstance> m_PendingChannels;
    bool m_Disposed = false;

private:
    friend class SoundManager;
    // The kit channel for a channel instance, with the start messages; false when it did not start.
    bool StartChannel(SoundChannelInstance& channel, bool fromCreate, bool* deferred);
    void DetachWeakAnchor();
    WeakPtr<Instance>::SharedData* m_WeakAnchor;
};

template<>
inline const char* SoundUserDataGeneric::GetUserDataString<SoundHandle::Instance>()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";
}

// The sub-sound of `sound` with this index, or null when it has none or the kit refuses the index.
audiokit::Sound* SelectSubsound(audiokit::Sound* sound, int index);
