// The level's loggers of its effect scripts: a looping sound's pitch beside its body's speed, and a particle
// system's count and time beside the game's time scale, each every 30th frame.
#pragma once
#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using zorbel::Ref;

class SoundPitchLogger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SoundPitchLogger, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::AudioSource> source;
    Ref<Managed::OrvanEngine::Rigidbody2D> body;

    static constexpr int32_t Every = 30;
    void LateUpdate();
};

class ParticleCountLogger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleCountLogger, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::ParticleSystem> system;

    static constexpr int32_t Every = 30;
    void LateUpdate();
};

void RegisterEffectStageLoggers(zorbel::ImageBuilder& b);

}  // namespace Game
