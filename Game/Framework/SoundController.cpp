#include "Game/Framework/SoundController.h"

#include "Game/GameImage.h"

namespace Game {

void SoundController::PlaySwitch(int32_t clip, float volume) {
    if (clip == 1)
        Play(switchClipA, volume);
    else if (clip == 2)
        Play(switchClipB, volume);
}

void SoundController::Play(Ref<Managed::OrvanEngine::AudioClip> clip, float volume) {
    if (!source) return;
    source->PlayOneShot(clip, volume);
}

void SoundController::TransitionTo(Ref<Managed::OrvanEngine::Audio::AudioMixerSnapshot> snapshot, float seconds) {
    if (snapshot) snapshot->TransitionTo(seconds);
}

ZORBEL_CLASS_BEGIN(SoundController, "", "SoundController", GameImage)
    ZORBEL_FIELD(source, zorbel::kPublic)
    ZORBEL_FIELD(tapClip, zorbel::kPublic)
    ZORBEL_FIELD(deniedClip, zorbel::kPublic)
    ZORBEL_FIELD(contactClip, zorbel::kPublic)
    ZORBEL_FIELD(connectClip, zorbel::kPublic)
    ZORBEL_FIELD(switchClipA, zorbel::kPublic)
    ZORBEL_FIELD(switchClipB, zorbel::kPublic)
    ZORBEL_FIELD(closeClip, zorbel::kPublic)
    ZORBEL_FIELD(titleSnapshot, zorbel::kPublic)
    ZORBEL_FIELD(overlaySnapshot, zorbel::kPublic)
    ZORBEL_FIELD(playSnapshot, zorbel::kPublic)
    ZORBEL_METHOD(PlayTap, zorbel::kPublic)
    ZORBEL_METHOD(PlayDenied, zorbel::kPublic)
    ZORBEL_METHOD(PlayContact, zorbel::kPublic)
    ZORBEL_METHOD(PlayConnect, zorbel::kPublic)
    ZORBEL_METHOD(PlaySwitch, zorbel::kPublic)
    ZORBEL_METHOD(PlayClose, zorbel::kPublic)
    ZORBEL_METHOD(ToTitleSnapshot, zorbel::kPublic)
    ZORBEL_METHOD(ToOverlaySnapshot, zorbel::kPublic)
    ZORBEL_METHOD(ToPlaySnapshot, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
