/*
 * Reacts to trigger contacts and direct calls with one small action per component, such as
 * destroying an object, sending an event or setting a text. The components share no state and do
 * not call each other. Several act on contact even where their names suggest start-up or enabling,
 * so the method names tell when they run. The two contact scripts that concern the player ask
 * BoardPiece first, and the macro blocks at the end describe the members to the runtime.
 */
#include "Game/Mechanics/ActivationHelpers.h"

#include "Game/Board/BoardPiece.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/UI/UiText.h"

namespace Game {

using Managed::OrvanEngine::Collider2D;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::SendMessageOptions;

void SelfDestroy::DestroyVictim() { Managed::OrvanEngine::Object::Destroy(victim); }

// Takes the collider's whole game object, not just the collider, and has no player check, unlike
// DragSetter and EventOnEnable.
void DestroyOnStart::OnTriggerEnter2D(Ref<Collider2D> other) { Managed::OrvanEngine::Object::Destroy(other->get_gameObject()); }

void DestroyBroadcast::Trigger() {
    // Goes out before the destruction is scheduled. RequireReceiver states that some script in the
    // hierarchy is expected to handle it.
    BroadcastMessage(Lit(GameText::PlayerStartMessage), nullptr, SendMessageOptions::RequireReceiver);
    // Finds the method by its string name, so renaming DestroySelf means changing the
    // DestroyMethod constant and the ZORBEL_METHOD entry too.
    Invoke(Lit(DestroyMethod), DestroyDelay);
}

void DestroyBroadcast::DestroySelf() { Managed::OrvanEngine::Object::Destroy(get_gameObject()); }

void DragSetter::OnTriggerEnter2D(Ref<Collider2D> other) {
    Ref<GameObject> object = other->get_gameObject();
    if (!BoardPiece::IsPlayerObject(object)) return;
    // Expects the Rigidbody2D on the same object as the collider. The new drag stays after the
    // piece leaves, as this class has no exit handler.
    object->GetComponent<Managed::OrvanEngine::Rigidbody2D>()->set_drag(Drag);
}

void EventOnEnable::OnTriggerEnter2D(Ref<Collider2D> other) {
    if (!BoardPiece::IsPlayerObject(other->get_gameObject())) return;
    // An event name left blank sends nothing.
    if (HasText(eventName)) EventBroadcaster::Send(eventName);
}

void NamedActivator::ActivateTarget() {
    if (target) {
        target->SetActive(true);
        return;
    }
    // Names the object carrying this script, since there is no target to name.
    Managed::OrvanEngine::Debug::LogWarning(Managed::System::String::Concat(get_gameObject()->get_name(), Lit(MissingTargetText)));
}

void EngineEventHookB::Fire() {
    // The message is optional, but targets must be an array, though it may be empty, because its
    // length is read either way.
    if (HasText(messageName)) get_gameObject()->SendMessage(messageName, nullptr, SendMessageOptions::RequireReceiver);
    for (int32_t i = 0; i < targets->get_Length(); ++i) (*targets)[i]->SetActive(true);
}

void TwoComponentLookup::SetFirstText(Ref<Managed::System::String> text) {
    // The field holds the label's object, so the text component is looked up again on each call
    // and none is cached.
    firstLabel->GetComponent<Managed::OrvanEngine::UI::UiText>()->set_text(text);
}

void TwoComponentLookup::SetSecondText(Ref<Managed::System::String> text) {
    secondLabel->GetComponent<Managed::OrvanEngine::UI::UiText>()->set_text(text);
}

// These blocks repeat member names and access for the runtime, so a field or method added to a
// class needs a line here as well.
ZORBEL_CLASS_BEGIN(SelfDestroy, "", "SelfDestroy", GameImage)
    ZORBEL_FIELD(victim, zorbel::kPublic)
    ZORBEL_METHOD(DestroyVictim, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DestroyOnStart, "", "DestroyOnStart", GameImage)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DestroyBroadcast, "", "DestroyBroadcast", GameImage)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Trigger, zorbel::kPublic)
    ZORBEL_METHOD(DestroySelf, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DragSetter, "", "DragSetter", GameImage)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EventOnEnable, "", "EventOnEnable", GameImage)
    ZORBEL_FIELD(eventName, zorbel::kPublic)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(NamedActivator, "", "NamedActivator", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(ActivateTarget, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FirstHookEvent, "", "FirstHookEvent", GameImage)
    b.Flags(zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SecondHookEvent, "", "SecondHookEvent", GameImage)
    b.Flags(zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EngineEventHookA, "", "EngineEventHookA", GameImage)
    ZORBEL_FIELD(firstEvent, zorbel::kPublic)
    ZORBEL_FIELD(secondEvent, zorbel::kPublic)
    ZORBEL_METHOD(RaiseFirst, zorbel::kPublic)
    ZORBEL_METHOD(RaiseSecond, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EngineEventHookB, "", "EngineEventHookB", GameImage)
    ZORBEL_FIELD(messageName, zorbel::kPublic)
    ZORBEL_FIELD(targets, zorbel::kPublic)
    ZORBEL_METHOD(Fire, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TwoComponentLookup, "", "TwoComponentLookup", GameImage)
    ZORBEL_FIELD(firstLabel, zorbel::kPublic)
    ZORBEL_FIELD(secondLabel, zorbel::kPublic)
    ZORBEL_METHOD(SetFirstText, zorbel::kPublic)
    ZORBEL_METHOD(SetSecondText, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EmptyBehaviourJ, "", "EmptyBehaviourJ", GameImage)
ZORBEL_CLASS_END()

void RegisterActivationHelpers(zorbel::ImageBuilder& b) {
    // The two event classes are added before EngineEventHookA, whose fields use them.
    b.Add<SelfDestroy>();
    b.Add<DestroyOnStart>();
    b.Add<DestroyBroadcast>();
    b.Add<DragSetter>();
    b.Add<EventOnEnable>();
    b.Add<NamedActivator>();
    b.Add<FirstHookEvent>();
    b.Add<SecondHookEvent>();
    b.Add<EngineEventHookA>();
    b.Add<EngineEventHookB>();
    b.Add<TwoComponentLookup>();
    b.Add<EmptyBehaviourJ>();
}

}  // namespace Game
