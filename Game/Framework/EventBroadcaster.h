// The game's event hub: a named event goes to three fixed listeners, then as an engine message to every script
// component under the game root.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

using zorbel::Ref;
using Managed::System::String;

class IGameEventListener {
    ZORBEL_INTERFACE(IGameEventListener)
    virtual bool Accepts(Ref<String> eventName) = 0;
    virtual void Handle(Ref<String> eventName, Ref<String> argumentText) = 0;
};

// Takes every event and does nothing with it.
class PassiveEventListener final : public Managed::System::Object, public IGameEventListener {
    ZORBEL_CLASS(PassiveEventListener, Managed::System::Object)
    bool Accepts(Ref<String>) override { return true; }
    void Handle(Ref<String>, Ref<String>) override {}
};

class EventBroadcaster final : public Managed::System::Object {
    ZORBEL_CLASS(EventBroadcaster, Managed::System::Object)
    // [0] the analytics event listener, [1] the analytics context listener, [2] the passive listener.
    Ref<Managed::System::Array<Ref<IGameEventListener>>> listeners;

    void ctor();
    static Ref<EventBroadcaster> get_Instance();

    static void Send(Ref<String> name);
    static void Send(Ref<String> name, Ref<Managed::System::Object> argument);
    static void Send(Ref<String> name, bool argument);
    static void Send(Ref<String> name, int32_t argument);
    static void Send(Ref<String> name, float argument);
    static void Send(Ref<String> name, Managed::OrvanEngine::Vector2 argument);
    static void Send(Ref<String> name, Managed::OrvanEngine::Vector3 argument);
    static void Send(Ref<String> name, Ref<Managed::OrvanEngine::GameObject> argument);
    // As Send(name), without requiring a receiver; the option is restored however the send ends.
    static void SendOptional(Ref<String> name);

    void Broadcast(Ref<String> name);
    void BroadcastWithArgument(Ref<String> name, Ref<Managed::System::Object> argument);
    void BroadcastWithArgument(Ref<String> name, bool argument);
    void BroadcastWithArgument(Ref<String> name, int32_t argument);
    void BroadcastWithArgument(Ref<String> name, float argument);
    void BroadcastWithArgument(Ref<String> name, Managed::OrvanEngine::Vector2 argument);
    void BroadcastWithArgument(Ref<String> name, Managed::OrvanEngine::Vector3 argument);
    void BroadcastWithArgument(Ref<String> name, Ref<Managed::OrvanEngine::GameObject> argument);
    // Each listener in order is asked; one listener's acceptance does not stop the others.
    void NotifyListeners(Ref<String> name, Ref<String> argumentText);

    static inline Ref<EventBroadcaster> instance;
    // The send-message options of every broadcast: 0 requires a receiver, 1 (only inside SendOptional) does not.
    static inline int32_t sendOptions = 0;

private:
    void Deliver(Ref<String> name, Ref<String> argumentText, Ref<Managed::System::Object> argument);
};

// Holders without behaviour.
class EmptyDataE final : public Managed::System::Object {
    ZORBEL_CLASS(EmptyDataE, Managed::System::Object)
    int32_t value;
    void ctor(int32_t v) {
        Managed::System::Object::ctor();
        value = v;
    }
};
class EmptyDataF final : public Managed::System::Object {
    ZORBEL_CLASS(EmptyDataF, Managed::System::Object)
};
class EmptyDataJ final : public Managed::System::Object {
    ZORBEL_CLASS(EmptyDataJ, Managed::System::Object)
};

}  // namespace Game
