/*
 * Turns taps into events and keeps an on/off state that events can change by switch name. OnTap
 * filters the tap, passes the message to the virtual PerformMessage and starts the press;
 * QueueDispatch and Dispatch send a message now or later, by the route the flags choose. The
 * switch events reach the behaviours by name, and each one compares the argument with its own
 * switchName. Update then animates the press, or the shrinking of an object that was switched off.
 * The derived classes put their own work into ExclusiveAction or PerformMessage, such as closing a
 * popup, turning pages or sending a number.
 */
#include "Game/Framework/TapBehaviours.h"

#include <cmath>

#include "Game/Board/BoardText.h"
#include "Game/Framework/ColorFader.h"
#include "Game/Framework/EnumNames.h"
#include "Game/Flow/SessionManager.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/HelpPages.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/SoundController.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/GameImage.h"
#include "Managed/Engine/AnimationModule/Animator.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Debug;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;

void TapBehaviourBase::ctor() {
    switchName = Lit(GameText::DefaultLiteral);
    tapMessage = Managed::System::String::Empty();
    tapEvent = Managed::System::String::Empty();
    on = true;
    // Both speeds are multiplied by the frame time to give a lerp fraction: at 0.02 seconds a
    // frame, 10 covers a fifth of the remaining way each frame.
    pressSpeed = 10.0f;
    shrinkSpeed = 10.0f;
    TapDetector::ctor();
}

void TapBehaviourBase::Start() {
    originalScale = get_transform()->get_localScale();
    // Takes a fixed 0.2 off x and y, not a share: scale 1 is pressed to 0.8 and scale 2 to 1.8.
    // The pressed z is 1 whatever the original z was.
    pressedScale = Vector3{originalScale.x - 0.2f, originalScale.y - 0.2f, 1.0f};
    hiddenScale = Vector3{0.0f, 0.0f, 0.0f};
    // Invoke takes the method by name, so renaming the method means changing the constant as well.
    Invoke(Lit(StartFollowUpMethod), startDelay);
}

void TapBehaviourBase::Update() {
    // This Update stands in for the base one, so without the explicit call the detector's own work
    // per frame would stop.
    TapDetector::Update();
    Animate();
}

// Three cases: an object that is on and pressing runs the press, one that is off and takes no
// off-taps shrinks away, and any other keeps its scale.
void TapBehaviourBase::Animate() {
    Ref<Managed::OrvanEngine::Transform> transform = get_transform();
    const float dt = Time::get_deltaTime();
    if (pressing && on) {
        pressTimer += dt;
        // Until PressedSeconds have passed the scale moves towards the pressed one, then back to
        // the original. With a frame time of 0.02 and speed 10, a scale of 1 heading for 0.8
        // becomes 0.96, then 0.928: the steps get smaller as the target gets nearer.
        const Vector3 target = pressTimer < PressedSeconds ? pressedScale : originalScale;
        transform->set_localScale(Vector3::Lerp(transform->get_localScale(), target, dt * pressSpeed));
        return;
    }
    // With tapWhenOff the object keeps its size while off, so that it can still be seen and
    // tapped.
    if (on || tapWhenOff) return;
    const Vector3 scale = transform->get_localScale();
    // Ends the work once the object has shrunk to nothing. NaN needs its own test, because it
    // never equals zero and would be carried on from frame to frame.
    if (scale.x == 0.0f || std::isnan(scale.x)) return;
    const Vector3 next = Vector3::Lerp(scale, hiddenScale, dt * shrinkSpeed);
    transform->set_localScale(next);
    if (debugLog) {
        Ref<Managed::System::String> line = Managed::System::String::Concat(next.ToString(), Lit(ShrinkLogText));
        Debug::Log(Ref<Managed::System::Object>(Managed::System::String::Concat(line, Managed::System::String::FromUtf8(std::to_string(std::fabs(next.x))))));
    }
}

