// Script components around the hub: senders on a timer, on enable, once on contact, relays of switch names and of
// counter values, and the helper statics that send a source's own event.
#pragma once
#include <cstdint>

#include "Game/Framework/EventBroadcaster.h"

namespace Game {

using Managed::OrvanEngine::Component;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::MonoBehaviour;

// Shows a notice through the fader of its own object and announces its begin, text and end.
class DelayedEventSender final : public MonoBehaviour {
    ZORBEL_CLASS(DelayedEventSender, MonoBehaviour)
    void Begin();
    // Finish follows by name after 0.4 s.
    void Stop();
    void Finish();
};

class DelayedEventRelay final : public MonoBehaviour {
    ZORBEL_CLASS(DelayedEventRelay, MonoBehaviour)
    Ref<String> eventName;
    void ctor();
    // Nothing for a delay of 0 or less.
    void SendAfter(float delay);
    void SendNow();
};

// On enable: broadcasts its message over the target's own hierarchy (not the hub), then hides the target.
class BroadcastOnEnable final : public MonoBehaviour {
    ZORBEL_CLASS(BroadcastOnEnable, MonoBehaviour)
    Ref<GameObject> target;
    Ref<String> message;
    void ctor();
    void OnEnable();
};

// Sends its event once, when its target touches it; the next contact after that removes the component.
class DestroyOnEvent final : public MonoBehaviour {
    ZORBEL_CLASS(DestroyOnEvent, MonoBehaviour)
    Ref<GameObject> target;
    Ref<String> eventName;
    Ref<String> argument;
    bool fired;
    // The engine's trigger message; other is the touching collider.
    void OnTriggerEnter2D(Ref<Managed::System::Object> other);
    void Fire();
};

// Turns a switch name into the relay events of its pair: 12 or 13 sends for 13 then 12, 10 or 11 for 11 then 10.
class EventRelayBehaviour final : public MonoBehaviour {
    ZORBEL_CLASS(EventRelayBehaviour, MonoBehaviour)
    void RelayA(Ref<String> text) { RelayPair(text, false); }
    void RelayB(Ref<String> text) { RelayPair(text, true); }
    void RelayPair(Ref<String> text, bool second);
};

// Hands the second of two values, truncated toward zero, to the sprite counter of its own object.
class ComponentRelay final : public MonoBehaviour {
    ZORBEL_CLASS(ComponentRelay, MonoBehaviour)
    void OnValues(float first, float second);
};

// A source that names its own event.
class INamedEventSource {
    ZORBEL_INTERFACE(INamedEventSource)
    virtual Ref<String> get_EventName() = 0;
};

// The plain record EventArgs::Create makes.
class EventRecord final : public Managed::System::Object {
    ZORBEL_CLASS(EventRecord, Managed::System::Object)
    int32_t code;
    Ref<Managed::System::Object> first;
    Ref<Managed::System::Object> second;
    Ref<Managed::System::Object> third;
};

class EventArgs final : public Managed::System::Object {
    ZORBEL_CLASS(EventArgs, Managed::System::Object)
    static void SendNamed(Ref<INamedEventSource> source, Ref<Managed::System::Object> argument);
    static Ref<EventRecord> Create(Ref<Managed::System::Object> a, Ref<Managed::System::Object> b,
        Ref<Managed::System::Object> c);
};

}  // namespace Game
