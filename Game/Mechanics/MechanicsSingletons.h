// The level mechanics' singletons on the game root and the statics other parts call.
#pragma once
#include <cstdint>

#include "Game/Framework/SingletonBehaviour.h"
#include "Game/Mechanics/CameraController.h"
#include "Game/Mechanics/ForceFieldPlayer.h"
#include "Game/Mechanics/MovingHazardManager.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Game {

class LevelList final : public SingletonBehaviour<LevelList> {
    ZORBEL_CLASS(LevelList, SingletonBehaviour<LevelList>)
};

// Resource folder names the game loads from.
class ResourcePaths final : public Managed::System::Object {
    ZORBEL_CLASS(ResourcePaths, Managed::System::Object)
    static constexpr const char* SkinFolder = "Skins";
    // Two folders and the prefabs in them.
    static constexpr const char* DecorationFolder = "Decorations/";
    static constexpr const char* EffectFolder = "Effects/";
    static constexpr const char* LabelPrefab = "Decorations/Label";
    static constexpr const char* SkinnedDecorationPrefab = "Decorations/SkinnedDecoration";
    static constexpr const char* SpriteDecorationPrefab = "Decorations/SpriteDecoration";
    static constexpr const char* PlainDecorationPrefab = "Decorations/PlainDecoration";
    static constexpr const char* ReplacementPrefab = "Effects/Replacement";
};

}  // namespace Game
