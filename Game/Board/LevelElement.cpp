#include "Game/Board/LevelElement.h"

#include "Game/Board/BoardText.h"
#include "Game/Framework/EnumNames.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/GameText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/CameraController.h"

namespace Game {

using Managed::System::String;

void LevelElement::OnPieceTapped() { owner->SetPartsFlag(true); }

bool LevelElement::Activate() {
    const bool answer = OnActivate();
    active = true;
    return answer;
}

void LevelElement::Deactivate() {
    OnDeactivate();
    active = false;
}

bool LevelSwitchElement::OnActivate() {
    for (Ref<Managed::OrvanEngine::GameObject> part : {partA, emitterObject, partB, partC}) part->SetActive(true);
    emitterObject->GetComponent<ParticleEmissionHelper>()->EnableEmission();
    FollowSwitch();
    return true;
}

// Without a director or a board child (the director has logged that) there is no follower to aim.
void LevelSwitchElement::FollowSwitch() {
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (!director) return;
    Ref<Managed::OrvanEngine::GameObject> boardChild = director->BoardChild();
    if (!boardChild) return;
    if (Ref<SmoothFollowCamera> follower = boardChild->GetComponentInChildren<SmoothFollowCamera>())
        follower->SetTarget(get_gameObject());
}

void LevelSwitchElement::SelectFirstSwitch() {
    emitterObject->SetActive(true);
    EventBroadcaster::Send(Lit(BoardText::SwitchOnEvent), Lit(BoardText::FirstSwitchName));
    EventBroadcaster::Send(Lit(GameText::SwitchAppliedEvent));
    owner->startDelay = 0.0f;
    if (owner->editable) {
        SoundController::get_Instance()->PlayClip7();
    } else {
        EventBroadcaster::Send(Lit(BoardText::SwitchOffEvent), Lit(BoardText::SecondSwitchName));
    }
}

void LevelSwitchElement::SelectSecondSwitch() {
    emitterObject->GetComponent<ParticleEmissionHelper>()->DisableEmission();
    SoundController::get_Instance()->PlayClip8();
    EventBroadcaster::Send(Lit(BoardText::SwitchRevertedEvent));
    EventBroadcaster::Send(Lit(BoardText::SwitchOnEvent), Lit(BoardText::SecondSwitchName));
    EventBroadcaster::Send(Lit(BoardText::SwitchOffEvent), Lit(BoardText::FirstSwitchName));
}

void LevelSwitchElement::SendSwitch(SwitchId id, bool on) {
    EventBroadcaster::Send(Lit(on ? BoardText::SwitchOnEvent : BoardText::SwitchOffEvent), EnumNames<SwitchId>::NameOf(id));
}

void LevelSwitchElement::SendAllSwitchesOff() {
    for (const zorbel::EnumValue& v : EnumValuesInOrder(zorbel::ClassOf<SwitchId>()))
        EventBroadcaster::Send(Lit(BoardText::SwitchOffEvent), String::FromUtf8(v.name));
}

bool LevelSwitchElement::IsSwitchName(Ref<String> name) {
    for (const zorbel::EnumValue& v : EnumValuesInOrder(zorbel::ClassOf<SwitchId>()))
        if (EnumNames<SwitchId>::NameEquals(static_cast<SwitchId>(v.value), name)) return true;
    return false;
}

Ref<Managed::System::String> LevelElement::GetSourceText() {
    if (zorbel::IsNull(textSource)) textSource = Ref<IClipboardSource>(zorbel::New<ClipboardReader>().Get());
    return textSource->GetText();
}

ZORBEL_CLASS_BEGIN(LevelElement, "", "LevelElement", GameImage)
    ZORBEL_FIELD(owner, zorbel::kPublic)
    ZORBEL_FIELD(active, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(textSource, zorbel::kPrivate)
    ZORBEL_METHOD(GetSourceText, zorbel::kPublic)
    ZORBEL_METHOD(Tick, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnObjectRegistered, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetTriggered, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnRunStart, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindLeft, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnPieceTapped, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnActivate, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(OnDeactivate, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(OnKindAssigned, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(GetOwner, zorbel::kPublic)
    ZORBEL_METHOD(Activate, zorbel::kPublic)
    ZORBEL_METHOD(Deactivate, zorbel::kPublic)
    ZORBEL_METHOD(IsActive, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelSwitchElement, "", "LevelSwitchElement", GameImage)
    ZORBEL_FIELD(partA, zorbel::kPublic)
    ZORBEL_FIELD(emitterObject, zorbel::kPublic)
    ZORBEL_FIELD(partB, zorbel::kPublic)
    ZORBEL_FIELD(partC, zorbel::kPublic)
    ZORBEL_METHOD(OnActivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDeactivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindAssigned, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(FollowSwitch, zorbel::kPublic)
    ZORBEL_METHOD(SelectFirstSwitch, zorbel::kPublic)
    ZORBEL_METHOD(SelectSecondSwitch, zorbel::kPublic)
    ZORBEL_METHOD(OnSelectSecondSwitch, zorbel::kPublic)
    ZORBEL_METHOD(SendSwitch, zorbel::kPublic)
    ZORBEL_METHOD(SendAllSwitchesOff, zorbel::kPublic)
    ZORBEL_METHOD(IsSwitchName, zorbel::kPublic)
    ZORBEL_METHOD(IsSwitchId, zorbel::kPublic)
    ZORBEL_METHOD(IsFirstPairId, zorbel::kPublic)
    ZORBEL_METHOD(IsSecondPairId, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
