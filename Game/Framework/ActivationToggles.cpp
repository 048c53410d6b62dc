/*
 * Small behaviours that switch game objects, faders and colliders on or off when a message or a
 * named event calls them. Most hold a target and act on it at once; the level object controllers
 * instead ask GetTarget for it on each call, so one show and hide sequence serves different
 * targets. A few act under a condition, such as a matching switch name, an editing mode or a flag.
 * The class blocks make fields and methods known by name, and RegisterActivationToggles adds the
 * classes to the image.
 */
#include "Game/Framework/ActivationToggles.h"

#include "Game/Board/BoardText.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Framework/ColorFader.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/TapBehaviours.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

namespace {
Ref<Managed::System::String> ToggleText(const char* text) { return Managed::System::String::FromUtf8(text); }

// The event argument arrives as a plain object and is cast to a string before it is compared.
bool NameMatches(Ref<Managed::System::Object> name, Ref<Managed::System::String> own) {
    return zorbel::As<Managed::System::String>(name) == own;
}

// Raises here when the fader is missing, so callers can use the result without a test of their
// own.
Ref<ColorFader> OwnFader(Managed::OrvanEngine::Component& component) {
    Ref<ColorFader> fader = component.GetComponent<ColorFader>();
    if (zorbel::IsNull(fader)) zorbel::RaiseNullReference();
    return fader;
}
}  // namespace

// The target is made active before the broadcast, so the message goes to an object that is already
// on. DontRequireReceiver lets a target with no handler pass without an error. A null target means
// there is nothing to show, and the call ends quietly.
void LevelObjectController::ShowTarget() {
    Ref<Managed::OrvanEngine::GameObject> target = GetTarget();
    if (!target) return;
    target->SetActive(true);
    target->BroadcastMessage(ToggleText(ColorFader::OffMessageName), Managed::OrvanEngine::SendMessageOptions::DontRequireReceiver);
}

// The reverse order of ShowTarget: the hide message goes out while the target is still active, and
// only then is it switched off. Deactivating first would send the message to an object that is
// already off.
void LevelObjectController::HideTarget() {
    Ref<Managed::OrvanEngine::GameObject> target = GetTarget();
    if (!target) return;
    target->BroadcastMessage(ToggleText(LevelHideMessage), Managed::OrvanEngine::SendMessageOptions::DontRequireReceiver);
    target->SetActive(false);
}

// A missing director raises, but the panel child is handed back unchecked; ShowTarget and
// HideTarget accept a null target and do nothing.
Ref<Managed::OrvanEngine::GameObject> LevelObjectControllerB::GetTarget() {
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (zorbel::IsNull(director)) zorbel::RaiseNullReference();
    return director->PanelChild();
}

// Registered under the switch-off event's name, as the method below is under the switch-on
// event's. The fader is looked up only after the name matches, so events for other switches never
// require one on this object; a matching event without a fader raises.
void ComponentToggle::StopFaderIfNamed(Ref<Managed::System::Object> name) {
    if (NameMatches(name, switchName)) OwnFader(*this)->Stop();
}

void ComponentToggle::StartFaderIfNamed(Ref<Managed::System::Object> name) {
    if (NameMatches(name, switchName)) OwnFader(*this)->Restart();
}

// By default the object reacts to all three calls; clearing a flag makes it ignore that one.
void ActivationToggleC::ctor() {
    hideOnFirst = true;
    hideOnSecond = true;
    showOnThird = true;
    MonoBehaviour::ctor();
}

// Without a target the behaviour switches its own game object, so an empty target field is a valid
// setup.
void ActivationToggleC::Set(bool on) {
    if (target)
        target->SetActive(on);
    else
        get_gameObject()->SetActive(on);
}

void ActivationToggleC::HideIfFirst() {
    if (hideOnFirst) Set(false);
}

void ActivationToggleC::HideIfSecond() {
    if (hideOnSecond) Set(false);
}

