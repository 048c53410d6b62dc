/*
 * Builds one prefab per entry of kLevelSkins in the prefabs' file, then puts the skin manager on
 * an object under the game root in the scene file. Each prefab is a root with one child whose
 * loader holds the skin's kind and points back at the child's own transform. The first failure
 * stops further building and is logged once, with whatever was already made left in the files.
 */
#include "Tools/SampleData/LevelSkins.h"

#include "Game/Framework/Skins.h"
#include "Game/Mechanics/PrefabLoader.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelBoardObjects.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
// Each skin: its object at the skin's ID, its loader's child at + 10 with the loader at + 12.
constexpr int64_t kSkinLoaderOffset = 10;

// The skin's root: named after its kind, with the loader of that kind on a child, its object reference the child's
// transform.
bool AddSkinPrefab(SampleFileBuilder& prefabs, LevelScripts& scripts, int64_t localID, const LevelSkin& skin)
{
    GameObject* root = MakeLevelObject(prefabs, localID, skin.name, kUntagged, nullptr);
    GameObject* child = root != nullptr ? MakeLevelObject(prefabs, localID + kSkinLoaderOffset, "Loader", kUntagged, root) : nullptr;
    if (child == nullptr)
        return false;
    // A failed Add and a script of another class both end as null here, so one check covers both.
    auto* loader = dynamic_cast<Game::PrefabLoader*>(static_cast<Managed::System::Object*>(
        scripts.Add(*child, localID + kSkinLoaderOffset + 2, Game::PrefabLoader::StaticClass())));
    if (loader == nullptr)
        return false;
    loader->loaderValue = skin.kind;
    loader->rootPart = zorbel::As<Managed::OrvanEngine::Component>(zorbel::Ref<Managed::System::Object>(
        static_cast<Managed::System::Object*>(WrapperForObject(child->GetTransformPtr()))));
    return !zorbel::IsNull(loader->rootPart);
}
}

bool AddLevelSkins(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root, SampleFileBuilder& prefabs)
{
    // The prefabs' file gets a script set of its own, apart from the scene's. Both files use 16000
    // as a local ID, which is no clash because local IDs count per file.
    LevelScripts skinScripts(prefabs, kLevelSkinPrefabAssetLocalID);
    int64_t localID = kLevelSkinPrefabLocalID;
    bool made = true;
    for (const LevelSkin& skin : kLevelSkins)
    {
        made = made && AddSkinPrefab(prefabs, skinScripts, localID, skin);
        // With a step of 20 the roots are 16010, 16030 and 16050, and the first skin's loader is
        // 16010 + 12 = 16022, short of the next root. An offset of 20 or more inside a skin would
        // run into its neighbour.
        localID += kLevelSkinPrefabIDStep;
    }
    GameObject* holder = made ? MakeLevelObject(file, kLevelSkinsLocalID, "Skins", kUntagged, &root) : nullptr;
    made = holder != nullptr && scripts.Add(*holder, kLevelSkinsLocalID + 2, Game::SkinManager::StaticClass());
    if (!made)
        ErrorString("The level's skins could not be made");
    return made;
}
}
