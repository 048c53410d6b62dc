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

class MovingHazardManager final : public SingletonBehaviour<MovingHazardManager> {
    ZORBEL_CLASS(MovingHazardManager, SingletonBehaviour<MovingHazardManager>)
};

// Resource folder names the game loads from.
class ResourcePaths final : public Managed::System::Object {
    ZORBEL_CLASS(ResourcePaths, Managed::System::Object)
    static constexpr const char* SkinFolder = "Skins";
};

}  // namespace Game