void TapBehaviourBase::OnTap() {
    if (on) {
        // tapsAllowed counts only in the on state; the off-tap event below is sent without asking
        // it.
        if (!tapsAllowed) return;
        // A tap with no message, no default and no exclusive action is dropped here, so it gives
        // neither a press animation nor a sound.
        if (Managed::System::String::IsNullOrEmpty(tapMessage) && Managed::System::String::IsNullOrEmpty(DefaultMessage()) && !exclusiveAction) return;
        // Comes before the press, so when it raises, as TapBehaviourF does for an unset value, no
        // press starts.
        PerformMessage(tapMessage);
        StartPress();
        return;
    }
    if (tapWhenOff && !Managed::System::String::IsNullOrEmpty(offTapEvent)) EventBroadcaster::Send(offTapEvent);
}

// Dispatch calls this when exclusiveAction is set, so a class that sets the flag must override it;
// this version only raises, naming the object.
void TapBehaviourBase::ExclusiveAction() {
    Managed::OrvanEngine::RaiseOrvanException(
        (std::string(UnsupportedActionText) + get_gameObject()->get_name()->ToUtf8()).c_str());
}

// The counterpart for routeMessages: a class that sets that flag must override this method.
void TapBehaviourBase::RouteMessage(Ref<Managed::System::String>) {
    Managed::OrvanEngine::RaiseOrvanException(
        (std::string(UnsupportedRouteText) + get_gameObject()->get_name()->ToUtf8()).c_str());
}

void TapBehaviourBase::StartPress() {
    pressing = true;
    // A second tap during a press starts the full pressed time again.
    pressTimer = 0.0f;
    // The sound is optional: without a controller the press is still animated.
    if (Ref<SoundController> sound = SoundController::get_Instance()) sound->PlayClip2();
}

void TapBehaviourBase::QueueDispatch(Ref<Managed::System::String> message) {
    if (!delaySend) {
        Dispatch(message);
        return;
    }
    // One message waits at a time. A tap that comes before sendDelay has passed is dropped,
    // neither queued nor put in place of the first.
    if (!zorbel::IsNull(pendingMessage)) return;
    pendingMessage = message;
    Invoke(Lit(PendingDispatchMethod), sendDelay);
}

void TapBehaviourBase::DispatchPending() {
    Dispatch(pendingMessage);
    // Clearing lets QueueDispatch accept the next message. As it comes after the dispatch, a
    // delayed message queued on this object during the dispatch is still dropped.
    pendingMessage = nullptr;
}

// The order of the tests is the priority: the exclusive action wins over routing, routing over a
// message to the own object, and the broadcast is what remains. The default message replaces an
// empty one only when there is no exclusive action.
void TapBehaviourBase::Dispatch(Ref<Managed::System::String> message) {
    if (exclusiveAction) {
        ExclusiveAction();
        return;
    }
    if (Managed::System::String::IsNullOrEmpty(message)) message = DefaultMessage();
    if (routeMessages)
        RouteMessage(message);
    else if (useSendMessage)
        get_gameObject()->SendMessage(message);
    else
        EventBroadcaster::Send(message);
}

// A set tapEvent is sent as it is, in any mode. Without one, editor mode alone lets the tap flip
// the switch: the event sent is the opposite of the present state, and it goes out by name, so
// other behaviours with the same switchName follow.
void TapBehaviourBase::SendTapEvent() {
    if (!Managed::System::String::IsNullOrEmpty(tapEvent)) {
        EventBroadcaster::Send(tapEvent);
        return;
    }
    if (!GameSettings::get_Instance()->editorMode) return;
    if (on)
        SendSwitchOff(switchName);
    else
        SendSwitchOn(switchName);
}

bool TapBehaviourBase::Matches(Ref<Managed::System::Object> name) {
    Ref<Managed::System::String> text = zorbel::As<String>(name);
    // An argument that is not a string gives null in the cast and so matches nothing.
    return !zorbel::IsNull(text) && text == switchName;
}

void TapBehaviourBase::SwitchOnByName(Ref<Managed::System::Object> name) {
    const bool match = Matches(name);
    if (debugLog && match) Debug::Log(Ref<Managed::System::Object>(Managed::System::String::Concat(Lit(SwitchOnLogText), switchName)));
    // Acts only on a real change, so a repeated event for a switch that is already on does not
    // begin a new press.
    if (!on && match) {
        on = true;
        // Sends Animate into its press branch, which brings a shrunken object back to its original
        // scale. Unlike StartPress, this plays no sound.
        pressing = true;
    }
}

