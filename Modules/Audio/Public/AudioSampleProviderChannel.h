#pragma once
// A kit unit that pulls a sample provider's frames into the mix, played on an ordinary sound channel at the
// provider's rate, alone or adopted by an audio source. Audio shutdown stops every one and frees its unit; the
// objects themselves stay.
#include <cstdint>

#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/AudioSampleProvider.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"

class AudioSampleProviderChannel
{
public:
    AudioSampleProviderChannel();
    ~AudioSampleProviderChannel();

    const SoundChannel& GetChannel() const { return m_Channel; }
    audiokit::DSP* GetDSP() const { return m_Dsp; }
    AudioSampleProvider* GetProvider() const { return m_SampleProvider.Get(); }
    // Stops the channel and frees the unit.
    void Teardown();

    static audiokit::Result ReadCallback(audiokit::DSPState* state, float* in, float* out, unsigned int length,
                                         int inChannels, int outChannels);

private:
    friend AudioSampleProviderChannel* CreateAudioSampleProviderChannel(uint32_t providerId);
    audiokit::DSP* m_Dsp = nullptr;
    SoundChannel m_Channel;
    AudioSampleProviderRef m_SampleProvider;
};

// Null when the provider is not registered or the kit gives no unit or channel.
AudioSampleProviderChannel* CreateAudioSampleProviderChannel(uint32_t providerId);
// Frees a channel made above (tearing it down first).
void DestroyAudioSampleProviderChannel(AudioSampleProviderChannel* channel);
// At audio shutdown: every live provider channel's kit objects go.
void ReleaseAudioSampleProviderChannels();
