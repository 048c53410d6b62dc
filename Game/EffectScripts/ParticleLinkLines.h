// Draws straight lines between the particles of the system on its object that are at most a distance apart: one
// line renderer per line, cloned on demand from a template, reused by index and switched off when not needed.
// Colours and widths blend the template's toward the two particles a line joins.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

using zorbel::Ref;

class ParticleLinkLines final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleLinkLines, Managed::OrvanEngine::MonoBehaviour)
    using ParticleSystem = Managed::OrvanEngine::ParticleSystem;
    using LineRenderer = Managed::OrvanEngine::LineRenderer;
    float linkDistance;
    int32_t linksPerParticle;
    int32_t lineBudget;
    float sizeBlend;
    float colourBlend;
    float alphaBlend;
    Ref<ParticleSystem> particleSystem;
    Ref<Managed::System::Array<ParticleSystem::Particle>> particles;
    Ref<Managed::System::Array<Managed::OrvanEngine::Vector3>> positions;
    Ref<Managed::System::Array<Managed::OrvanEngine::Color>> colours;
    Ref<Managed::System::Array<float>> sizes;
    ParticleSystem::MainModule mainModule;
    Ref<LineRenderer> linePrototype;
    Ref<Managed::System::Collections::Generic::List<Ref<LineRenderer>>> lines;
    Ref<Managed::OrvanEngine::Transform> ownTransform;
    float interval;
    float timer;
    bool updateWhenHidden;
    bool isVisible;

    void ctor();
    void Start();
    void OnDisable();
    void OnBecameVisible() { isVisible = true; }
    void OnBecameInvisible() { isVisible = false; }
    void LateUpdate();

private:
    int32_t DrawLinks();
};

void RegisterParticleLinkLines(zorbel::ImageBuilder& b);

}  // namespace Game
