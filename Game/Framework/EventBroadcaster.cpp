/*
 * Delivers a named event in two stages: first to the listeners, as the name plus a text form of
 * the argument, then to the game root as an engine broadcast that carries the argument itself as
 * an object. The static Send overloads fetch the shared instance and call its Broadcast methods,
 * which prepare the text and the object and then meet in Deliver. The receiver option is not a
 * parameter: it sits in the static sendOptions, which Deliver reads at the moment of the root
 * broadcast. Everything runs synchronously inside the call.
 */
#include "Game/Framework/EventBroadcaster.h"

#include "Game/Framework/AnalyticsListeners.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"
#include "Zorbel/Exception.h"

namespace Game {

using Managed::OrvanEngine::SendMessageOptions;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using Managed::System::Object;

// The array length here and the loop bound in NotifyListeners are the same number and must change
// together. Every slot has to be filled, because the loop calls each entry without a null test.
void EventBroadcaster::ctor() {
    Object::ctor();
    listeners = Managed::System::Array<Ref<IGameEventListener>>::New(3);
    listeners[0] = Ref<IGameEventListener>(zorbel::New<AnalyticsEventListener>().Get());
    listeners[1] = Ref<IGameEventListener>(zorbel::New<AnalyticsContextListener>().Get());
    listeners[2] = Ref<IGameEventListener>(zorbel::New<PassiveEventListener>().Get());
}

// The hub is built on the first call and kept in the static field, so all static sends share one
// set of listeners.
Ref<EventBroadcaster> EventBroadcaster::get_Instance() {
    if (zorbel::IsNull(instance)) instance = zorbel::New<EventBroadcaster>();
    return instance;
}

// The overload chosen here decides what receivers get: Send(name, 3) arrives as a boxed int32_t,
// Send(name, 3.0f) as a boxed float, and a plain Send(name) with a null argument.
void EventBroadcaster::Send(Ref<String> name) { get_Instance()->Broadcast(name); }
void EventBroadcaster::Send(Ref<String> name, Ref<Object> argument) { get_Instance()->BroadcastWithArgument(name, argument); }
void EventBroadcaster::Send(Ref<String> name, bool argument) { get_Instance()->BroadcastWithArgument(name, argument); }
void EventBroadcaster::Send(Ref<String> name, int32_t argument) { get_Instance()->BroadcastWithArgument(name, argument); }
void EventBroadcaster::Send(Ref<String> name, float argument) { get_Instance()->BroadcastWithArgument(name, argument); }
void EventBroadcaster::Send(Ref<String> name, Vector2 argument) { get_Instance()->BroadcastWithArgument(name, argument); }
void EventBroadcaster::Send(Ref<String> name, Vector3 argument) { get_Instance()->BroadcastWithArgument(name, argument); }
void EventBroadcaster::Send(Ref<String> name, Ref<GameObject> argument) {
    get_Instance()->BroadcastWithArgument(name, argument);
}

// The option is static state, so it also applies to any Send that a listener or receiver makes
// while this one is still running.
void EventBroadcaster::SendOptional(Ref<String> name) {
    // Restored in every case: a missing root raises out of Send, and a leaked 1 would silence every later
    // missing-receiver report.
    sendOptions = 1;
    zorbel::Finally restore([] { sendOptions = 0; });
    Send(name);
}

// Listeners get a fixed text in place of an argument, while the receivers under the root get a
// null object.
void EventBroadcaster::Broadcast(Ref<String> name) { Deliver(name, Lit(GameText::NoArgumentText), nullptr); }

// The text comes from the object's own ToString, and the object itself goes on to the receivers.
// Strings sent as arguments take this path too.
void EventBroadcaster::BroadcastWithArgument(Ref<String> name, Ref<Object> argument) {
    Ref<String> text = argument->ToString();   // a null argument raises before any listener is asked
    Deliver(name, text, argument);
}

// The engine message takes an object reference, so the value is boxed for it; the text for the
// listeners is made separately from the unboxed value. The other value-type overloads work the
// same way.
void EventBroadcaster::BroadcastWithArgument(Ref<String> name, bool argument) {
    Deliver(name, TextOf(argument), Ref<Object>::FromObject(zorbel::Box(argument)));
}

void EventBroadcaster::BroadcastWithArgument(Ref<String> name, int32_t argument) {
    Deliver(name, TextOf(argument), Ref<Object>::FromObject(zorbel::Box(argument)));
}

void EventBroadcaster::BroadcastWithArgument(Ref<String> name, float argument) {
    Deliver(name, TextOf(argument), Ref<Object>::FromObject(zorbel::Box(argument)));
}

void EventBroadcaster::BroadcastWithArgument(Ref<String> name, Vector2 argument) {
    Deliver(name, TextOf(argument), Ref<Object>::FromObject(zorbel::Box(argument)));
}

void EventBroadcaster::BroadcastWithArgument(Ref<String> name, Vector3 argument) {
    Deliver(name, TextOf(argument), Ref<Object>::FromObject(zorbel::Box(argument)));
}

// A GameObject is already a reference, so nothing is boxed. As with the Object overload, a null
// raises at ToString, before listeners or root hear of the event.
void EventBroadcaster::BroadcastWithArgument(Ref<String> name, Ref<GameObject> argument) {
    Ref<String> text = argument->ToString();
    Deliver(name, text, argument);
}

// Nothing here catches a raise: one coming out of Accepts or Handle ends the loop and also keeps
// the event from the root, since Deliver broadcasts only after this returns.
void EventBroadcaster::NotifyListeners(Ref<String> name, Ref<String> argumentText) {
    for (int32_t i = 0; i < 3; ++i) {
        Ref<IGameEventListener> listener = listeners[i];
        // Acceptance is asked anew for each event name and is not remembered. The passive listener
        // in the last slot accepts every name, but its Handle is empty.
        if (listener->Accepts(name)) listener->Handle(name, argumentText);
    }
}

// The single meeting point of all the Broadcast methods. The argument may be null here, as it is
// for an event without one.
void EventBroadcaster::Deliver(Ref<String> name, Ref<String> argumentText, Ref<Object> argument) {
    // An event that a listener sends from its Handle is delivered in full, root broadcast
    // included, before the outer event reaches the root.
    NotifyListeners(name, argumentText);
    // The listeners have seen the event even when the root turns out to be missing.
    Ref<GameObject> root = GameRoot::Find();
    // The option is read here, after the listeners have run, so the value in force at this moment
    // counts and not the one at the time of Send.
    root->BroadcastMessage(name, argument, static_cast<SendMessageOptions>(sendOptions));
}

// Member tables for the hub's types. Send and BroadcastWithArgument are overloaded, so each
// overload is listed with its full signature, because the bare name would not tell which one is
// meant.
ZORBEL_INTERFACE_BEGIN(IGameEventListener, "", "IGameEventListener", GameImage)
    ZORBEL_METHOD(Accepts, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(Handle, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PassiveEventListener, "", "PassiveEventListener", GameImage)
    ZORBEL_IMPLEMENTS(IGameEventListener)
    ZORBEL_METHOD(Accepts, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Handle, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EventBroadcaster, "", "EventBroadcaster", GameImage)
    ZORBEL_FIELD(listeners, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(instance, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(sendOptions, zorbel::kPublic)
    ZORBEL_METHOD(get_Instance, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Send, void (*)(Ref<String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Send, void (*)(Ref<String>, Ref<Object>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Send, void (*)(Ref<String>, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Send, void (*)(Ref<String>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Send, void (*)(Ref<String>, float), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Send, void (*)(Ref<String>, Vector2), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Send, void (*)(Ref<String>, Vector3), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Send, void (*)(Ref<String>, Ref<GameObject>), zorbel::kPublic)
    ZORBEL_METHOD(SendOptional, zorbel::kPublic)
    ZORBEL_METHOD(Broadcast, zorbel::kPublic)
    ZORBEL_METHOD_SIG(BroadcastWithArgument, void (Self::*)(Ref<String>, Ref<Object>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(BroadcastWithArgument, void (Self::*)(Ref<String>, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(BroadcastWithArgument, void (Self::*)(Ref<String>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(BroadcastWithArgument, void (Self::*)(Ref<String>, float), zorbel::kPublic)
    ZORBEL_METHOD_SIG(BroadcastWithArgument, void (Self::*)(Ref<String>, Vector2), zorbel::kPublic)
    ZORBEL_METHOD_SIG(BroadcastWithArgument, void (Self::*)(Ref<String>, Vector3), zorbel::kPublic)
    ZORBEL_METHOD_SIG(BroadcastWithArgument, void (Self::*)(Ref<String>, Ref<GameObject>), zorbel::kPublic)
    ZORBEL_METHOD(NotifyListeners, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EmptyDataE, "", "EmptyDataE", GameImage)
    ZORBEL_FIELD(value, zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t), zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EmptyDataF, "", "EmptyDataF", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EmptyDataJ, "", "EmptyDataJ", GameImage)
ZORBEL_CLASS_END()

}  // namespace Game
