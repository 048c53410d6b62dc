// Sounds that follow the level's bodies: a mix switch when a tagged body enters a trigger, a looping sound whose
// pitch follows a body's speed, a looping sound that rises while a tagged body closes in, and a speed label.
#pragma once
#include "Game/Board/BoardPiece.h"
#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

class MixerSnapshotTrigger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MixerSnapshotTrigger, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Audio::AudioMixerSnapshot> snapshot;

    static constexpr float TransitionSeconds = 5.0f;

    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other);
};

class VelocitySound final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(VelocitySound, Managed::OrvanEngine::MonoBehaviour)
    float pitchFactor;
    Ref<ModeController> controller;
    Ref<Managed::OrvanEngine::Rigidbody2D> body;
    Ref<Managed::OrvanEngine::AudioSource> source;
    bool active;

    static constexpr float MinPitch = 0.1f;
    static constexpr float MaxPitch = 4.0f;
    static constexpr float PlayVolume = 0.4f;
    static constexpr float FadePerSecond = 0.5f;

    void ctor();
    void Start();
    void Update();
    void StartSound();
    // No lower bound and no stop: the volume just keeps falling.
    void FadeOut();
};

class ProximitySound final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ProximitySound, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::AudioSource> source;
    Ref<Managed::OrvanEngine::GameObject> target;
    float closestDistance;
    float previousClosest;
    float windowTimer;
    float triggerRadius;

    static constexpr float WindowSeconds = 0.5f;
    static constexpr float StopVolume = 0.1f;
    static constexpr float RiseVolume = 0.5f;
    static constexpr float RiseRate = 0.4f;

    void ctor();
    void Awake();
    void Update();
    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other);
    void OnTriggerExit2D(Ref<Managed::OrvanEngine::Collider2D> other);
    void OnTriggerStay2D(Ref<Managed::OrvanEngine::Collider2D> other);
    void PlayIfIdle();
    void FadeOrStop();
    void FadeOut();
};

class VelocityLabel final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(VelocityLabel, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> target;

    Ref<Managed::System::String> GetSpeedText();
};

void RegisterAudioScripts(zorbel::ImageBuilder& b);

}  // namespace Game
