// The level mechanics' singletons on the game root and the statics other parts call.
#pragma once
#include <cstdint>

#include "Game/Framework/SingletonBehaviour.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Game {

class CameraController final : public SingletonBehaviour<CameraController> {
    ZORBEL_CLASS(CameraController, SingletonBehaviour<CameraController>)
    Ref<Managed::OrvanEngine::GameObject> followTarget;
    float zoom;
    float zoomUpperLimit;
    float viewSize;

    static constexpr const char* MoveEvent = "OnCameraMove";
    static constexpr const char* ResetEvent = "OnCameraReset";

    void ctor();
    // Through the hub: the move event with the position, the reset event without argument.
    static void SendMove(Managed::OrvanEngine::Vector3 position);
    static void SendReset();
    // 2 when the main camera's aspect is above 2, 1 above 1.7, else 0.
    static int32_t AspectClass();
    // Zoom back to 5, the upper limit to the view size plus 5; the view preparations come with the mechanics.
    void ResetViewA() { ApplyResetZoom(); }
    void ResetViewB() { ApplyResetZoom(); }

private:
    void ApplyResetZoom();
};

class ForceFieldPlayer final : public SingletonBehaviour<ForceFieldPlayer> {
    ZORBEL_CLASS(ForceFieldPlayer, SingletonBehaviour<ForceFieldPlayer>)
};

class LevelList final : public SingletonBehaviour<LevelList> {
    ZORBEL_CLASS(LevelList, SingletonBehaviour<LevelList>)
};

class MovingHazardManager final : public SingletonBehaviour<MovingHazardManager> {
    ZORBEL_CLASS(MovingHazardManager, SingletonBehaviour<MovingHazardManager>)
};

// Resource folder names the game loads from.
class ResourcePaths final : public Managed::System::Object {
    ZORBEL_CLASS(ResourcePaths, Managed::System::Object)
    static constexpr const char* SkinFolder = "Skins";
};

}  // namespace Game
