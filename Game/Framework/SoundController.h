// Plays the game's short clips through its one audio source, each at its own volume; the positions some callers
// pass are not used. A controller without its source stays silent.
#pragma once
#include <cstdint>

#include "Game/Framework/SingletonBehaviour.h"
#include "Managed/Engine/AudioModule/AudioComponents.h"

namespace Game {

class SoundController final : public SingletonBehaviour<SoundController> {
    ZORBEL_CLASS(SoundController, SingletonBehaviour<SoundController>)
    Ref<Managed::OrvanEngine::AudioSource> source;
    Ref<Managed::OrvanEngine::AudioClip> tapClip;
    Ref<Managed::OrvanEngine::AudioClip> deniedClip;
    Ref<Managed::OrvanEngine::AudioClip> contactClip;
    Ref<Managed::OrvanEngine::AudioClip> connectClip;
    Ref<Managed::OrvanEngine::AudioClip> switchClipA;
    Ref<Managed::OrvanEngine::AudioClip> switchClipB;
    Ref<Managed::OrvanEngine::AudioClip> closeClip;
    // The mixes of the title, the intro overlay and play; a controller without one leaves the mix as it is.
    Ref<Managed::OrvanEngine::Audio::AudioMixerSnapshot> titleSnapshot;
    Ref<Managed::OrvanEngine::Audio::AudioMixerSnapshot> overlaySnapshot;
    Ref<Managed::OrvanEngine::Audio::AudioMixerSnapshot> playSnapshot;

    static constexpr float TapVolume = 0.3f;
    static constexpr float DeniedVolume = 0.8f;
    static constexpr float ContactVolume = 0.2f;
    static constexpr float ConnectVolume = 0.3f;
    static constexpr float CloseVolume = 0.5f;
    static constexpr float TitleTransitionSeconds = 0.5f;
    static constexpr float OverlayTransitionSeconds = 0.5f;
    static constexpr float PlayTransitionSeconds = 5.0f;

    void PlayTap() { Play(tapClip, TapVolume); }
    void PlayDenied() { Play(deniedClip, DeniedVolume); }
    // A piece touched a contact surface at that position.
    void PlayContact(Managed::OrvanEngine::Vector3) { Play(contactClip, ContactVolume); }
    void PlayConnect() { Play(connectClip, ConnectVolume); }
    // Clip 1 or 2 of the two switch clips; any other number plays nothing.
    void PlaySwitch(int32_t clip, float volume);
    void PlayClose() { Play(closeClip, CloseVolume); }
    void ToTitleSnapshot() { TransitionTo(titleSnapshot, TitleTransitionSeconds); }
    void ToOverlaySnapshot() { TransitionTo(overlaySnapshot, OverlayTransitionSeconds); }
    void ToPlaySnapshot() { TransitionTo(playSnapshot, PlayTransitionSeconds); }

private:
    void Play(Ref<Managed::OrvanEngine::AudioClip> clip, float volume);
    static void TransitionTo(Ref<Managed::OrvanEngine::Audio::AudioMixerSnapshot> snapshot, float seconds);
};

}  // namespace Game
