// Gives every live particle of the system on its object a point light: one child object with a light per
// particle, at the particle, its range following the particle's size and its colour blended toward the particle's.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Lighting.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

using zorbel::Ref;

namespace ParticleLightText {
inline constexpr const char* PrototypeName = "Particle Light Prototype";
inline constexpr const char* LightName = "Particle Light ";
}

class PerParticleLights final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(PerParticleLights, Managed::OrvanEngine::MonoBehaviour)
    using Light = Managed::OrvanEngine::Light;
    Ref<Managed::OrvanEngine::ParticleSystem> particleSystem;
    Ref<Managed::System::Collections::Generic::List<Ref<Light>>> lights;
    float rangeScale;
    float intensity;
    Managed::OrvanEngine::Color baseColour;
    float colourBlend;
    int32_t shadowType;
    Ref<Managed::OrvanEngine::GameObject> lightPrototype;

    void ctor();
    void Start();
    // The whole light set is made again whenever the particle count changes.
    void LateUpdate();
};

void RegisterPerParticleLights(zorbel::ImageBuilder& b);

}  // namespace Game
