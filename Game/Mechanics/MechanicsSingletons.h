// The level mechanics' singletons on the game root and the statics other parts call.
#pragma once
#include <cstdint>

#include "Game/Framework/SingletonBehaviour.h"
#include "Game/Mechanics/CameraController.h"
#include "Game/Mechanics/ForceFieldPlayer.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Game {

class LevelList final : public SingletonBehaviour<LevelList> {
    ZORBEL_CLASS(LevelList, SingletonBehaviour<LevelList>)
};

// The moving hazards' pace: one of three stored values is current, as the intro, the map and the title choose.
class MovingHazardManager final : public SingletonBehaviour<MovingHazardManager> {
    ZORBEL_CLASS(MovingHazardManager, SingletonBehaviour<MovingHazardManager>)
    float normalValue;
    float overlayValue;
    float resetValue;
    float currentValue;
    // The timer: the last reset's time and the time it counts from; its state restarts from TimerStartState.
    float lastTime;
    float startTime;
    int32_t timerState;
    static constexpr int32_t TimerStartState = 0;

    void SelectNormal() { currentValue = normalValue; }
    void SelectOverlay() { currentValue = overlayValue; }
    void SelectReset() { currentValue = resetValue; }
    void ResetTimer() {
        startTime = lastTime;
        timerState = TimerStartState;
    }
};

// Resource folder names the game loads from.
class ResourcePaths final : public Managed::System::Object {
    ZORBEL_CLASS(ResourcePaths, Managed::System::Object)
    static constexpr const char* SkinFolder = "Skins";
};

}  // namespace Game
