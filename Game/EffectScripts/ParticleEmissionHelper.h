// Eases the emission rate of the particle system on its object toward an on or an off rate; the game switches it.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"

namespace Game {

using zorbel::Ref;

class ParticleEmissionHelper : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleEmissionHelper, Managed::OrvanEngine::MonoBehaviour)
    float onRate;
    float offRate;
    bool useRateOverTime;
    Managed::OrvanEngine::ParticleSystem::EmissionModule emission;
    Managed::OrvanEngine::ParticleSystem::MinMaxCurve rateCurve;
    bool emitting;

    // A rate this close to its target is left as it is.
    static inline float RateThreshold = 0.05f;

    void ctor();
    void StartEmission() { emitting = true; }
    void StopEmission() { emitting = false; }
    // The framework's names for the same two switches.
    void EnableEmission() { StartEmission(); }
    void DisableEmission() { StopEmission(); }
    Managed::OrvanEngine::ParticleSystem::EmissionModule GetEmission();
    // The start-up hook.
    virtual void Awake() { CacheEmission(); }
    void CacheEmission() { emission = GetEmission(); }
    void Start() { ResetEmission(); }
    void ResetEmission();
    void Update();
    void RampUp();
    void RampDown();
    void ApproachRate(float current, float target);
};

// Emits from its start-up on.
class ParticleEmissionStarter final : public ParticleEmissionHelper {
    ZORBEL_CLASS(ParticleEmissionStarter, ParticleEmissionHelper)
    void Awake() override;
};

class EmissionSwitchA final : public ParticleEmissionHelper {
    ZORBEL_CLASS(EmissionSwitchA, ParticleEmissionHelper)
    void BeginEmitting() { emitting = true; }
};

class EmissionSwitchB final : public ParticleEmissionHelper {
    ZORBEL_CLASS(EmissionSwitchB, ParticleEmissionHelper)
    void BeginEmitting() { emitting = true; }
};

void RegisterParticleEmissionHelpers(zorbel::ImageBuilder& b);

}  // namespace Game
