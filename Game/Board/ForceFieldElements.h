// The force-field element: shows its effects while active and steps its point effector's force by StepAmount; the
// switch variant steps the other way and keeps the owner's switch parts on.
#pragma once
#include "Game/Board/LevelElement.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

class ForceField : public LevelElement {
    ZORBEL_CLASS(ForceField, LevelElement)
    Ref<Managed::OrvanEngine::GameObject> effectA;
    Ref<Managed::OrvanEngine::GameObject> effectB;
    Ref<Managed::OrvanEngine::PointEffector2D> effector;

    bool OnActivate() override;
    void OnDeactivate() override;
    void OnKindAssigned() override {}
    virtual float StepAmount() { return -10.0f; }
    // Hides the owner's switch parts; the deactivation's last overridable step.
    virtual void HideOwnerParts();
    virtual void SwitchOwnerParts();
    // Magnitude + StepAmount when on, - StepAmount when off.
    void StepForce(bool on);
};

class ForceFieldSwitch final : public ForceField {
    ZORBEL_CLASS(ForceFieldSwitch, ForceField)
    bool OnActivate() override { return ForceField::OnActivate(), true; }
    float StepAmount() override { return 10.0f; }
    void HideOwnerParts() override {}
    void SwitchOwnerParts() override { owner->SetPartsFlag(true); }
    void OnKindLeft() override {}
};

}  // namespace Game
