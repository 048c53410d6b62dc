// Glue scripts level designers attach to objects: on a trigger contact, an engine message or a call by name they
// send a game event, activate or destroy objects, brake a body, or set a label's text.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using zorbel::Ref;

class SelfDestroy final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SelfDestroy, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Object> victim;

    void DestroyVictim();
};

// Destroys whatever enters its trigger.
class DestroyOnStart final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DestroyOnStart, Managed::OrvanEngine::MonoBehaviour)
    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other);
};

// Tells its own hierarchy the player starts, then destroys its object five seconds later.
class DestroyBroadcast final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DestroyBroadcast, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* DestroyMethod = "DestroySelf";
    static constexpr float DestroyDelay = 5.0f;

    void Start() { Trigger(); }
    void Trigger();
    void DestroySelf();
};

// Brakes the player's piece hard when it enters.
class DragSetter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DragSetter, Managed::OrvanEngine::MonoBehaviour)
    static constexpr float Drag = 100.0f;

    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other);
};

// Sends its game event when the player's piece enters.
class EventOnEnable final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EventOnEnable, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::String> eventName;

    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other);
};

class NamedActivator final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(NamedActivator, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> target;

    static constexpr const char* MissingTargetText = " has no target to activate.";

    // Activates the target, or warns when it is gone.
    void ActivateTarget();
};

// The event types of the hook's two fields: plain engine events without arguments.
class FirstHookEvent final : public Managed::OrvanEngine::Events::OrvanEvent {
    ZORBEL_CLASS(FirstHookEvent, Managed::OrvanEngine::Events::OrvanEvent)
};
class SecondHookEvent final : public Managed::OrvanEngine::Events::OrvanEvent {
    ZORBEL_CLASS(SecondHookEvent, Managed::OrvanEngine::Events::OrvanEvent)
};

class EngineEventHookA final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EngineEventHookA, Managed::OrvanEngine::MonoBehaviour)
    Ref<FirstHookEvent> firstEvent;
    Ref<SecondHookEvent> secondEvent;

    void RaiseFirst() { firstEvent->Invoke(); }
    void RaiseSecond() { secondEvent->Invoke(); }
};

// Sends its message to its own object, then activates its targets in order.
class EngineEventHookB final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EngineEventHookB, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::String> messageName;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::GameObject>>> targets;

    void Fire();
};

// Sets the text of the UI text on either of its two label objects.
class TwoComponentLookup final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TwoComponentLookup, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> firstLabel;
    Ref<Managed::OrvanEngine::GameObject> secondLabel;

    void SetFirstText(Ref<Managed::System::String> text);
    void SetSecondText(Ref<Managed::System::String> text);
};

// A marker component without behaviour.
class EmptyBehaviourJ final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EmptyBehaviourJ, Managed::OrvanEngine::MonoBehaviour)
};

void RegisterActivationHelpers(zorbel::ImageBuilder& b);

}  // namespace Game
