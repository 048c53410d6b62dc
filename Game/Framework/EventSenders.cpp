/*
 * Turns timers, engine callbacks and direct calls into events. The classes that use the hub go
 * through either the static Send or the instance's Broadcast methods, which end in the same
 * delivery; BroadcastOnEnable messages its target directly, and ComponentRelay calls a component
 * on its own object. An empty event name works as an off switch in BroadcastOnEnable,
 * DestroyOnEvent and EventArgs::SendNamed, which test for it before sending.
 */
#include "Game/Framework/EventSenders.h"

#include "Game/Framework/ColorFader.h"
#include "Game/Framework/EnumNames.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/HudLabels.h"
#include "Game/Framework/SwitchId.h"
#include "Game/GameImage.h"

namespace Game {

using zorbel::operator""_s;
using Managed::OrvanEngine::SendMessageOptions;
using Managed::System::Object;

// The fader has to sit on the same object. It is restarted before the events go out, and the begin
// event precedes the text, so receivers can prepare before the text arrives.
void DelayedEventSender::Begin() {
    Ref<ColorFader> fader = GetComponent<ColorFader>();
    fader->Restart();
    Ref<EventBroadcaster> hub = EventBroadcaster::get_Instance();
    hub->Broadcast(Lit(GameText::NoticeBeginEvent));
    // The explicit conversion selects the Object overload, so receivers get the string itself as
    // the argument.
    hub->BroadcastWithArgument(Lit(GameText::NoticeTextEvent), Ref<Managed::System::Object>(Lit(GameText::NoticeDefaultText)));
}

// The object stays active until the timer calls Finish. The literal must match that method's name,
// so renaming one means changing the other.
void DelayedEventSender::Stop() {
    GetComponent<ColorFader>()->Stop();
    Invoke("Finish"_s, 0.4f);
}

// The object is already inactive when the end event goes out, so receivers find the notice hidden.
void DelayedEventSender::Finish() {
    get_gameObject()->SetActive(false);
    EventBroadcaster::get_Instance()->Broadcast(Lit(GameText::NoticeEndEvent));
}

void DelayedEventRelay::ctor() {
    // A default name, so SendNow has something to send when no other name is assigned.
    eventName = Lit(GameText::DefaultLiteral);
    MonoBehaviour::ctor();
}

// A NaN delay fails the comparison as well and schedules nothing.
void DelayedEventRelay::SendAfter(float delay) {
    if (delay > 0.0f) Invoke("SendNow"_s, delay);
}

// The name is read when the timer fires, so one assigned during the delay is the one sent.
void DelayedEventRelay::SendNow() { EventBroadcaster::Send(eventName); }

void BroadcastOnEnable::ctor() {
    message = String::Empty();
    MonoBehaviour::ctor();
}

void BroadcastOnEnable::OnEnable() {
    // The message goes out before the target is hidden, while the target has not yet been switched
    // off. RequireReceiver is passed directly, so the hub's sendOptions has no influence. With an
    // empty message the target is still hidden.
    if (!String::IsNullOrEmpty(message)) target->BroadcastMessage(message, SendMessageOptions::RequireReceiver);
    target->SetActive(false);
}

// Example: a stranger's contact is ignored, the target's first contact fires, and the following
// contact, by whatever object, destroys this component. A target that is null or destroyed leads
// to the same removal at the next contact.
void DestroyOnEvent::OnTriggerEnter2D(Ref<Managed::System::Object> other) {
    if (fired || target == nullptr) {
        Destroy(this);
        return;
    }
    // The comparison is between game objects, so any collider component on the target counts as
    // the target.
    if (zorbel::Cast<Component>(other)->get_gameObject() == target) {
        Fire();
        // Set after Fire returns: if the send raises, the flag stays false and the target's next
        // contact tries again.
        fired = true;
    }
}

// An empty argument selects the form without one. Calling this directly neither checks nor sets
// fired.
void DestroyOnEvent::Fire() {
    if (String::IsNullOrEmpty(eventName)) return;
    Ref<EventBroadcaster> hub = EventBroadcaster::get_Instance();
    if (String::IsNullOrEmpty(argument))
        hub->Broadcast(eventName);
    else
        hub->BroadcastWithArgument(eventName, Ref<Managed::System::Object>(argument));
}

// The flag picks only the event name, and the text picks the pair. RelayB with the name of SwitchL
// sends RelayEventB twice, first with the name of SwitchM, then with that of SwitchL. The order is
// the same whichever of the two names came in, and a text outside both pairs sends nothing.
void EventRelayBehaviour::RelayPair(Ref<String> text, bool second) {
    using Names = EnumNames<SwitchId>;
    Ref<String> event = Lit(second ? GameText::RelayEventB : GameText::RelayEventA);
    // The argument is the switch's name as a string, not its number.
    auto sendFor = [&](SwitchId id) { EventBroadcaster::Send(event, Ref<Managed::System::Object>(Names::NameOf(id))); };
    if (Names::NameEquals(SwitchId::SwitchM, text) || Names::NameEquals(SwitchId::SwitchL, text)) {
        sendFor(SwitchId::SwitchM);
        sendFor(SwitchId::SwitchL);
    } else if (Names::NameEquals(SwitchId::SwitchJ, text) || Names::NameEquals(SwitchId::SwitchK, text)) {
        sendFor(SwitchId::SwitchK);
        sendFor(SwitchId::SwitchJ);
    }
}

// The first value is ignored. The counter is looked up on each call and must be on this object.
void ComponentRelay::OnValues(float, float second) {
    GetComponent<TwoDigitSpriteCounter>()->SetValue(TruncatedCount(second));
}

// A source can suppress its event by returning an empty name. With a real name the argument must
// not be null, since the hub calls ToString on it.
void EventArgs::SendNamed(Ref<INamedEventSource> source, Ref<Object> argument) {
    Ref<String> name = source->get_EventName();
    if (String::IsNullOrEmpty(name)) return;
    EventBroadcaster::get_Instance()->BroadcastWithArgument(name, argument);
}

// The references are stored as given, nulls included, and the objects behind them are not copied.
Ref<EventRecord> EventArgs::Create(Ref<Object> a, Ref<Object> b, Ref<Object> c) {
    Ref<EventRecord> record = zorbel::New<EventRecord>();
    record->code = 0;
    record->first = a;
    record->second = b;
    record->third = c;
    return record;
}

// Finish and SendNow are started by name through Invoke, so their names here and in those string
// literals have to stay alike.
ZORBEL_CLASS_BEGIN(DelayedEventSender, "", "DelayedEventSender", GameImage)
    ZORBEL_METHOD(Begin, zorbel::kPublic)
    ZORBEL_METHOD(Stop, zorbel::kPublic)
    ZORBEL_METHOD(Finish, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DelayedEventRelay, "", "DelayedEventRelay", GameImage)
    ZORBEL_FIELD(eventName, zorbel::kPublic)
    ZORBEL_METHOD(SendAfter, zorbel::kPublic)
    ZORBEL_METHOD(SendNow, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(BroadcastOnEnable, "", "BroadcastOnEnable", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(message, zorbel::kPublic)
    ZORBEL_METHOD(OnEnable, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DestroyOnEvent, "", "DestroyOnEvent", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(eventName, zorbel::kPublic)
    ZORBEL_FIELD(argument, zorbel::kPublic)
    ZORBEL_FIELD(fired, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(Fire, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EventRelayBehaviour, "", "EventRelayBehaviour", GameImage)
    ZORBEL_METHOD(RelayA, zorbel::kPublic)
    ZORBEL_METHOD(RelayB, zorbel::kPublic)
    ZORBEL_METHOD(RelayPair, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ComponentRelay, "", "ComponentRelay", GameImage)
    ZORBEL_METHOD(OnValues, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(INamedEventSource, "", "INamedEventSource", GameImage)
    ZORBEL_METHOD(get_EventName, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EventRecord, "", "EventRecord", GameImage)
    ZORBEL_FIELD(code, zorbel::kPublic)
    ZORBEL_FIELD(first, zorbel::kPublic)
    ZORBEL_FIELD(second, zorbel::kPublic)
    ZORBEL_FIELD(third, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EventArgs, "", "EventArgs", GameImage)
    ZORBEL_METHOD(SendNamed, zorbel::kPublic)
    ZORBEL_METHOD(Create, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
