// Small helpers on particle effect objects: trail destroyers, a system stepped on unscaled time, an effect spawner
// that detaches its effect to let it finish, a timed self-destruction, a start-size fitter for an orthographic
// camera and a sorting-order setter.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"

namespace Game {

using zorbel::Ref;

class TrailAutoDestruct : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TrailAutoDestruct, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::TrailRenderer>>> trails;

    // The start-up, further and per-frame hooks.
    virtual void Awake();
    virtual void Refresh() {}
    virtual void Update() {}
    void SetAutodestruct(bool on);
};

// Destroys its object once none of its trails exists any more.
class TrailDestroy final : public TrailAutoDestruct {
    ZORBEL_CLASS(TrailDestroy, TrailAutoDestruct)
    void Awake() override { TrailAutoDestruct::Awake(); }
    void Update() override;
};

// Keeps its system moving while the game's time scale is 0.
class UnscaledParticleSimulator final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(UnscaledParticleSimulator, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::ParticleSystem> system;

    void Awake() { system = GetComponent<Managed::OrvanEngine::ParticleSystem>(); }
    void Update();
};

class ParticleAttach final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleAttach, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> objectA;
    Ref<Managed::OrvanEngine::GameObject> objectB;
    Ref<Managed::OrvanEngine::ParticleSystem> effectPrefab;
    Ref<Managed::OrvanEngine::ParticleSystem> effectInstance;
    bool spawnEnabled;
    bool objectsEnabled;

    void ctor();
    // On: a new effect under this object at its origin. Off: the last effect stops emitting and is handed to the
    // scene where it is, to finish there.
    void SetEffectActive(bool on);
    void SetObjectsActive(bool on);
};

class DestroyAfterTime final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DestroyAfterTime, Managed::OrvanEngine::MonoBehaviour)
    float delay;

    void ctor();
    void Start();
};

// Fits a system's start size to the main camera's orthographic size every frame.
class ParticleCameraSizer final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleCameraSizer, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::ParticleSystem> system;
    int32_t curveMode;
    float constantDivisor;
    float minDivisor;
    float maxDivisor;
    bool clampToMax;
    float maxSize;
    Managed::OrvanEngine::ParticleSystem::MinMaxCurve sizeCurve;
    Managed::OrvanEngine::ParticleSystem::MainModule mainModule;

    void ctor();
    void Start();
    void Update();
    void ClampToMax();
};

class SortingOrderSetter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SortingOrderSetter, Managed::OrvanEngine::MonoBehaviour)
    int32_t sortingOrder;

    void Start() { GetComponent<Managed::OrvanEngine::Renderer>()->set_sortingOrder(sortingOrder); }
};

void RegisterParticleHelpers(zorbel::ImageBuilder& b);

}  // namespace Game
