/*
 * Turns a point effector, its effects and its sound on and off together and lets their strength be
 * stepped while they run. OnActivate and OnDeactivate mirror each other, except that effectRoot
 * stays active after deactivation. ChangeStrength asks the virtual GetStrengthStep for its step,
 * so a subclass changes the direction without touching the arithmetic.
 */
#include "Game/Board/ForceFieldElements.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Curves.h"

namespace Game {

using Managed::OrvanEngine::ParticleSystem;

bool ForceField::OnActivate() {
    owner->SetPartsFlag(true);
    effector->get_gameObject()->SetActive(true);
    effectRoot->SetActive(true);
    fieldSound->Play();
    return true;
}

// effectRoot is left active on purpose: switching it off would make the particles in flight vanish
// at once.
void ForceField::OnDeactivate() {
    effector->get_gameObject()->SetActive(false);
    // Silenced, not destroyed: particles in flight live out their lives, and activation does not bring emission back.
    Ref<Managed::System::Array<Ref<ParticleSystem>>> systems = effectRoot->GetComponentsInChildren<ParticleSystem>();
    for (int32_t i = 0; i < systems->get_Length(); ++i) {
        ParticleSystem::EmissionModule emission = (*systems)[i]->get_emission();
        emission.set_rateOverTime(ParticleSystem::MinMaxCurve::op_Implicit(0.0f));
        emission.set_burstCount(0);
    }
    // Called through the virtual method, so ForceFieldSwitch, whose override is empty, keeps its
    // controls visible after the field stops.
    HideOwnerControls();
    fieldSound->Stop();
}

void ForceField::HideOwnerControls() { owner->HideParts(); }

void ForceField::DisableOwnerControls() { owner->SetPartsFlag(false); }

// With the default step of -10, "up" takes -50 to -60 and the particle size to 0.5 * 60 = 30;
// ForceFieldSwitch's step of 10 takes 50 to 60, with the same size.
void ForceField::ChangeStrength(bool up) {
    const float step = GetStrengthStep();
    const float magnitude = effector->get_forceMagnitude();
    const float changed = up ? magnitude + step : magnitude - step;
    effector->set_forceMagnitude(changed);
    // The size follows the absolute value, since attraction is negative. No bound applies, so
    // repeated steps can pass through 0 and reverse the force.
    for (int32_t i = 0; i < sizedParticles->get_Length(); ++i)
        (*sizedParticles)[i]->get_main().set_startSizeMultiplier(SizePerStrength * Managed::OrvanEngine::Mathf::Abs(changed));
}

ZORBEL_CLASS_BEGIN(ForceField, "", "ForceField", GameImage)
    ZORBEL_FIELD(effector, zorbel::kPublic)
    ZORBEL_FIELD(effectRoot, zorbel::kPublic)
    ZORBEL_FIELD(sizedParticles, zorbel::kPublic)
    ZORBEL_FIELD(fieldSound, zorbel::kPublic)
    ZORBEL_METHOD(OnActivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDeactivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindAssigned, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetStrengthStep, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HideOwnerControls, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DisableOwnerControls, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ChangeStrength, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ForceFieldSwitch, "", "ForceFieldSwitch", GameImage)
    ZORBEL_METHOD(OnActivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetStrengthStep, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HideOwnerControls, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DisableOwnerControls, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindLeft, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

}  // namespace Game