// Showing here also ends the effect of HideIfFirst. With the defaults, first hides, third shows, a
// later first changes nothing, and second still hides. When showOnThird is off, the early return
// leaves hideOnFirst as it was.
void ActivationToggleC::ShowIfThird() {
    if (!showOnThird) return;
    Set(true);
    hideOnFirst = false;
}

namespace {
// Either mode is enough. The settings are read on each call, so a change of mode counts from the
// next Show or Hide; missing settings raise.
bool EditingOrTestPlaying() {
    Ref<GameSettings> settings = GameSettings::get_Instance();
    if (zorbel::IsNull(settings)) zorbel::RaiseNullReference();
    return settings->get_editorMode() || settings->get_testPlay();
}
}  // namespace

// Outside the two modes neither Show nor Hide touches the target, so it keeps whatever state it
// had.
void ActivationToggleH::Show() {
    if (EditingOrTestPlaying()) target->SetActive(true);
}

void ActivationToggleH::Hide() {
    if (EditingOrTestPlaying()) target->SetActive(false);
}

// One call covers both directions: the target is shown on the first level number and hidden on
// others, so calling again after a level change corrects the earlier state.
void ActivationToggleI::Apply() { target->SetActive(GameDirector::IsFirstLevelNumber()); }

// Works on the hidden list only, while ShowAll works on the shown list only, so neither undoes the
// other. For an object in both lists the later call decides.
void ActivationToggleJ::HideAll() {
    for (Ref<Managed::OrvanEngine::GameObject> object : *hidden) object->SetActive(false);
}

void ActivationToggleJ::ShowAll() {
    for (Ref<Managed::OrvanEngine::GameObject> object : *shown) object->SetActive(true);
}

// Both branches send the same switch name; off chooses only between the switch-off and the
// switch-on event. Listeners must therefore tell the two apart by the event, not by the name.
void LevelObjectToggle::SendToggleSwitch(bool off) {
    if (off)
        TapBehaviourBase::SendSwitchOff(ToggleText(FlowText::SwitchOffName));
    else
        TapBehaviourBase::SendSwitchOn(ToggleText(FlowText::SwitchOffName));
}

void NamedActivatorB::Show() {
    if (target) {
        target->SetActive(true);
        return;
    }
    // A missing target is reported with this object's name and the call goes on without raising,
    // so the log tells which object to set up.
    Managed::OrvanEngine::Debug::LogWarning(
        Ref<Managed::System::Object>(Managed::System::String::Concat(get_gameObject()->get_name(), ToggleText(MissingTargetSuffix))));
}

void ActivationMover::ShowBoth() {
    target->SetActive(true);
    fadeObject->SetActive(true);
}

void ActivationMover::HideBoth() {
    target->SetActive(false);
    fadeObject->SetActive(false);
}

// Moves only the target; the fade object is not repositioned by this call.
void ActivationMover::MoveTo(float x, float y, float z) { target->get_transform()->set_position({x, y, z}); }

// OwnFader takes a component and a game object is not one, so the object's transform stands in for
// it; the lookup still searches the fade object itself. A fade object without a fader raises.
void ActivationMover::StopFade() { OwnFader(*fadeObject->get_transform())->Stop(); }

void ActivationMover::StartFade() { OwnFader(*fadeObject->get_transform())->Restart(); }

// The flag is the state that EnableCollider applies, and DisableCollider applies its opposite.
// With true the two do what their names say; with false they swap, so EnableCollider calls
// set_enabled(false).
void BehaviourEnabler::ctor() {
    colliderOn = true;
    MonoBehaviour::ctor();
}

// Only a circle collider on this same object is switched; with none there, the call does nothing.
void BehaviourEnabler::EnableCollider() {
    if (Ref<Managed::OrvanEngine::CircleCollider2D> circle = GetComponent<Managed::OrvanEngine::CircleCollider2D>())
        circle->set_enabled(colliderOn);
}

void BehaviourEnabler::DisableCollider() {
    if (Ref<Managed::OrvanEngine::CircleCollider2D> circle = GetComponent<Managed::OrvanEngine::CircleCollider2D>())
        circle->set_enabled(!colliderOn);
}

