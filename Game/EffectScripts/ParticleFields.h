// The particle force-field kit: a base that, once a frame, reads the live particles of its systems, asks its
// subclass for a force for every particle in reach and adds it, weighted by a falloff curve, the strength and the
// frame time, to the velocity before writing the particles back; and the attractor, noise and vortex fields over
// it. The kit exists twice (the ...B classes) with the same code; the two never find each other's objects.
#pragma once
#include "Game/EffectScripts/FieldNoise.h"
#include "Game/EffectScripts/TwinClass.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

using zorbel::Ref;

namespace FieldKitText {
inline constexpr const char* NotSupportedMessage = "The particle field does not support this simulation space or scaling mode: ";
}

// Where a system's stored particle positions lie in world space, read once per pass from its main module: world
// space as stored; local and custom space through the transform by the scaling mode (2 shape: rotation and
// position; 1 local: also the local scale; 0 hierarchy: the whole transform). Any other space or mode raises the
// not-supported error with the value.
struct SimulationPlacement {
    using Vector3 = Managed::OrvanEngine::Vector3;
    int32_t space = 1;
    int32_t mode = 0;
    Ref<Managed::OrvanEngine::Transform> transform;
    Vector3 position{};
    Managed::OrvanEngine::Quaternion rotation{};
    Managed::OrvanEngine::Quaternion inverseRotation{};
    Vector3 scale{};
    Vector3 reciprocalScale{};

    static SimulationPlacement Read(Ref<Managed::OrvanEngine::ParticleSystem> system,
                                    Managed::OrvanEngine::ParticleSystem::MainModule main);
    bool IsWorld() const { return space == 1; }
    // Local and custom space only.
    Vector3 ToWorld(Vector3 local) const;
    // A world vector back into the system's space.
    Vector3 ToSystem(Vector3 force) const;
};

template <class Noise>
class ParticleFieldBaseOf : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleFieldBaseOf, Managed::OrvanEngine::MonoBehaviour)
    using ParticleSystem = Managed::OrvanEngine::ParticleSystem;
    using Particle = ParticleSystem::Particle;
    using Vector3 = Managed::OrvanEngine::Vector3;
    using SystemList = Managed::System::Collections::Generic::List<Ref<ParticleSystem>>;

    float radius;
    float strength;
    Vector3 offset;
    float scaledRadius;
    float scaledRadiusSquared;
    float frameStrength;
    Vector3 centre;
    Ref<Managed::System::Array<float>> forceMultipliers;
    Ref<Managed::OrvanEngine::AnimationCurve> falloff;
    Ref<ParticleSystem> ownSystem;
    Ref<SystemList> systems;
    int32_t systemCount;
    Ref<SystemList> activeSystems;
    Ref<Managed::System::Array<Ref<Managed::System::Array<Particle>>>> particleBuffers;
    Ref<Managed::System::Array<ParticleSystem::MainModule>> mainModules;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Renderer>>> renderers;
    Ref<ParticleSystem> currentSystem;
    float distanceSquared;
    Vector3 toCentre;
    Vector3 particlePosition;
    bool ignoreVisibility;
    // The system each cache entry above was filled for: a list that keeps its length but changes members or order
    // refreshes the entries that moved, so no entry reads another system's limits or renderer.
    Ref<Managed::System::Array<Ref<ParticleSystem>>> cachedSystems;

    void ctor();
    virtual void Awake() {}
    virtual void Start();
    virtual void OnBeforeSystem() {}
    virtual Vector3 GetForce() { return Vector3{0.0f, 0.0f, 0.0f}; }
    // Runs every frame before the pass; subclasses record per-frame values here.
    virtual void Update() {}
    virtual void ApplyForces();
    virtual void DrawFieldGizmo();
    void LateUpdate() { ApplyForces(); }

    float GetScaledRadius();
    void AddParticleSystem(Ref<ParticleSystem> system) { systems->Add(system); }
    bool RemoveParticleSystem(Ref<ParticleSystem> system) { return systems->Remove(system); }

private:
    void ChooseSystems();
    void RefreshCaches();
    void PushParticles(int32_t j);
};

template <class Noise>
class AttractorFieldOf final : public ParticleFieldBaseOf<Noise> {
    ZORBEL_CLASS(AttractorFieldOf, ParticleFieldBaseOf<Noise>)
    using Vector3 = Managed::OrvanEngine::Vector3;
    float fadeRadius;
    float deadRadius;
    float fadeThreshold;
    float deadThreshold;

    void ctor();
    void ApplyForces() override;
    Vector3 GetForce() override;
    void DrawFieldGizmo() override;
};

template <class Noise>
class NoiseFieldOf final : public ParticleFieldBaseOf<Noise> {
    ZORBEL_CLASS(NoiseFieldOf, ParticleFieldBaseOf<Noise>)
    using Vector3 = Managed::OrvanEngine::Vector3;
    float scrollSpeed;
    float frequency;
    int32_t noiseType;
    int32_t octaves;
    float lacunarity;
    float persistence;
    float recordedTime;
    Vector3 randomOffset;
    Vector3 noiseOffset;

    void ctor();
    void Start() override;
    void Update() override;
    void ApplyForces() override;
    Vector3 GetForce() override;
    void DrawFieldGizmo() override;
};

template <class Noise>
class VortexFieldOf final : public ParticleFieldBaseOf<Noise> {
    ZORBEL_CLASS(VortexFieldOf, ParticleFieldBaseOf<Noise>)
    using Vector3 = Managed::OrvanEngine::Vector3;
    Vector3 axis;
    Vector3 axisRotation;

    void UpdateAxis() { axis = ComputeAxis(); }
    void Start() override { ParticleFieldBaseOf<Noise>::Start(); }
    void ApplyForces() override { ParticleFieldBaseOf<Noise>::ApplyForces(); }
    void OnBeforeSystem() override { UpdateAxis(); }
    Vector3 GetForce() override;
    void DrawFieldGizmo() override;

private:
    Vector3 ComputeAxis();
};

using ParticleFieldBase = ParticleFieldBaseOf<FieldNoise>;
using AttractorField = AttractorFieldOf<FieldNoise>;
using NoiseField = NoiseFieldOf<FieldNoise>;
using VortexField = VortexFieldOf<FieldNoise>;
using ParticleFieldBaseB = ParticleFieldBaseOf<FieldNoiseB>;
using AttractorFieldB = AttractorFieldOf<FieldNoiseB>;
using NoiseFieldB = NoiseFieldOf<FieldNoiseB>;
using VortexFieldB = VortexFieldOf<FieldNoiseB>;
TWIN_CLASS_DECL(ParticleFieldBase)
TWIN_CLASS_DECL(AttractorField)
TWIN_CLASS_DECL(NoiseField)
TWIN_CLASS_DECL(VortexField)
TWIN_CLASS_DECL(ParticleFieldBaseB)
TWIN_CLASS_DECL(AttractorFieldB)
TWIN_CLASS_DECL(NoiseFieldB)
TWIN_CLASS_DECL(VortexFieldB)

void RegisterParticleFields(zorbel::ImageBuilder& b);

}  // namespace Game
