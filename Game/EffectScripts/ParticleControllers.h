// Controllers that drive every particle system of an effect as one unit and tell their listeners once the whole
// effect has died out: the base, one that destroys its effect then, and one that sets the effect's speed.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Game {

using zorbel::Ref;

class ParticleStoppedHandler final : public Managed::System::TypedDelegate<ParticleStoppedHandler, void> {
    ZORBEL_CLASS(ParticleStoppedHandler, Managed::System::MulticastDelegate)
};

class ParticleControllerBase : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleControllerBase, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::ParticleSystem>>> systems;
    Ref<ParticleStoppedHandler> Stopped;

    // The start-up, first-frame, further and per-frame hooks.
    virtual void Awake() { GatherSystems(); }
    virtual void Start() {}
    virtual void Refresh() {}
    virtual void Update() { CheckStopped(); }

    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::ParticleSystem>>> get_Systems() { return systems; }
    void set_Systems(Ref<Managed::System::Array<Ref<Managed::OrvanEngine::ParticleSystem>>> value) { systems = value; }
    // The active systems of the object and its children.
    void GatherSystems();
    void ResetTime();
    void PlayAll();
    void PauseAll();
    // Emission stops; live particles run out.
    void StopAll();
    void ClearAll();
    void SetLoop(bool loop);
    void SetSimulationSpeed(float speed);
    void SimulateAll(float t, bool restart);
    // True while any system that still exists holds or makes particles.
    bool IsAlive();
    bool IsPlaying(bool any);
    int32_t GetParticleCount();
    void AddStoppedHandler(Ref<ParticleStoppedHandler> handler);
    void RemoveStoppedHandler(Ref<ParticleStoppedHandler> handler);
    // Raises Stopped while it has a handler and the effect is dead.
    void CheckStopped();
};

class DestroyWhenDone final : public ParticleControllerBase {
    ZORBEL_CLASS(DestroyWhenDone, ParticleControllerBase)
    void Awake() override { ParticleControllerBase::Awake(); }
    void Start() override;
    void Refresh() override {}
    void Update() override { CheckStopped(); }
    void DestroySelf();
};

class ParticleSpeedController final : public ParticleControllerBase {
    ZORBEL_CLASS(ParticleSpeedController, ParticleControllerBase)
    float simulationSpeed;

    void ctor();
    void Awake() override { ParticleControllerBase::Awake(); }
    void Start() override { SetSimulationSpeed(simulationSpeed); }
    void Refresh() override {}
    void Update() override { CheckStopped(); }
};

void RegisterParticleControllers(zorbel::ImageBuilder& b);

}  // namespace Game