void EmptyBehaviourC::ctor() {
    flag = true;
    MonoBehaviour::ctor();
}

void EmptyBehaviourD::ctor() {
    flag = true;
    MonoBehaviour::ctor();
}

void EmptyBehaviourH::ctor() {
    amount = 1.0f;
    MonoBehaviour::ctor();
}

// The values are set before the base constructor runs, as in the other constructors here, and -1
// keeps index off every valid zero-based position until it is set.
void EmptyBehaviourI::ctor() {
    amount = 2.0f;
    flag = true;
    index = -1;
    MonoBehaviour::ctor();
}

ZORBEL_CLASS_BEGIN(LevelObjectController, "", "LevelObjectController", GameImage)
    ZORBEL_METHOD(GetTarget, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(ShowTarget, zorbel::kPublic)
    ZORBEL_METHOD(ShowTargetNow, zorbel::kPublic)
    ZORBEL_METHOD(HideTarget, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelObjectControllerB, "", "LevelObjectControllerB", GameImage)
    ZORBEL_METHOD(GetTarget, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelObjectControllerC, "", "LevelObjectControllerC", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(GetTarget, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ComponentToggle, "", "ComponentToggle", GameImage)
    ZORBEL_FIELD(switchName, zorbel::kPublic)
    ZORBEL_METHOD_NAMED(StopFaderIfNamed, BoardText::SwitchOffEvent, zorbel::kPublic)
    ZORBEL_METHOD_NAMED(StartFaderIfNamed, BoardText::SwitchOnEvent, zorbel::kPublic)
ZORBEL_CLASS_END()

#define ORVAN_TARGET_TOGGLE(Name)                              \
    ZORBEL_CLASS_BEGIN(Name, "", #Name, GameImage)             \
        ZORBEL_FIELD(target, zorbel::kPublic)                  \
        ZORBEL_METHOD(Hide, zorbel::kPublic)                   \
        ZORBEL_METHOD(Show, zorbel::kPublic)                   \
    ZORBEL_CLASS_END()
ORVAN_TARGET_TOGGLE(ActivationToggleB)
ORVAN_TARGET_TOGGLE(ActivationToggleD)
ORVAN_TARGET_TOGGLE(ActivationToggleK)
ORVAN_TARGET_TOGGLE(ActivationToggleH)
#undef ORVAN_TARGET_TOGGLE

ZORBEL_CLASS_BEGIN(ActivationToggleA, "", "ActivationToggleA", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(Hide, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ActivationToggleC, "", "ActivationToggleC", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(hideOnFirst, zorbel::kPublic)
    ZORBEL_FIELD(hideOnSecond, zorbel::kPublic)
    ZORBEL_FIELD(showOnThird, zorbel::kPublic)
    ZORBEL_METHOD(Set, zorbel::kPublic)
    ZORBEL_METHOD(HideIfFirst, zorbel::kPublic)
    ZORBEL_METHOD(HideIfSecond, zorbel::kPublic)
    ZORBEL_METHOD(ShowIfThird, zorbel::kPublic)
    ZORBEL_METHOD(Hide, zorbel::kPublic)
    ZORBEL_METHOD(HideNow, zorbel::kPublic)
    ZORBEL_METHOD(Show, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ActivationToggleE, "", "ActivationToggleE", GameImage)
    ZORBEL_METHOD(HideSelf, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ActivationToggleG, "", "ActivationToggleG", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(Show, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ActivationToggleI, "", "ActivationToggleI", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(Apply, zorbel::kPublic)
    ZORBEL_METHOD_NAMED(OnLevelBegin, FlowText::LevelBeginEvent, zorbel::kPublic)
    ZORBEL_METHOD_NAMED(OnLevelStarted, FlowText::LevelStartedEvent, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ActivationToggleJ, "", "ActivationToggleJ", GameImage)
    ZORBEL_FIELD(shown, zorbel::kPublic)
    ZORBEL_FIELD(hidden, zorbel::kPublic)
    ZORBEL_METHOD(HideAll, zorbel::kPublic)
    ZORBEL_METHOD(ShowAll, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelObjectToggle, "", "LevelObjectToggle", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(Hide, zorbel::kPublic)
    ZORBEL_METHOD(HideNow, zorbel::kPublic)
    ZORBEL_METHOD(Show, zorbel::kPublic)
    ZORBEL_METHOD(ShowNow, zorbel::kPublic)
    ZORBEL_METHOD(SendToggleSwitch, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(NamedActivatorB, "", "NamedActivatorB", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(Show, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ActivationMover, "", "ActivationMover", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(fadeObject, zorbel::kPublic)
    ZORBEL_METHOD(ShowBoth, zorbel::kPublic)
    ZORBEL_METHOD(HideBoth, zorbel::kPublic)
    ZORBEL_METHOD(MoveTo, zorbel::kPublic)
    ZORBEL_METHOD(StopFade, zorbel::kPublic)
    ZORBEL_METHOD(StartFade, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(BehaviourEnabler, "", "BehaviourEnabler", GameImage)
    ZORBEL_FIELD(colliderOn, zorbel::kPublic)
    ZORBEL_METHOD(EnableCollider, zorbel::kPublic)
    ZORBEL_METHOD(DisableCollider, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticleAudioLink, "", "ParticleAudioLink", GameImage)
    ZORBEL_METHOD(TurnEmissionOff, zorbel::kPublic)
    ZORBEL_METHOD(TurnEmissionOn, zorbel::kPublic)
    ZORBEL_METHOD(EndEmission, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EmptyBehaviourA, "", "EmptyBehaviourA", GameImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(EmptyBehaviourB, "", "EmptyBehaviourB", GameImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(EmptyBehaviourF, "", "EmptyBehaviourF", GameImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(EmptyBehaviourG, "", "EmptyBehaviourG", GameImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(EmptyBehaviourC, "", "EmptyBehaviourC", GameImage)
    ZORBEL_FIELD(flag, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(EmptyBehaviourD, "", "EmptyBehaviourD", GameImage)
    ZORBEL_FIELD(flag, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(EmptyBehaviourH, "", "EmptyBehaviourH", GameImage)
    ZORBEL_FIELD(amount, zorbel::kPublic)
    ZORBEL_METHOD(First, zorbel::kPublic)
    ZORBEL_METHOD(Second, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(EmptyBehaviourI, "", "EmptyBehaviourI", GameImage)
    ZORBEL_FIELD(amount, zorbel::kPublic)
    ZORBEL_FIELD(flag, zorbel::kPublic)
    ZORBEL_FIELD(index, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterActivationToggles(zorbel::ImageBuilder& b) {
    // Each class block in this file has its line in this list, so a class added above belongs here
    // too. ActivationToggleF is not among them because its block stands in ActivationHelpers.cpp.
    b.Add<LevelObjectController>();
    b.Add<LevelObjectControllerB>();
    b.Add<LevelObjectControllerC>();
    b.Add<ComponentToggle>();
    b.Add<ActivationToggleA>();
    b.Add<ActivationToggleB>();
    b.Add<ActivationToggleC>();
    b.Add<ActivationToggleD>();
    b.Add<ActivationToggleE>();
    b.Add<ActivationToggleG>();
    b.Add<ActivationToggleH>();
    b.Add<ActivationToggleI>();
    b.Add<ActivationToggleJ>();
    b.Add<ActivationToggleK>();
    b.Add<LevelObjectToggle>();
    b.Add<NamedActivatorB>();
    b.Add<ActivationMover>();
    b.Add<BehaviourEnabler>();
    b.Add<ParticleAudioLink>();
    b.Add<EmptyBehaviourA>();
    b.Add<EmptyBehaviourB>();
    b.Add<EmptyBehaviourC>();
    b.Add<EmptyBehaviourD>();
    b.Add<EmptyBehaviourF>();
    b.Add<EmptyBehaviourG>();
    b.Add<EmptyBehaviourH>();
    b.Add<EmptyBehaviourI>();
}

}  // namespace Game
