/*
 * Binds a registered sample provider to a kit DSP unit and plays that unit on a sound channel.
 * Creation takes a counted reference on the provider, makes the unit, starts it paused, wraps the
 * kit channel in a SoundChannel and then lets it run; the kit calls ReadCallback, which pulls
 * frames from the provider. Objects enter a live list in the constructor and leave it in the
 * destructor, so shutdown can tear down the kit side of those still alive.
 */
#include "Modules/Audio/Public/AudioSampleProviderChannel.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr const char* kProviderChannelSourcePath = "Modules/Audio/Public/AudioSampleProviderChannel";

struct LiveProviderChannels
{
    std::vector<AudioSampleProviderChannel*, stl_allocator<AudioSampleProviderChannel*>> channels{
        stl_allocator<AudioSampleProviderChannel*>(kMemAudio)};
};
RuntimeStatic<LiveProviderChannels> s_LiveProviderChannels(kMemAudio, "Audio", "SampleProviderChannels");

void ForgetProviderChannel(AudioSampleProviderChannel* channel)
{
    auto& live = s_LiveProviderChannels->channels;
    live.erase(std::remove(live.begin(), live.end(), channel), live.end());
}
}

AudioSampleProviderChannel::AudioSampleProviderChannel()
{
    s_LiveProviderChannels->channels.push_back(this);
}

AudioSampleProviderChannel::~AudioSampleProviderChannel()
{
    // The unit is released here, in the destructor's body, while m_SampleProvider still holds its
    // reference; that member lets go only afterwards.
    Teardown();
    ForgetProviderChannel(this);
}

// May run twice, at audio shutdown and again from the destructor. Both handles are emptied, so the
// second run finds nothing to stop or release.
void AudioSampleProviderChannel::Teardown()
{
    if (SoundChannelInstance* instance = m_Channel.Get())
        instance->Stop();
    m_Channel = SoundChannel();
    if (m_Dsp != nullptr)
    {
        CheckKitResult(m_Dsp->release(), kProviderChannelSourcePath, __LINE__, "m_Dsp->release()");
        m_Dsp = nullptr;
    }
}

audiokit::Result AudioSampleProviderChannel::ReadCallback(audiokit::DSPState* state, float*, float* out, unsigned int length,
                                                          int, int outChannels)
{
    AudioSampleProviderChannel* channel = nullptr;
    if (audiokit::Result r = state->instance->getUserData((void**)&channel))
        return r;
    if (channel == nullptr || channel->GetProvider() == nullptr)
        return audiokit::ERR_INTERNAL;
    // The kit counts frames while the provider counts interleaved samples: 1024 frames on 2
    // channels ask for 2048 samples.
    channel->GetProvider()->ConsumeSampleFrames(out, static_cast<size_t>(length) * static_cast<size_t>(outChannels));
    return audiokit::OK;
}

AudioSampleProviderChannel* CreateAudioSampleProviderChannel(uint32_t providerId)
{
    AudioManager* manager = GetAudioManagerPtr();
    audiokit::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    auto* channel = ORVAN_NEW(AudioSampleProviderChannel, kMemAudio);
    // Teardown accepts a half-built object, with no unit or an empty channel, so each failure
    // below can go through the same deletion.
    const auto fail = [&]() -> AudioSampleProviderChannel* {
        DestroyAudioSampleProviderChannel(channel);
        return nullptr;
    };
    if (!AcquireAudioSampleProvider(providerId, channel->m_SampleProvider) || system == nullptr)
        return fail();
    AudioSampleProvider& provider = *channel->m_SampleProvider.Get();
    provider.SetSilencePadding(true);
    audiokit::DSPDescription dspDesc{};
    std::strncpy(dspDesc.name, "AudioSampleProviderChannel", sizeof(dspDesc.name) - 1);
    dspDesc.channels = provider.GetChannelCount();
    dspDesc.read = &AudioSampleProviderChannel::ReadCallback;
    dspDesc.userData = channel;
    audiokit::DSP* customDsp = nullptr;
    AUDIO_KIT_CHECK(kProviderChannelSourcePath, system->createDSP(&dspDesc, &customDsp));
    if (customDsp == nullptr)
        return fail();
    channel->m_Dsp = customDsp;
    audiokit::Channel* customChannel = nullptr;
    // Started paused (the `true`), so no block plays before mode and frequency are set;
    // UpdatePauseState below lets it run once m_Paused is cleared.
    CheckKitResult(system->playDSP(audiokit::CHANNEL_FREE, customDsp, true, &customChannel), kProviderChannelSourcePath,
                   __LINE__, "system->playDSP(FMOD_CHANNEL_FREE, customDsp, true, &customChannel)");
    if (customChannel == nullptr)
        return fail();
    const audiokit::Mode mode = 0x52;
    AUDIO_KIT_CHECK(kProviderChannelSourcePath, customChannel->setMode(mode));
    CheckKitResult(customChannel->setFrequency(static_cast<float>(provider.GetSampleRate())), kProviderChannelSourcePath,
                   __LINE__, "customChannel->setFrequency(m_SampleProvider->GetSampleRate())");
    channel->m_Channel = SoundChannel::Create(SoundHandle(), true);
    if (SoundChannelInstance* instance = channel->m_Channel.Get())
    {
        instance->SetFMODChannel(customChannel);
        instance->m_Paused = false;
        instance->UpdatePauseState();
    }
    return channel;
}

void DestroyAudioSampleProviderChannel(AudioSampleProviderChannel* channel)
{
    if (channel != nullptr)
        ORVAN_DELETE(channel, kMemAudio);
}

void ReleaseAudioSampleProviderChannels()
{
    LiveProviderChannels* live = s_LiveProviderChannels.GetIfCreated();
    if (live == nullptr)
        return;
    // Teardown leaves the list itself alone, so iterating over it here is valid; entries go only
    // when their objects are deleted.
    for (AudioSampleProviderChannel* channel : live->channels)
        channel->Teardown();
}
