// The force-field element: while active its effector pulls or pushes, its effects show and its sound plays;
// deactivation silences its particles without destroying them. Strength steps by GetStrengthStep, and the sized
// particles follow the strength. The switch variant steps the other way and keeps the owner's controls on.
#pragma once
#include "Game/Board/LevelElement.h"
#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

class ForceField : public LevelElement {
    ZORBEL_CLASS(ForceField, LevelElement)
    Ref<Managed::OrvanEngine::PointEffector2D> effector;
    Ref<Managed::OrvanEngine::GameObject> effectRoot;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::ParticleSystem>>> sizedParticles;
    Ref<Managed::OrvanEngine::AudioSource> fieldSound;

    static constexpr float SizePerStrength = 0.5f;

    bool OnActivate() override;
    void OnDeactivate() override;
    void OnKindAssigned() override {}
    // A negative magnitude attracts, so the default step makes "up" pull harder.
    virtual float GetStrengthStep() { return -10.0f; }
    // The deactivation's last overridable step.
    virtual void HideOwnerControls();
    virtual void DisableOwnerControls();
    void ChangeStrength(bool up);
};

class ForceFieldSwitch final : public ForceField {
    ZORBEL_CLASS(ForceFieldSwitch, ForceField)
    bool OnActivate() override { return ForceField::OnActivate(), true; }
    float GetStrengthStep() override { return 10.0f; }
    void HideOwnerControls() override {}
    void DisableOwnerControls() override { owner->SetPartsFlag(true); }
    void OnKindLeft() override {}
};

}  // namespace Game
