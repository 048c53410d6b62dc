// The tap detector's own derived scripts: a scale pulse on tap, a message on long press, and a one-time show.
#pragma once
#include "Game/Mechanics/TapDetector.h"
#include "Managed/Engine/AudioModule/AudioComponents.h"

namespace Game {

// A tap plays the tap sound when there is one and moves the scale one frame toward the pulse scale, then eases it
// back to the scale it had at start.
class ScalePulse final : public TapDetector {
    ZORBEL_CLASS(ScalePulse, TapDetector)
    Ref<Managed::OrvanEngine::AudioSource> tapSound;
    float pulseScale;
    float pulseSpeed;
    Ref<Managed::System::String> tapEventName;
    bool interactive;
    bool pulsing;
    Managed::OrvanEngine::Vector3 pulseTarget;
    Managed::OrvanEngine::Vector3 restScale;

    void ctor();
    void Start();
    void LateUpdate();
    void OnTap() override;
    void OnLongPress() override {}
    void OnTrigger() override { interactive = false; }
};

class LongPressMessenger final : public TapDetector {
    ZORBEL_CLASS(LongPressMessenger, TapDetector)
    Ref<Managed::System::String> messageName;

    void ctor();
    void OnTap() override {}
    void OnLongPress() override;
    void OnTrigger() override {}
};

class TouchInputDispatcher final : public TapDetector {
    ZORBEL_CLASS(TouchInputDispatcher, TapDetector)
    bool shown;

    static constexpr const char* ShownMessage = "OnDispatcherShown";

    // Once: places the object, activates it and tells it so.
    void ShowAt(Managed::OrvanEngine::Vector3 position);
};

void RegisterTapScripts(zorbel::ImageBuilder& b);

}  // namespace Game
