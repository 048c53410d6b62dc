/*
 * Keeps a list of lights matched by index to the particles read in the same frame. Start makes an
 * empty template object under this one, and LateUpdate clones it and adds the light to the clone.
 * Each LateUpdate first brings the list to the particle count and then writes all light settings
 * afresh, so changed public fields take effect on the next frame.
 */
#include "Game/EffectScripts/PerParticleLights.h"

#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::ParticleSystem;

void PerParticleLights::ctor() {
    lights = zorbel::New<Managed::System::Collections::Generic::List<Ref<Light>>>();
    // Range is particle size times this factor, so a particle of size 0.5 lights a radius of 1 by
    // default.
    rangeScale = 2.0f;
    intensity = 8.0f;
    baseColour = Managed::OrvanEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    colourBlend = 1.0f;
    MonoBehaviour::ctor();
}

void PerParticleLights::Start() {
    particleSystem = GetComponent<ParticleSystem>();
    lightPrototype = zorbel::New<GameObject>();
    lightPrototype->get_transform()->SetParent(get_transform());
    lightPrototype->set_name(Managed::System::String::FromUtf8(ParticleLightText::PrototypeName));
}

void PerParticleLights::LateUpdate() {
    Ref<Managed::System::Array<ParticleSystem::Particle>> particles =
        Managed::System::Array<ParticleSystem::Particle>::New(particleSystem->get_particleCount());
    const int32_t n = particleSystem->GetParticles(particles);
    // Going from 3 particles to 4 destroys three objects and makes four. If one particle dies
    // while another is born, the count stays equal and the lights are kept, since the loop below
    // rewrites them by index.
    if (lights->get_Count() != n) {
        // The objects must be destroyed before Clear, because the list is what leads to them;
        // removing the entries alone would leave the lights in the scene.
        for (int32_t i = 0; i < lights->get_Count(); ++i) Managed::OrvanEngine::Object::Destroy(lights->get_Item(i)->get_gameObject());
        lights->Clear();
        // Counting from 1 affects just the name: "Particle Light 1" sits at list index 0.
        for (int32_t k = 1; k <= n; ++k) {
            Ref<GameObject> clone = Managed::OrvanEngine::Object::Instantiate<GameObject>(lightPrototype, get_transform());
            clone->set_name(Managed::System::String::FromUtf8(ParticleLightText::LightName + std::to_string(k)));
            lights->Add(clone->AddComponent<Light>());
        }
    }
    const int32_t space = particleSystem->get_main().get_simulationSpace();
    Ref<Managed::OrvanEngine::Transform> systemTransform = particleSystem->get_transform();
    // The list now holds exactly n lights, so one index serves both the particle and its light.
    for (int32_t i = 0; i < n; ++i) {
        ParticleSystem::Particle& particle = (*particles)[i];
        Ref<Light> light = lights->get_Item(i);
        light->set_range(particleSystem->GetParticleCurrentSize(particle) * rangeScale);
        light->set_color(Managed::OrvanEngine::Color::Lerp(baseColour, particleSystem->GetParticleCurrentColor(particle).ToColor(),
                                                           colourBlend));
        light->set_intensity(intensity);
        light->set_shadows(shadowType);
        // Local and custom spaces alike go through the system's own transform.
        light->get_transform()->set_position(space == 1 ? particle.m_Position : systemTransform->TransformPoint(particle.m_Position));
    }
}

ZORBEL_CLASS_BEGIN(PerParticleLights, "", "PerParticleLights", GameImage)
    ZORBEL_FIELD(particleSystem, zorbel::kPrivate)
    ZORBEL_FIELD(lights, zorbel::kPrivate)
    ZORBEL_FIELD(rangeScale, zorbel::kPublic)
    ZORBEL_FIELD(intensity, zorbel::kPublic)
    ZORBEL_FIELD(baseColour, zorbel::kPublic)
    ZORBEL_FIELD(colourBlend, zorbel::kPublic)
    ZORBEL_FIELD(shadowType, zorbel::kPublic)
    ZORBEL_FIELD(lightPrototype, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(LateUpdate, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterPerParticleLights(zorbel::ImageBuilder& b) { b.Add<PerParticleLights>(); }

}  // namespace Game
