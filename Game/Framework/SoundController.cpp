/*
 * Plays the game's cues through one AudioSource, which Awake takes from the component's own
 * object, so Awake must run before any cue. A cue goes either through PlayClip, which first reads
 * the main camera's position, or through PlayOneShotScaled, which needs no camera. The cues tied
 * to a snapshot start their clip first and then move the mixer to snapshot A. The cycle index is
 * the only state carried from one cue to the next.
 */
#include "Game/Framework/SoundController.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

void SoundController::Awake() { source = GetComponent<Managed::OrvanEngine::AudioSource>(); }

void SoundController::PlayOneShotScaled(Ref<Managed::OrvanEngine::AudioClip> clip, float scale) {
    source->PlayOneShot(clip, scale);
}

void SoundController::PlayClip(Ref<Managed::OrvanEngine::AudioClip> clip, float scale) {
    // The cue belongs at the listener's camera; without one nothing plays.
    Managed::OrvanEngine::Camera::get_main()->get_transform()->get_position();
    source->PlayOneShot(clip, scale);
}

void SoundController::PlayAtObject(Ref<Managed::OrvanEngine::GameObject> target) {
    // The transform is not used further: the clip sounds from this object's own source, not from
    // the target.
    target->get_transform();
    PlayOneShotScaled(clip3, ObjectScale);
}

// Goes past PlayClip, so this cue also plays while there is no main camera.
void SoundController::PlayContact(Managed::OrvanEngine::Vector3) { PlayOneShotScaled(clip4, ContactScale); }

void SoundController::PlayImpact(Managed::OrvanEngine::Vector3) { PlayOneShotScaled(clip5, ImpactScale); }

// If PlayClip raises for want of a camera, the snapshot change is skipped too.
void SoundController::PlayClip1WithSnapshotA() {
    PlayClip(clip1, LoudScale);
    TransitionToSnapshotA();
}

void SoundController::PlayClip6WithSnapshotA() {
    PlayClip(clip6, MiddleScale);
    TransitionToSnapshotA();
}

void SoundController::PlayNextCycleClip() {
    // The clip is picked by the old index, while the field already moves on to the next one.
    const int32_t i = cycleIndex;
    cycleIndex = i + 1;
    PlayClip((*cycleClips)[i], CycleScale);
    TransitionToSnapshotA();
    // Wraps after the last clip: with three clips, playing index 2 leaves 3 here, which is greater
    // than 2, so the next call starts at 0 again.
    if (cycleIndex > cycleClips->Length() - 1) cycleIndex = 0;
}

ZORBEL_CLASS_BEGIN(SoundController, "", "SoundController", GameImage)
    ZORBEL_FIELD(clip1, zorbel::kPublic)
    ZORBEL_FIELD(clip2, zorbel::kPublic)
    ZORBEL_FIELD(clip3, zorbel::kPublic)
    ZORBEL_FIELD(clip4, zorbel::kPublic)
    ZORBEL_FIELD(clip5, zorbel::kPublic)
    ZORBEL_FIELD(clip6, zorbel::kPublic)
    ZORBEL_FIELD(clip7, zorbel::kPublic)
    ZORBEL_FIELD(clip8, zorbel::kPublic)
    ZORBEL_FIELD(clip9, zorbel::kPublic)
    ZORBEL_FIELD(cycleClips, zorbel::kPublic)
    ZORBEL_FIELD(snapshotA, zorbel::kPublic)
    ZORBEL_FIELD(snapshotB, zorbel::kPublic)
    ZORBEL_FIELD(snapshotC, zorbel::kPublic)
    ZORBEL_FIELD(snapshotD, zorbel::kPublic)
    ZORBEL_FIELD(source, zorbel::kPrivate)
    ZORBEL_FIELD(cycleIndex, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(PlayOneShotScaled, zorbel::kPublic)
    ZORBEL_METHOD(PlayClip, zorbel::kPublic)
    ZORBEL_METHOD(PlayAtObject, zorbel::kPublic)
    ZORBEL_METHOD(PlayContact, zorbel::kPublic)
    ZORBEL_METHOD(PlayImpact, zorbel::kPublic)
    ZORBEL_METHOD(PlayClip2, zorbel::kPublic)
    ZORBEL_METHOD(PlayClip6, zorbel::kPublic)
    ZORBEL_METHOD(PlayClip7, zorbel::kPublic)
    ZORBEL_METHOD(PlayClip8, zorbel::kPublic)
    ZORBEL_METHOD(PlayClip9, zorbel::kPublic)
    ZORBEL_METHOD(PlayClip1WithSnapshotA, zorbel::kPublic)
    ZORBEL_METHOD(PlayClip6WithSnapshotA, zorbel::kPublic)
    ZORBEL_METHOD(PlayNextCycleClip, zorbel::kPublic)
    ZORBEL_METHOD(TransitionToSnapshotA, zorbel::kPublic)
    ZORBEL_METHOD(OnSnapshotAEvent1, zorbel::kPublic)
    ZORBEL_METHOD(OnSnapshotAEvent2, zorbel::kPublic)
    ZORBEL_METHOD(TransitionToSnapshotB, zorbel::kPublic)
    ZORBEL_METHOD(TransitionToSnapshotC, zorbel::kPublic)
    ZORBEL_METHOD(TransitionToSnapshotD, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
