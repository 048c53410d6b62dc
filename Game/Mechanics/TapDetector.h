// The base of everything the player taps: its constructor rule, the tap and long-press slots (in that order) and
// the flag that cancels a tap when the touch moves too far. Reading touches comes with the level mechanics.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

class TapDetector : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TapDetector, Managed::OrvanEngine::MonoBehaviour)
    float longPressTime;
    bool longPressEnabled;
    bool cancelOnMove;   // set: the tap is cancelled once the touch moves beyond the fixed distance
    Ref<Managed::System::String> tapName;
    Ref<Managed::System::String> pressName;

    // Long press after 1.0 s; both texts empty; then the script-component constructor.
    void ctor();
    virtual void OnTapped() {}
    virtual void OnLongPressed() {}
    // Delivers one tap as a touch would, for tests and scripted play.
    void SimulateTap() { OnTapped(); }
    void SimulateLongPress() {
        if (longPressEnabled) OnLongPressed();
    }
};

}  // namespace Game
