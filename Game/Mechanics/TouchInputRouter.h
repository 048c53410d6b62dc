// The screen-level touch handler: while active, a single tap on its collider, holding R or 20 s without touches
// dismisses it; a finger resting over a second sends the hold event with its position.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Game {

class TouchInputRouter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TouchInputRouter, Managed::OrvanEngine::MonoBehaviour)
    float idleTime;
    bool active;
    float holdTime;
    bool holdFired;

    static inline float idleTimeout = 20.0f;
    static inline float holdThreshold = 1.0f;
    static constexpr int32_t DismissKey = 114;   // R
    static constexpr const char* HoldEvent = "OnScreenHold";

    void Update();
    void CheckTap();
    void AccumulateHold();
    void CheckHoldEvent();
    void UpdateIdle();
    bool IsOverSelf(Managed::OrvanEngine::Vector2 screen);
    void Dismiss();

    void OnRouterOff() { active = false; }
    void OnLevelShown() { active = false; }
    void OnMenuShown() { active = false; }
    void OnPanelShown() { active = false; }
    void OnLevelFinished() { active = false; }
    void OnEditorEntered() { active = false; }
    void OnRouterOn() { idleTime = 0.0f, active = true; }
    void OnIntroShown() { idleTime = 0.0f, active = true; }
    void OnMapShown() { idleTime = 0.0f, active = true; }
    void OnRouterReset() { active = false, holdTime = 0.0f; }
};

void RegisterTouchInputRouter(zorbel::ImageBuilder& b);

}  // namespace Game
