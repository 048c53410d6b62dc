/*
 * Shows or hides objects on named switch events, and shows or hides a pair of faders together. A
 * NamedObjectSwitch takes its name from a tap behaviour among its children in Start, and changes
 * its target only on events that carry this name, so Start has to run before the events count.
 * ActivationToggleF uses no name: its callers act on both faders directly.
 */
#include "Game/Framework/ActivationHelpers.h"

#include "Game/Board/BoardText.h"
#include "Game/Flow/FlowText.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/TapBehaviours.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

void NamedObjectSwitch::Start() {
    lastWasOn = false;
    Ref<TapBehaviourBase> tap = GetComponentInChildren<TapBehaviourBase>(false);
    // With both the tap behaviour and the target missing, the error names the switch; with only
    // the tap behaviour missing, the null-reference error below is raised instead.
    if (zorbel::IsNull(tap) && !target)
        Managed::OrvanEngine::RaiseOrvanException(
            (std::string(NamedSwitchMissingPrefix) + (switchName ? switchName->ToUtf8() : std::string()) +
                FlowText::NoFirstCellSuffix)
                .c_str());
    if (zorbel::IsNull(tap)) zorbel::RaiseNullReference();
    switchName = tap->switchName;
}

void NamedObjectSwitch::SwitchOnByName(Ref<Managed::System::Object> name) {
    // Set before the name test, so it records the last event of whatever name, not just this
    // switch's own.
    lastWasOn = true;
    if (zorbel::As<String>(name) != switchName) return;
    if (debugLog) Managed::OrvanEngine::Debug::Log(Ref<Managed::System::Object>(Managed::System::String::Concat(switchName, Lit(NamedOnLogText))));
    // With inverted false, on shows the target and off hides it; with inverted true, on hides it
    // and off shows it.
    target->SetActive(!inverted);
}

void NamedObjectSwitch::SwitchOffByName(Ref<Managed::System::Object> name) {
    lastWasOn = false;
    if (zorbel::As<String>(name) != switchName) return;
    if (debugLog) Managed::OrvanEngine::Debug::Log(Ref<Managed::System::Object>(Managed::System::String::Concat(switchName, Lit(NamedOffLogText))));
    target->SetActive(inverted);
}

void NamedObjectSwitch::Reset() {
    // Passing its own name makes the name test succeed; lastWasOn becomes true as well.
    SwitchOnByName(Ref<Managed::System::Object>(switchName));
    target->GetComponent<ColorFader>()->Restart();
}

// Activation comes first, so the fade restarts on an object that is already active.
void ActivationToggleF::ShowFader(Ref<ColorFader> fader) {
    fader->get_gameObject()->SetActive(true);
    fader->Restart();
}

void ActivationToggleF::ShowBoth() {
    ShowFader(faderA);
    ShowFader(faderB);
}

void ActivationToggleF::HideBoth() {
    faderA->get_gameObject()->SetActive(false);
    faderB->get_gameObject()->SetActive(false);
}

ZORBEL_CLASS_BEGIN(NamedObjectSwitch, "", "NamedObjectSwitch", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(inverted, zorbel::kPublic)
    ZORBEL_FIELD(debugLog, zorbel::kPublic)
    ZORBEL_FIELD(switchName, zorbel::kPrivate)
    ZORBEL_FIELD(lastWasOn, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD_NAMED(SwitchOnByName, BoardText::SwitchOnEvent, zorbel::kPublic)
    ZORBEL_METHOD_NAMED(SwitchOffByName, BoardText::SwitchOffEvent, zorbel::kPublic)
    ZORBEL_METHOD(Reset, zorbel::kPublic)
    ZORBEL_METHOD(IsTargetHidden, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ActivationToggleF, "", "ActivationToggleF", GameImage)
    ZORBEL_FIELD(faderA, zorbel::kPublic)
    ZORBEL_FIELD(faderB, zorbel::kPublic)
    ZORBEL_METHOD(ShowBoth, zorbel::kPublic)
    ZORBEL_METHOD(HideBoth, zorbel::kPublic)
    ZORBEL_METHOD(ShowFader, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
