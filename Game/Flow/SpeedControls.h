// Play speed through the engine's time scale only: fixed speed buttons, a slow zone and a one-time pause in the
// first variant, and the frame-rate setup.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using Managed::OrvanEngine::Component;
using Managed::OrvanEngine::MonoBehaviour;
using Managed::System::String;
using zorbel::Ref;

// Whether the other collider belongs to the player piece (kind 5); a null collider raises.
bool IsPlayerCollider(Ref<Component> other);

class TimeScaleButtons final : public MonoBehaviour {
    ZORBEL_CLASS(TimeScaleButtons, MonoBehaviour)
    void SetSpeed1();
    void SetSpeed2();
    void SetSpeed4();
    void SetSpeed6();
};

class TimeScaleSwitch final : public MonoBehaviour {
    ZORBEL_CLASS(TimeScaleSwitch, MonoBehaviour)
    float insideScale;
    float outsideScale;
    bool playerOnly;
    bool inside;

    void ctor();
    bool Applies(Ref<Component> other);
    // The zone's enter and leave, each with the other collider.
    void ContactBegan(Ref<Component> other);
    void ContactEnded(Ref<Component> other);
    // The engine's 2D trigger messages, with the other collider.
    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other) { ContactBegan(other); }
    void OnTriggerExit2D(Ref<Managed::OrvanEngine::Collider2D> other) { ContactEnded(other); }
};

class TimeScaleTrigger : public MonoBehaviour {
    ZORBEL_CLASS(TimeScaleTrigger, MonoBehaviour)
    Ref<String> message;
    int32_t fontSize;
    bool playerOnly;
    bool fired;
    float savedScale;

    // The shader float the time-scale trigger names; the key-driven torque tints its renderer through it.
    static constexpr const char* TintPropertyName = "_TimeScaleTint";

    void ctor();
    // Pauses once: keeps the scale in force, sets 0 and shows the message.
    void ContactBegan(Ref<Component> other);
    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other) { ContactBegan(other); }
    void Resume();
};

class FrameRateSetup final : public MonoBehaviour {
    ZORBEL_CLASS(FrameRateSetup, MonoBehaviour)
    void Start();
};

}  // namespace Game
