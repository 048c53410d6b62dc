/*
 * Recolours the particles of one system that lie inside a gate collider and logs how many carry
 * the colour. The trigger callback and the per-frame update each fetch the particles into a new
 * managed array, and only the callback hands its array back. No tally is shared between them: the
 * start colour in the particles is itself the record, so each log line counts afresh.
 */
#include "Game/Stages/ParticleTriggerTint.h"

#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/Engine/PhysicsModule/Physics.h"

namespace Game {

namespace {
using Managed::OrvanEngine::ParticleSystem;

// Takes one byte per channel, so 0xFF8000 gives (255, 128, 0, 255); bits above the low 24 are
// masked off.
Managed::OrvanEngine::Color32 TintColour(int32_t rgb) {
    return Managed::OrvanEngine::Color32{static_cast<uint8_t>((rgb >> 16) & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
        static_cast<uint8_t>(rgb & 0xFF), 255};
}

bool SameColour(Managed::OrvanEngine::Color32 a, Managed::OrvanEngine::Color32 b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Compares by identity, so other colliders overlapping the same point do not count as the gate.
bool InsideGate(Managed::OrvanEngine::Vector3 at, Managed::OrvanEngine::Collider* gate) {
    zorbel::Ref<Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::Collider>>> found =
        Managed::OrvanEngine::Physics::OverlapSphere(at, ParticleTriggerTint::kProbeRadius);
    for (const zorbel::Ref<Managed::OrvanEngine::Collider>& collider : *found)
        if (collider.Get() == gate) return true;
    return false;
}
}

void ParticleTriggerTint::OnParticleTrigger() {
    zorbel::Ref<ParticleSystem> system = GetComponent<ParticleSystem>();
    if (!system || !gate) return;
    const int32_t count = system->get_particleCount();
    if (count <= 0) return;
    auto particles = Managed::System::Array<ParticleSystem::Particle>::New(count);
    const int32_t read = system->GetParticles(particles);
    const Managed::OrvanEngine::Color32 tint = TintColour(tintRgb);
    bool changed = false;
    for (int32_t i = 0; i < read; ++i) {
        ParticleSystem::Particle& particle = (*particles)[i];
        // The colour test comes first, which spares a physics query for each particle already
        // tinted.
        if (SameColour(particle.m_StartColor, tint) || !InsideGate(particle.get_position(), gate.Get())) continue;
        particle.set_startColor(tint);
        changed = true;
    }
    // The new colours exist only in the array until this call, which is skipped when nothing
    // changed.
    if (changed) system->SetParticles(particles, read);
}

void ParticleTriggerTint::Update() {
    ++frames;
    // Testing for zero or less first keeps the modulo from dividing by zero. With 30, lines come
    // at frames 30, 60 and 90.
    if (logEvery <= 0 || frames % logEvery != 0) return;
    zorbel::Ref<ParticleSystem> system = GetComponent<ParticleSystem>();
    if (!system) return;
    const int32_t count = system->get_particleCount();
    int32_t tinted = 0;
    if (count > 0) {
        auto particles = Managed::System::Array<ParticleSystem::Particle>::New(count);
        const int32_t read = system->GetParticles(particles);
        for (int32_t i = 0; i < read; ++i)
            if (SameColour((*particles)[i].m_StartColor, TintColour(tintRgb))) ++tinted;
    }
    const std::string line = std::string(Prefix) + get_name()->ToUtf8() + " frame " + std::to_string(frames) + " tints " +
                             std::to_string(tinted) + " of " + std::to_string(count);
    Managed::OrvanEngine::Debug::Log(zorbel::Ref<Managed::System::Object>(Managed::System::String::FromUtf8(line)));
}

ZORBEL_CLASS_BEGIN(ParticleTriggerTint, "", "ParticleTriggerTint", GameImage)
    ZORBEL_FIELD(gate, zorbel::kPublic)
    ZORBEL_FIELD(tintRgb, zorbel::kPublic)
    ZORBEL_FIELD(logEvery, zorbel::kPublic)
    ZORBEL_METHOD(OnParticleTrigger, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterParticleTriggerTint(zorbel::ImageBuilder& b) {
    b.Add<ParticleTriggerTint>();
}

}  // namespace Game
