#include "Modules/Audio/Public/sound/SoundChannel.h"

#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr const char* kSoundChannelSourcePath = "Modules/Audio/Public/sound/SoundChannel";

// The kit reports a finished voice from its update, on the main thread.
audiokit::Result OnChannelEvent(audiokit::Channel* channel, audiokit::ChannelCallbackType type, void*, void*)
{
    if (type != audiokit::CHANNEL_CALLBACKTYPE_END || channel == nullptr)
        return audiokit::OK;
    void* userData = nullptr;
    if (channel->getUserData(&userData) != audiokit::OK)
        return audiokit::OK;
    if (SoundChannelInstance* instance = SoundUserDataGeneric::OwnerOf<SoundChannelInstance>(userData))
        ORVAN_DELETE(instance, kMemAudio);
    return audiokit::OK;
}
}

SoundChannelInstance::SoundChannelInstance(const SoundHandle& sound, bool paused)
    : m_SoundNode(this)
    , m_PendingNode(this)
    , m_ManagerNode(this)
    , m_UserData(SoundUserDataGeneric::For(this))
    , m_Sound(sound)
    , m_Paused(paused)
    , m_WeakAnchor(ORVAN_NEW(WeakPtr<SoundChannelInstance>::SharedData, kMemAudio, kMemAudio, this))
{
    if (SoundManager* manager = GetSoundManager())
        manager->m_AllChannels.push_back(m_ManagerNode);
}

SoundChannelInstance::~SoundChannelInstance()
{
    if (m_FMODChannel != nullptr)
    {
        // The voice may already be gone; it must not call back into freed memory.
        m_FMODChannel->setCallback(nullptr);
        m_FMODChannel->setUserData(nullptr);
        m_FMODChannel->stop();
    }
    m_WeakAnchor->ClearTarget();
    m_WeakAnchor->Release();
}

void SoundChannelInstance::SetFMODChannel(audiokit::Channel* channel)
{
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    AUDIO_KIT_CHECK(kSoundChannelSourcePath, channel->setUserData(&m_UserData));
    AUDIO_KIT_CHECK(kSoundChannelSourcePath, channel->setCallback(&OnChannelEvent));
    AUDIO_KIT_CHECK(kSoundChannelSourcePath, channel->setPaused(m_Paused));
}

void SoundChannelInstance::Stop()
{
    ORVAN_DELETE(this, kMemAudio);
}

SoundChannel SoundChannel::Create(const SoundHandle& sound, bool paused)
{
    return SoundChannel(ORVAN_NEW(SoundChannelInstance, kMemAudio, sound, paused));
}
