#include "Game/Board/ForceFieldElements.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/UnsupportedEntryPoint.h"

namespace Game {

using Managed::OrvanEngine::ReportUnsupportedEntryPoint;

bool ForceField::OnActivate() {
    owner->SetPartsFlag(true);
    effectA->SetActive(true);
    effectB->SetActive(true);
    ReportUnsupportedEntryPoint("ForceField audio");
    return true;
}

void ForceField::OnDeactivate() {
    effectA->SetActive(false);
    ReportUnsupportedEntryPoint("ForceField emission and audio");
    HideOwnerParts();
}

void ForceField::HideOwnerParts() { owner->HideParts(); }

void ForceField::SwitchOwnerParts() { owner->SetPartsFlag(false); }

void ForceField::StepForce(bool on) {
    const float step = StepAmount();
    const float magnitude = effector->get_forceMagnitude();
    effector->set_forceMagnitude(on ? magnitude + step : magnitude - step);
}

ZORBEL_CLASS_BEGIN(ForceField, "", "ForceField", GameImage)
    ZORBEL_FIELD(effectA, zorbel::kPublic)
    ZORBEL_FIELD(effectB, zorbel::kPublic)
    ZORBEL_FIELD(effector, zorbel::kPublic)
    ZORBEL_METHOD(OnActivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDeactivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindAssigned, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(StepAmount, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HideOwnerParts, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SwitchOwnerParts, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(StepForce, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ForceFieldSwitch, "", "ForceFieldSwitch", GameImage)
    ZORBEL_METHOD(OnActivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(StepAmount, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HideOwnerParts, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SwitchOwnerParts, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindLeft, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

}  // namespace Game
