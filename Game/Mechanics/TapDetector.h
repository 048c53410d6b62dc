// The base of everything the player taps: one finger, or a mouse click, turned into tap, long-press and hold events
// on the object's own 2D collider, gated by the input gate. The hooks do nothing here; derived scripts give them
// meaning.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using zorbel::Ref;

class TapDetector : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TapDetector, Managed::OrvanEngine::MonoBehaviour)
    bool longPressEnabled;
    float holdDuration;
    Ref<Managed::System::String> holdEventName;
    bool cancelOnMove;   // set: the tap is cancelled once the touch moves beyond moveThreshold
    Ref<Managed::System::String> inputGateKey;
    bool holdFired;
    float pressTime;
    bool cancelled;
    Ref<Managed::OrvanEngine::Collider2D> tapCollider;
    bool colliderLookedUp;
    Managed::OrvanEngine::Vector3 pressPosition;

    // Screen pixels a touch may move before cancelOnMove cancels the tap.
    static inline float moveThreshold = 1.0f;

    // Hold after 1.0 s; the names empty; then the script-component constructor.
    void ctor();
    void Update();
    void HandleInput();
    bool IsInputActive();
    // Ended unless exactly one touch is down; then touch 0's phase.
    static Managed::OrvanEngine::TouchPhase GetPhase();
    // Touch 0's screen position with exactly one touch, else the mouse position.
    static Managed::OrvanEngine::Vector3 GetInputPosition();
    bool IsPointerOver();
    void CheckHold();
    bool CheckLongPress();
    void Trigger() { OnTrigger(); }

    virtual void OnTap() {}
    virtual void OnLongPress() {}
    virtual void OnTrigger() {}
};

}  // namespace Game
