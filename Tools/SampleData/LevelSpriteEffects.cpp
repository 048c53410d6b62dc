/*
 * Gives the level's goal and piece their sprite effects, in three steps on different files. The
 * shaders are created with their data in the assets file and listed for preloading, then
 * registered by name in the global managers' script mapper, and the effect scripts are put on the
 * goal in the scene and on the piece in the prefabs' file. The first two steps share the local IDs
 * and the order of kLevelEffects, so a shader and its name meet only while both walk that list
 * alike.
 */
#include "Tools/SampleData/LevelSpriteEffects.h"

#include "Game/Effects/SpriteEffects13To24.h"
#include "Game/Effects/SpriteEffectNames.h"
#include "Game/Effects/SpriteEffects81To89.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/SampleData/EffectShaders.h"
#include "Tools/SampleData/LevelBoardObjects.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelFlowObjects.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleShaders.h"

namespace orvan::sample
{
namespace
{
constexpr const char* kLevelEffectAssetsFile = "globalgamemanagers.assets";
// An entry's position is its offset from kLevelEffectShaderLocalID: the piece's shader is at + 0
// and the goal's at + 1. A longer list must stay clear of kLevelEffectDefaultShaderLocalID.
constexpr int kLevelEffects[] = {kLevelPieceEffect, kLevelGoalEffect};

// An effect may be drawn with another effect's shader, so the number is first turned into the one
// its row is stored under. Null means that no row has it.
const EffectShaderRow* LevelEffectRow(int effect)
{
    const int drawnWith = EffectShaderRowEffect(effect);
    for (const EffectShaderRow& row : EffectShaderRows())
        if (row.effect == drawnWith)
            return &row;
    return nullptr;
}

GameObject* LevelEffectHost(SampleFileBuilder& file, int64_t localID)
{
    // Finds an object already made in the file by its local ID. The result is null when nothing is
    // there or when it is not a GameObject.
    return dynamic_cast<GameObject*>(InstanceIdToObject(file.InstanceIDOf(localID)));
}
}

bool AddLevelEffectShaders(SampleFileBuilder& assets, PreloadData& preload)
{
    for (size_t i = 0; i < std::size(kLevelEffects); ++i)
    {
        const EffectShaderRow* row = LevelEffectRow(kLevelEffects[i]);
        const int64_t localID = kLevelEffectShaderLocalID + static_cast<int64_t>(i);
        // The row is tested first, so an effect without one leaves no empty shader object behind.
        if (row == nullptr || assets.Create<Shader>(localID) == nullptr)
        {
            ErrorString("The level's effect shaders could not be made.");
            return false;
        }
        assets.SetWrittenData(localID, EffectShaderBytes(*row));
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    }
    // The effects' default material asks for the default sprite shader by name: the sample sprite shader, in an
    // object of its own since the mapper keeps one name per object.
    if (assets.Create<Shader>(kLevelEffectDefaultShaderLocalID) == nullptr)
        return false;
    assets.SetWrittenData(kLevelEffectDefaultShaderLocalID, SpriteShaderBytes());
    preload.GetAssets().push_back(assets.InstanceIDOf(kLevelEffectDefaultShaderLocalID));
    // The builder's own failure state is part of the result, beside the checks made on the way.
    return !assets.Failed();
}

void MapLevelEffectShaders(SampleFileBuilder& managers)
{
    // The mapper's local ID is its index plus one.
    auto* mapper = dynamic_cast<ScriptMapper*>(InstanceIdToObject(managers.InstanceIDOf(kScriptMapperIndex + 1)));
    if (mapper == nullptr)
    {
        ErrorString("The level's effect shaders need the ScriptMapper of the global managers.");
        return;
    }
    // The shaders live in another file than the mapper, so they are looked up by file name and
    // local ID. Each is registered under the name of the effect itself, not of the row it is drawn
    // with, so an effect that borrows a shader is still found by its own name.
    for (size_t i = 0; i < std::size(kLevelEffects); ++i)
        mapper->AddShader(managers.Session().Manager().GetInstanceIDFromPathAndFileID(
                              kLevelEffectAssetsFile, kLevelEffectShaderLocalID + static_cast<int64_t>(i)),
            EffectShaderAssetName(kLevelEffects[i]).c_str());
    mapper->AddShader(managers.Session().Manager().GetInstanceIDFromPathAndFileID(kLevelEffectAssetsFile, kLevelEffectDefaultShaderLocalID),
        Game::Effects::Names::kDefaultShader);
}

void AddLevelSpriteEffects(SampleFileBuilder& scene, LevelScripts& scripts, SampleFileBuilder& prefabs)
{
    // Both hosts must have been made before this call. They are checked together, so a missing one
    // leaves neither with an effect.
    GameObject* goal = LevelEffectHost(scene, kLevelGoalLocalID);
    GameObject* piece = LevelEffectHost(prefabs, kLevelPiecePrefabLocalID);
    if (goal == nullptr || piece == nullptr)
    {
        ErrorString("The level's sprite effects found no goal or piece to draw.");
        return;
    }
    // Last on each object, after the sprite renderer it takes over.
    scripts.Add(*goal, kLevelGoalEffectLocalID, Game::Effects::SpriteEffect023::StaticClass());
    // The piece is in the prefabs' file, so its script goes through a script set for that file and
    // not the scene's. The effect classes are named here while their shaders follow
    // kLevelGoalEffect and kLevelPieceEffect, so change a class and its constant together.
    LevelScripts prefabScripts(prefabs, kLevelPrefabEffectScriptsLocalID);
    prefabScripts.Add(*piece, kLevelPieceEffectLocalID, Game::Effects::SpriteEffect084::StaticClass());
}
}