void TapBehaviourBase::SwitchOffByName(Ref<Managed::System::Object> name) {
    const bool match = Matches(name);
    if (debugLog && match) Debug::Log(Ref<Managed::System::Object>(Managed::System::String::Concat(Lit(SwitchOffLogText), switchName)));
    if (on && match) {
        on = false;
        // Runs only on the step from on to off, not for each event that names this switch.
        ResetNamedSwitch();
    }
}

void TapBehaviourBase::EnableInputIfNamed(Ref<Managed::System::String> name) {
    if (name == switchName) SetChildInputEnabled(true);
}

// keepInputA guards against disabling only, while keepInputB guards against both disabling and
// enabling. With only keepInputA set, the input stays on here and EnableInputUnlessKept still
// applies.
void TapBehaviourBase::DisableInputUnlessKept() {
    if (!keepInputA && !keepInputB) SetChildInputEnabled(false);
}

void TapBehaviourBase::EnableInputUnlessKept() {
    if (!keepInputB) SetChildInputEnabled(true);
}

void TapBehaviourBase::SetChildInputEnabled(bool enable) {
    // Tap behaviours are tap detectors themselves, so those found in the search are enabled or
    // disabled along with plain detectors.
    for (Ref<TapDetector> input : *GetComponentsInChildren<TapDetector>()) input->set_enabled(enable);
}

void TapBehaviourBase::ResetNamedSwitch() {
    if (Ref<NamedObjectSwitch> named = GetComponent<NamedObjectSwitch>()) named->Reset();
}

void TapBehaviourBase::SendSwitchOff(Ref<Managed::System::String> name) {
    EventBroadcaster::Send(Lit(BoardText::SwitchOffEvent), Ref<Managed::System::Object>(name));
}

void TapBehaviourBase::SendSwitchOn(Ref<Managed::System::String> name) {
    EventBroadcaster::Send(Lit(BoardText::SwitchOnEvent), Ref<Managed::System::Object>(name));
}

// The name of the enum value is the switch name: SwitchId::SwitchB sends "SwitchB", which must
// equal the switchName set on the object.
void TapBehaviourBase::SendSwitchOffId(SwitchId id) { SendSwitchOff(EnumNames<SwitchId>::NameOf(id)); }
void TapBehaviourBase::SendSwitchOnId(SwitchId id) { SendSwitchOn(EnumNames<SwitchId>::NameOf(id)); }

void TapBehaviourBase::SendRelayA(SwitchId id) {
    EventBroadcaster::Send(Lit(GameText::RelayEventA), Ref<Managed::System::Object>(EnumNames<SwitchId>::NameOf(id)));
}

void TapBehaviourBase::SendRelayB(SwitchId id) {
    EventBroadcaster::Send(Lit(GameText::RelayEventB), Ref<Managed::System::Object>(EnumNames<SwitchId>::NameOf(id)));
}

// The on event is sent before the off event, here and in the reversed form. For "SwitchA" and
// "SwitchB" this turns SwitchA on and then SwitchB off; the reversed form turns SwitchB on and
// then SwitchA off.
void TapBehaviourBase::SwitchPair(Ref<Managed::System::String> a, Ref<Managed::System::String> b) {
    SendSwitchOn(a);
    SendSwitchOff(b);
}

void TapBehaviourBase::SwitchPairReversed(Ref<Managed::System::String> a, Ref<Managed::System::String> b) {
    SendSwitchOn(b);
    SendSwitchOff(a);
}

// Searches the active objects below the game root and returns the first match, so of several
// behaviours sharing a switchName just one is found. A switch event, in contrast, is answered by
// each behaviour that matches.
Ref<TapBehaviourBase> TapBehaviourBase::FindByName(Ref<Managed::System::String> name) {
    for (Ref<TapBehaviourBase> tap : *GameRoot::Find()->GetComponentsInChildren<TapBehaviourBase>(false))
        if (tap->switchName == name) return tap;
    return nullptr;
}

