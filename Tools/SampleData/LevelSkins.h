#pragma once
// The level kinds' skins: one prefab per kind that is not 0, named after it, in the prefabs' file with a prefab loader
// of that kind on a child (the label prefab's resource map puts them under the skin folder); and the skin manager under
// the game root that loads and checks them.
#include <cstdint>

class GameObject;

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;

// The skin manager's object in the scene; in the prefabs' file, the skins' script asset, then the skins.
inline constexpr int64_t kLevelSkinsLocalID = 16000;
inline constexpr int64_t kLevelSkinPrefabAssetLocalID = 16000;
inline constexpr int64_t kLevelSkinPrefabLocalID = 16010;
inline constexpr int64_t kLevelSkinPrefabIDStep = 20;
// The kinds that have a skin, and their names.
struct LevelSkin
{
    int32_t kind;
    const char* name;
};
inline constexpr LevelSkin kLevelSkins[] = {{1, "Meadow"}, {2, "Stone"}, {3, "Frost"}};

bool AddLevelSkins(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root, SampleFileBuilder& prefabs);
}
