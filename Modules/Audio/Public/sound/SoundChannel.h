#pragma once
// One voice of a sound. A SoundChannelInstance may exist before the kit gave it a channel (its
// sound is still loading); SoundChannel is a counted reference that goes null once the voice ends.
#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Modules/Audio/Public/sound/SoundUserData.h"
#include "Runtime/Core/WeakPtr.h"
#include "Runtime/Objects/ListNode.h"

class SoundChannel;

class SoundChannelInstance
{
public:
    SoundChannelInstance(const SoundHandle& sound, bool paused);
    ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    // Takes the kit channel: tags it with this instance and applies the pause state.
    void SetFMODChannel(audiokit::Channel* channel);
    audiokit::Channel* GetFMODChannel() const { return m_FMODChannel; }
    // Stops the kit channel and deletes this instance; every SoundChannel to it goes null.
    void Stop();
    void Update() {}
    bool GetPaused() const { return m_Paused; }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    WeakPtr<SoundChannelInstance>::SharedData* GetWeakAnchor() const { return m_WeakAnchor; }

    ListNode<SoundChannelInstance> m_SoundNode;
    ListNode<SoundChannelInstance> m_PendingNode;
    ListNode<SoundChannelInstance> m_ManagerNode;
    SoundUserDataGeneric m_UserData;

private:
    SoundHandle m_Sound;
    audiokit::Channel* m_FMODChannel = nullptr;
    bool m_Paused;
    WeakPtr<SoundChannelInstance>::SharedData* m_WeakAnchor;
};

template<>
inline const char* SoundUserDataGeneric::GetUserDataString<SoundChannelInstance>()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
}

class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance) : m_Ref(instance != nullptr ? instance->GetWeakAnchor() : nullptr) {}
    // A new paused channel instance of `sound`, linked into the sound manager's channel list.
    static SoundChannel Create(const SoundHandle& sound, bool paused);

    SoundChannelInstance* operator->() const { return m_Ref.Get(); }
    SoundChannelInstance* Get() const { return m_Ref.Get(); }
    bool IsNull() const { return m_Ref.Get() == nullptr; }

private:
    WeakPtr<SoundChannelInstance> m_Ref;
};
