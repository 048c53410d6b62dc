// The level mechanics' singletons on the game root and the statics other parts call.
#pragma once
#include <cstddef>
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

// A resource folder and a name in it, joined when the program is built.
template<size_t FolderSize, size_t NameSize>
struct JoinedResourcePath {
    char text[FolderSize + NameSize - 1];
    constexpr operator const char*() const { return text; }
};

template<size_t FolderSize, size_t NameSize>
constexpr JoinedResourcePath<FolderSize, NameSize> JoinResourcePath(const char (&folder)[FolderSize], const char (&name)[NameSize]) {
    JoinedResourcePath<FolderSize, NameSize> joined{};
    for (size_t i = 0; i + 1 < FolderSize; ++i) joined.text[i] = folder[i];
    for (size_t i = 0; i < NameSize; ++i) joined.text[FolderSize - 1 + i] = name[i];
    return joined;
}

// The resource names the game loads from: three base paths, the prefabs of the first two folders, and two more.
class ResourcePaths final : public Managed::System::Object {
    ZORBEL_CLASS(ResourcePaths, Managed::System::Object)
    static constexpr char BasePathA[] = "Decorations/";
    static constexpr char BasePathB[] = "Effects/";
    // The folder of the level kinds' skins.
    static constexpr char BasePathC[] = "Skins";
    static constexpr auto LabelPrefab = JoinResourcePath(BasePathA, "Label");
    static constexpr auto SkinnedDecorationPrefab = JoinResourcePath(BasePathA, "SkinnedDecoration");
    static constexpr auto SpriteDecorationPrefab = JoinResourcePath(BasePathA, "SpriteDecoration");
    static constexpr auto ReplacementPrefab = JoinResourcePath(BasePathB, "Replacement");
    static constexpr const char* PlainDecorationPrefab = "Decorations/PlainDecoration";
    // Kept with the others; nothing loads it.
    static constexpr const char* UnusedPath = "Unused";
};

}  // namespace Game
