// A stage script on a particle system whose trigger module reports the particles inside its shapes: each
// "OnParticleTrigger" gives the particles whose centres lie inside `gate` (as the physics world's overlap query
// finds them) the colour `tintRgb` (0xRRGGBB, opaque), and every `logEvery` frames it logs how many of the
// system's particles carry it ("ParticleTriggerTint: NAME frame F tints N of M").
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"

namespace Game {

class ParticleTriggerTint final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleTriggerTint, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::Collider> gate;
    int32_t tintRgb;
    int32_t logEvery;

    static constexpr const char* Prefix = "ParticleTriggerTint: ";
    // How far around a particle's centre the overlap query looks.
    static constexpr float kProbeRadius = 0.001f;

    void OnParticleTrigger();
    void Update();

    int32_t frames = 0;
};

void RegisterParticleTriggerTint(zorbel::ImageBuilder& b);

}  // namespace Game