void TapBehaviourBase::AllowTapsOn(Ref<Managed::System::String> name) {
    if (Ref<TapBehaviourBase> tap = FindByName(name)) {
        tap->tapsAllowed = true;
        return;
    }
    // An unknown name is not an error: nothing changes and a warning names it.
    Debug::LogWarning(Ref<Managed::System::Object>(
        Managed::System::String::Concat(Managed::System::String::Concat(Lit(TapTargetMissingPrefix), name), Lit(TapTargetMissingSuffix))));
}

// Blocks the taps only; the on state stays, so the object neither shrinks nor resets its named
// switch.
void TapBehaviourBase::BlockTapsOn(Ref<Managed::System::String> name) {
    if (Ref<TapBehaviourBase> tap = FindByName(name)) {
        tap->tapsAllowed = false;
        return;
    }
    Debug::LogWarning(Ref<Managed::System::Object>(
        Managed::System::String::Concat(Managed::System::String::Concat(Lit(TapTargetMissingPrefix), name), Lit(TapTargetMissingSuffix))));
}

void TapBehaviourC::ctor() {
    TapBehaviourBase::ctor();
    // Set after the base constructor. It makes Dispatch call ExclusiveAction instead of sending,
    // and lets OnTap accept the tap although tapMessage is empty.
    exclusiveAction = true;
}

void TapBehaviourC::Open() {
    SetTaggedRenderersEnabled(false);
    // Hide switched these objects off, so they are all made active again before the second loop
    // starts the first fader.
    for (Ref<ColorFader> fader : {faderA, faderB, faderC, faderD}) fader->get_gameObject()->SetActive(true);
    for (Ref<ColorFader> fader : {faderA, faderB, faderC, faderD}) fader->StartFromFirstColour();
    EventBroadcaster::Send(Lit(PopupOpenedEvent));
    TagRegistry::DimHolderFaders();
    GetComponent<ColorFader>()->Restart();
    panelObject->GetComponent<ColorFader>()->Restart();
}

void TapBehaviourC::Close() {
    for (Ref<Managed::OrvanEngine::Animator> animator : *GetComponentsInChildren<Managed::OrvanEngine::Animator>())
        animator->StopPlayback();
    GetComponent<ColorFader>()->Stop();
    panelObject->GetComponent<ColorFader>()->Stop();
    for (Ref<ColorFader> fader : {faderA, faderB, faderC, faderD}) fader->Stop();
    EventBroadcaster::Send(Lit(PopupClosedEvent));
    // The popup and its four fader objects stay active until HideDelay has passed; the steps below
    // do not wait for that.
    Invoke(Lit(HideMethod), HideDelay);
    TagRegistry::RestartHolderFaders();
    SetTaggedRenderersEnabled(true);
}

void TapBehaviourC::Hide() {
    get_gameObject()->SetActive(false);
    for (Ref<ColorFader> fader : {faderA, faderB, faderC, faderD}) fader->get_gameObject()->SetActive(false);
}

// Switches the ColorFader components of the panel, inactive objects included, and passes over the
// exempt tag. Enabling also stops each fader, while disabling leaves its state alone.
void TapBehaviourC::SetTaggedRenderersEnabled(bool enable) {
    Ref<Managed::System::String> exempt = EnumNames<ExemptFaderTag>::NameOf(static_cast<ExemptFaderTag>(0));
    for (Ref<ColorFader> fader : *panelObject->GetComponentsInChildren<ColorFader>(true)) {
        if (fader->get_gameObject()->get_tag() == exempt) continue;
        fader->set_enabled(enable);
        if (enable) fader->Stop();
    }
}

// The target may be any component, as long as its object also has a SpriteRenderer.
void TapBehaviourC::SetSprite(Ref<Managed::OrvanEngine::Component> target, Ref<Managed::OrvanEngine::Sprite> sprite) {
    target->GetComponent<Managed::OrvanEngine::SpriteRenderer>()->set_sprite(sprite);
}

void TapBehaviourB::ctor() {
    TapBehaviourBase::ctor();
    exclusiveAction = true;
}

void TapBehaviourB::ExclusiveAction() { target->Close(); }

void TapBehaviourD::ctor() {
    TapBehaviourBase::ctor();
    exclusiveAction = true;
}

