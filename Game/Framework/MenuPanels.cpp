/*
 * Opens and closes animated panels, binds a canvas to the main camera and runs a back control with
 * a delay. A group's Show switches its panel on and calls ShowAll, which plays what GetTargets
 * returns and may schedule a follow-up; Hide plays the same set out, then switches the panel off.
 * For the back control, Arm starts the TapArming coroutine, which sets the flag on its owner after
 * the wait, and Fire uses that flag up.
 */
#include "Game/Framework/MenuPanels.h"

#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/BackAction.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/UIModule/UIModule.h"

namespace Game {

using TargetArray = Managed::System::Array<Ref<TwoStateAnimation>>;

void AnimatedGroupBase::ctor() {
    followUpDelay = 3.0f;
    Managed::OrvanEngine::MonoBehaviour::ctor();
}

// Targets are asked for on every call, not kept, so animations added to the panel between two
// calls are picked up.
void AnimatedGroupBase::PlayInAll() {
    for (Ref<TwoStateAnimation> target : *GetTargets()) target->PlayIn();
}

void AnimatedGroupBase::ShowAll() {
    PlayInAll();
    // A delay of zero or less schedules nothing at all; it does not mean an immediate call. The
    // method is named by text, so GroupFollowUpMethod has to keep the spelling of the method and
    // of its entry in the class table.
    if (followUpDelay > 0.0f) Invoke(Lit(GroupFollowUpMethod), followUpDelay);
}

void AnimatedGroupBase::HideAll() {
    for (Ref<TwoStateAnimation> target : *GetTargets()) target->PlayOut();
    OnHidden();
}

Ref<AnimatedPanelGroup> AnimatedPanelGroup::Find() {
    Ref<GameObject> root = GameObject::FindGameObjectWithTag(Lit(GameText::RootTag));
    if (!root) return nullptr;
    return root->GetComponentInChildren<AnimatedPanelGroup>(false);
}

Ref<TargetArray> AnimatedPanelGroup::GetTargets() { return panel->GetComponentsInChildren<TwoStateAnimation>(); }

void AnimatedPanelGroup::Show() {
    // The panel is switched on first, so the animations are collected and started on a panel that
    // is already active.
    panel->SetActive(true);
    ShowAll();
}

Ref<TargetArray> AnimatedPopupGroup::GetTargets() { return panel->GetComponentsInChildren<TwoStateAnimation>(); }

void AnimatedPopupGroup::Show() {
    if (GameSettings::IsShowIntro()) return;
    panel->SetActive(true);
    ShowAll();
}

void AnimatedPanelGroup::Hide() {
    HideAll();
    panel->SetActive(false);
}

// Runs from both Start and OnEnable, so enabling the object again picks up whichever camera is the
// main one by then. The Canvas has to sit on the same object.
void CanvasCameraBinder::Bind() {
    Ref<Managed::OrvanEngine::Canvas> canvas = GetComponent<Managed::OrvanEngine::Canvas>();
    canvas->set_renderMode(CameraRenderMode);
    canvas->set_worldCamera(Managed::OrvanEngine::Camera::get_main());
}

void TapBehaviourH::Arm() {
    if (GameSettings::IsVariantC()) return;
    armRoutine = ArmAfterDelay();
    StartCoroutine(armRoutine);
}

// Only builds the routine; StartCoroutine is what steps it. The state is not set here, because
// MoveNext relies on a new object starting at 0.
Ref<Managed::System::Collections::IEnumerator> TapBehaviourH::ArmAfterDelay() {
    Ref<TapArming> routine = zorbel::New<TapArming>();
    routine->owner = Ref<TapBehaviourH>(this);
    return Ref<Managed::System::Collections::IEnumerator>::FromObject(routine.Get());
}

void TapBehaviourH::Fire() {
    if (!armed) return;
    // Cleared before the action runs, so one arming gives at most one back action, even if the
    // action leads to Fire again.
    armed = false;
    BackAction::Run();
}

// The first call, in state 0, hands out a 0.5 second wait and returns true; the second, in state
// 1, arms the owner and returns false. State -1 falls to the default branch, so a finished routine
// stays finished.
bool TapArming::MoveNext() {
    switch (state) {
        case 0:
            state = 1;
            current = Ref<Managed::System::Object>(zorbel::New<Managed::OrvanEngine::WaitForSeconds>(TapBehaviourH::ArmDelay));
            return true;
        case 1:
            state = -1;
            current = nullptr;
            owner->armed = true;
            return false;
        default:
            return false;
    }
}

void TapArming::Reset() { zorbel::RaiseNew("System", "NotSupportedException", "Specified method is not supported."); }

ZORBEL_CLASS_BEGIN(AnimatedGroupBase, "", "AnimatedGroupBase", GameImage)
    b.Flags(zorbel::kTypeAbstract);
    ZORBEL_FIELD(followUpDelay, zorbel::kPublic)
    ZORBEL_METHOD(GetTargets, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(OnHidden, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ShowAll, zorbel::kPublic)
    ZORBEL_METHOD(PlayInAll, zorbel::kPublic)
    ZORBEL_METHOD(HideAll, zorbel::kPublic)
    ZORBEL_METHOD(OnFollowUp, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AnimatedPanelGroup, "", "AnimatedPanelGroup", GameImage)
    ZORBEL_FIELD(panel, zorbel::kPublic)
    ZORBEL_METHOD(Find, zorbel::kPublic)
    ZORBEL_METHOD(GetTargets, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Show, zorbel::kPublic)
    ZORBEL_METHOD(Hide, zorbel::kPublic)
    ZORBEL_METHOD(Close, zorbel::kPublic)
    ZORBEL_METHOD(HideNow, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AnimatedPopupGroup, "", "AnimatedPopupGroup", GameImage)
    ZORBEL_FIELD(panel, zorbel::kPublic)
    ZORBEL_METHOD(GetTargets, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Show, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PanelActivatorSingleton, "", "PanelActivatorSingleton", GameImage)
    ZORBEL_FIELD(panel, zorbel::kPublic)
    ZORBEL_METHOD(ShowPanel, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CanvasCameraBinder, "", "CanvasCameraBinder", GameImage)
    ZORBEL_METHOD(Bind, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnEnable, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TapBehaviourH, "", "TapBehaviourH", GameImage)
    ZORBEL_FIELD(armed, zorbel::kPrivate)
    ZORBEL_FIELD(armRoutine, zorbel::kPrivate)
    ZORBEL_METHOD(Arm, zorbel::kPublic)
    ZORBEL_METHOD(ArmAfterDelay, zorbel::kPublic)
    ZORBEL_METHOD(Disarm, zorbel::kPublic)
    ZORBEL_METHOD(Fire, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TapArming, "", "TapArming", GameImage)
    ZORBEL_IMPLEMENTS(Managed::System::Collections::IEnumerator)
    ZORBEL_FIELD(state, zorbel::kPrivate)
    ZORBEL_FIELD(current, zorbel::kPrivate)
    ZORBEL_FIELD(owner, zorbel::kPrivate)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_Current, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Reset, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

}  // namespace Game
