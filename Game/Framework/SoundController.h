// The game's audio singleton: one AudioSource on its own object plays short one-shot cues at fixed volume scales,
// and four mixer snapshots set the mix. The framework calls these operations through the singleton; name-based
// game events reach the rest. The positions some callers pass are not used.
#pragma once
#include <cstdint>

#include "Game/Framework/SingletonBehaviour.h"
#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

class SoundController final : public SingletonBehaviour<SoundController> {
    ZORBEL_CLASS(SoundController, SingletonBehaviour<SoundController>)
    Ref<Managed::OrvanEngine::AudioClip> clip1;
    Ref<Managed::OrvanEngine::AudioClip> clip2;
    Ref<Managed::OrvanEngine::AudioClip> clip3;
    Ref<Managed::OrvanEngine::AudioClip> clip4;
    Ref<Managed::OrvanEngine::AudioClip> clip5;
    Ref<Managed::OrvanEngine::AudioClip> clip6;
    Ref<Managed::OrvanEngine::AudioClip> clip7;
    Ref<Managed::OrvanEngine::AudioClip> clip8;
    Ref<Managed::OrvanEngine::AudioClip> clip9;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::AudioClip>>> cycleClips;
    // The mix restored after most cues, then three further mixes.
    Ref<Managed::OrvanEngine::Audio::AudioMixerSnapshot> snapshotA;
    Ref<Managed::OrvanEngine::Audio::AudioMixerSnapshot> snapshotB;
    Ref<Managed::OrvanEngine::Audio::AudioMixerSnapshot> snapshotC;
    Ref<Managed::OrvanEngine::Audio::AudioMixerSnapshot> snapshotD;
    Ref<Managed::OrvanEngine::AudioSource> source;
    int32_t cycleIndex;

    static constexpr float ObjectScale = 1.0f;
    static constexpr float ContactScale = 0.2f;
    static constexpr float ImpactScale = 0.3f;
    static constexpr float Clip2Scale = 0.3f;
    static constexpr float MiddleScale = 0.5f;    // clips 6, 7 and 8
    static constexpr float LoudScale = 0.8f;      // clips 9 and 1
    static constexpr float CycleScale = 0.2f;
    static constexpr float SnapshotASeconds = 5.0f;
    static constexpr float SnapshotBSeconds = 0.5f;
    static constexpr float SnapshotCSeconds = 5.0f;
    static constexpr float SnapshotDSeconds = 0.5f;

    void Awake();
    void PlayOneShotScaled(Ref<Managed::OrvanEngine::AudioClip> clip, float scale);
    // Raises the null-reference error, playing nothing, while there is no main camera.
    void PlayClip(Ref<Managed::OrvanEngine::AudioClip> clip, float scale);
    void PlayAtObject(Ref<Managed::OrvanEngine::GameObject> target);
    void PlayContact(Managed::OrvanEngine::Vector3 position);
    void PlayImpact(Managed::OrvanEngine::Vector3 position);
    void PlayClip2() { PlayClip(clip2, Clip2Scale); }
    void PlayClip6() { PlayClip(clip6, MiddleScale); }
    void PlayClip7() { PlayClip(clip7, MiddleScale); }
    void PlayClip8() { PlayClip(clip8, MiddleScale); }
    void PlayClip9() { PlayClip(clip9, LoudScale); }
    void PlayClip1WithSnapshotA();
    void PlayClip6WithSnapshotA();
    void PlayNextCycleClip();
    void TransitionToSnapshotA() { snapshotA->TransitionTo(SnapshotASeconds); }
    void OnSnapshotAEvent1() { TransitionToSnapshotA(); }
    void OnSnapshotAEvent2() { TransitionToSnapshotA(); }
    void TransitionToSnapshotB() { snapshotB->TransitionTo(SnapshotBSeconds); }
    void TransitionToSnapshotC() { snapshotC->TransitionTo(SnapshotCSeconds); }
    void TransitionToSnapshotD() { snapshotD->TransitionTo(SnapshotDSeconds); }
};

}  // namespace Game