void TapBehaviourD::ExclusiveAction() {
    // The position is kept in the pages object, so a forward and a backward button on the same
    // pages share it: from 3, one leads to 4 and the other to 2.
    pages->index += backwards ? -1 : 1;
    pages->ShowCurrent();
}

void TapBehaviourE::ctor() {
    TapBehaviourBase::ctor();
    exclusiveAction = true;
}

void TapBehaviourE::Unlock() {
    Ref<ILevelMarker> current = SessionManager::get_Instance()->CurrentLevel();
    // Without a current level this raises, instead of quietly leaving the animator as it is.
    if (zorbel::IsNull(current)) zorbel::RaiseNullReference();
    // The comparison is strict, so a level whose number equals the threshold does not unlock.
    if (current->MarkerNumber() > GameConstants::HintLevelThreshold) animator->SetBool(Lit(UnlockParameter), true);
}

void TapBehaviourE::UnlockAndSwitchOn() {
    Unlock();
    // Sent also when the level number was too low for the animation, because Unlock does not
    // report its outcome. Only an error raised in Unlock prevents it.
    SendSwitchOn(Lit(UnlockSwitchName));
}

void TapBehaviourF::ctor() {
    // Marks the value as not set, so that PerformMessage can tell a forgotten value from a chosen
    // one.
    eventValue = UnsetValue;
    TapBehaviourBase::ctor();
}

// Broadcasts the message directly with its number, so the delay, the routes and the default
// message of Dispatch play no part in this override.
void TapBehaviourF::PerformMessage(Ref<Managed::System::String> message) {
    if (eventValue == UnsetValue) Managed::OrvanEngine::RaiseOrvanException(MissingValueText);
    EventBroadcaster::Send(message, eventValue);
}

