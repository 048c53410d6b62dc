#include "Tools/SampleData/Physics3DStageData.h"

#include <optional>

#include "Game/Stages/FrameSceneLoader.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
// Below every component of the first scene.
constexpr int64_t kLoaderScriptAssetLocalID = 51;

void FillManagers(SampleFileBuilder& managers)
{
    if (PhysicsManager* settings = managers.Create<PhysicsManager>(kPhysicsManagerIndex + 1))
        FillPhysics3DStageSettings(*settings);
    auto* build = dynamic_cast<BuildSettings*>(InstanceIdToObject(managers.InstanceIDOf(kBuildSettingsIndex + 1)));
    if (build == nullptr)
        return;
    SceneList scenes = build->GetScenes();
    scenes.push_back(core::string(kPhysics3DStageSecondScenePath));
    build->SetScenes(scenes);
}

bool AddLoader(SampleFileBuilder& scene)
{
    GameObject* gameObject = MakeLevelObject(scene, kPhysics3DLoaderLocalID, "SceneLoader", kUntagged, nullptr);
    if (gameObject == nullptr)
        return false;
    LevelScripts scripts(scene, kLoaderScriptAssetLocalID);
    ScriptingObjectRef instance = scripts.Add(*gameObject, kPhysics3DLoaderLocalID + 2, Game::FrameSceneLoader::StaticClass());
    auto* loader = dynamic_cast<Game::FrameSceneLoader*>(static_cast<Managed::System::Object*>(instance));
    if (loader == nullptr)
        return false;
    loader->loadFrame = kPhysics3DStageLoadFrame;
    loader->sceneIndex = kPhysics3DStageSecondScene;
    return true;
}
}

void FillPhysics3DStageSettings(PhysicsManager& settings)
{
    settings.SetGravity(Vector3f(0.0f, kPhysics3DStageGravityY, 0.0f));
    settings.SetBounceThreshold(kPhysics3DStageBounceThreshold);
    settings.SetBroadphaseType(kPhysics3DStageBroadphase);
    settings.SetWorldSubdivisions(kPhysics3DStageSubdivisions);
}

DataFiles MakePhysics3DStageData(SampleDataSession& session)
{
    // The loader is stored with its fields, which only the managed runtime knows; it starts after the global
    // managers' file and lasts until the scene is written.
    std::optional<LevelScripting> scripting;
    DataFiles files = MakeCameraSpriteData(session, [&scripting](SampleFileBuilder& scene) {
        scripting.emplace();
        if (!scripting->Ready())
        {
            ErrorString("The physics3d stage's scene loader needs the managed runtime, which did not start.");
            return false;
        }
        return AddLoader(scene);
    }, false, [](BootDataVariation& variation) { variation.fillManagers = FillManagers; });
    scripting.reset();
    if (files.empty())
        return files;
    SampleFileBuilder second(session, "level1");
    FillFirstScene(second);
    if (second.Failed())
        return {};
    files["level1"] = second.Write();
    return files;
}
}