ZORBEL_CLASS_BEGIN(TapBehaviourBase, "", "TapBehaviourBase", GameImage)
    ZORBEL_FIELD(switchName, zorbel::kPublic)
    ZORBEL_FIELD(useSendMessage, zorbel::kPublic)
    ZORBEL_FIELD(tapMessage, zorbel::kPublic)
    ZORBEL_FIELD(tapEvent, zorbel::kPublic)
    ZORBEL_FIELD(tapWhenOff, zorbel::kPublic)
    ZORBEL_FIELD(offTapEvent, zorbel::kPublic)
    ZORBEL_FIELD(routeMessages, zorbel::kPublic)
    ZORBEL_FIELD(on, zorbel::kPublic)
    ZORBEL_FIELD(exclusiveAction, zorbel::kPublic)
    ZORBEL_FIELD(sendDelay, zorbel::kPublic)
    ZORBEL_FIELD(delaySend, zorbel::kPublic)
    ZORBEL_FIELD(startDelay, zorbel::kPublic)
    ZORBEL_FIELD(pressSpeed, zorbel::kPublic)
    ZORBEL_FIELD(shrinkSpeed, zorbel::kPublic)
    ZORBEL_FIELD(keepInputA, zorbel::kPublic)
    ZORBEL_FIELD(keepInputB, zorbel::kPublic)
    ZORBEL_FIELD(debugLog, zorbel::kPublic)
    ZORBEL_FIELD(originalScale, zorbel::kPrivate)
    ZORBEL_FIELD(pressedScale, zorbel::kPrivate)
    ZORBEL_FIELD(hiddenScale, zorbel::kPrivate)
    ZORBEL_FIELD(pressing, zorbel::kPrivate)
    ZORBEL_FIELD(tapsAllowed, zorbel::kPrivate)
    ZORBEL_FIELD(pressTimer, zorbel::kPrivate)
    ZORBEL_FIELD(pendingMessage, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnTap, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DefaultMessage, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ExclusiveAction, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(RouteMessage, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PerformMessage, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(StartPress, zorbel::kPublic)
    ZORBEL_METHOD(QueueDispatch, zorbel::kPublic)
    ZORBEL_METHOD(DispatchPending, zorbel::kPublic)
    ZORBEL_METHOD(Dispatch, zorbel::kPublic)
    ZORBEL_METHOD(SendTapEvent, zorbel::kPublic)
    // Each answers the switch event of its own name.
    ZORBEL_METHOD_NAMED(SwitchOnByName, BoardText::SwitchOnEvent, zorbel::kPublic)
    ZORBEL_METHOD_NAMED(SwitchOffByName, BoardText::SwitchOffEvent, zorbel::kPublic)
    ZORBEL_METHOD(TurnOn, zorbel::kPublic)
    ZORBEL_METHOD(TurnOff, zorbel::kPublic)
    ZORBEL_METHOD(AllowTaps, zorbel::kPublic)
    ZORBEL_METHOD(BlockTaps, zorbel::kPublic)
    ZORBEL_METHOD(EnableInputIfNamed, zorbel::kPublic)
    ZORBEL_METHOD(DisableInputUnlessKept, zorbel::kPublic)
    ZORBEL_METHOD(EnableInputUnlessKept, zorbel::kPublic)
    ZORBEL_METHOD(DisableInput, zorbel::kPublic)
    ZORBEL_METHOD(EnableInput, zorbel::kPublic)
    ZORBEL_METHOD(SetChildInputEnabled, zorbel::kPublic)
    ZORBEL_METHOD(ResetNamedSwitch, zorbel::kPublic)
    ZORBEL_METHOD(GetSwitchName, zorbel::kPublic)
    ZORBEL_METHOD(AfterStart, zorbel::kPublic)
    ZORBEL_METHOD(SendSwitchOff, zorbel::kPublic)
    ZORBEL_METHOD(SendSwitchOn, zorbel::kPublic)
    ZORBEL_METHOD(SendSwitchOffId, zorbel::kPublic)
    ZORBEL_METHOD(SendSwitchOnId, zorbel::kPublic)
    ZORBEL_METHOD(SendRelayA, zorbel::kPublic)
    ZORBEL_METHOD(SendRelayB, zorbel::kPublic)
    ZORBEL_METHOD(SwitchPair, zorbel::kPublic)
    ZORBEL_METHOD(SwitchPairReversed, zorbel::kPublic)
    ZORBEL_METHOD(FindByName, zorbel::kPublic)
    ZORBEL_METHOD(AllowTapsOn, zorbel::kPublic)
    ZORBEL_METHOD(BlockTapsOn, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TapBehaviourA, "", "TapBehaviourA", GameImage)
    ZORBEL_METHOD(PerformMessage, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TapBehaviourC, "", "TapBehaviourC", GameImage)
    ZORBEL_FIELD(faderA, zorbel::kPublic)
    ZORBEL_FIELD(faderB, zorbel::kPublic)
    ZORBEL_FIELD(faderC, zorbel::kPublic)
    ZORBEL_FIELD(faderD, zorbel::kPublic)
    ZORBEL_FIELD(panelObject, zorbel::kPublic)
    ZORBEL_METHOD(ExclusiveAction, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Open, zorbel::kPublic)
    ZORBEL_METHOD(Close, zorbel::kPublic)
    ZORBEL_METHOD(Hide, zorbel::kPublic)
    ZORBEL_METHOD(HideNow, zorbel::kPublic)
    ZORBEL_METHOD(SetTaggedRenderersEnabled, zorbel::kPublic)
    ZORBEL_METHOD(SetSprite, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TapBehaviourB, "", "TapBehaviourB", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(ExclusiveAction, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TapBehaviourD, "", "TapBehaviourD", GameImage)
    ZORBEL_FIELD(pages, zorbel::kPublic)
    ZORBEL_FIELD(backwards, zorbel::kPublic)
    ZORBEL_METHOD(ExclusiveAction, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TapBehaviourE, "", "TapBehaviourE", GameImage)
    ZORBEL_FIELD(animator, zorbel::kPublic)
    ZORBEL_METHOD(ExclusiveAction, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Unlock, zorbel::kPublic)
    ZORBEL_METHOD(UnlockAndSwitchOn, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TapBehaviourF, "", "TapBehaviourF", GameImage)
    ZORBEL_FIELD(eventValue, zorbel::kPublic)
    ZORBEL_METHOD(PerformMessage, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

}  // namespace Game
