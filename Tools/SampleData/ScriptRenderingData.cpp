/*
 * Builds the script-rendering stage by varying the boot data through three callbacks. One adds the
 * compute shader to the global assets and the preload list, one registers it with the resource
 * manager under its path, and one fills the first scene with a camera carrying the probe script.
 * The shader's local ID ties the first two together. Errors in the scene and resource callbacks
 * are logged and do not change what MakeScriptRenderingData returns.
 */
#include "Tools/SampleData/ScriptRenderingData.h"

#include <optional>

#include "Game/Stages/ScriptRenderingProbe.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleSpriteAssets.h"
#include "Tools/SampleData/ScriptRenderingCompute.h"

namespace orvan::sample
{
namespace
{
void FillScriptRenderingScene(SampleFileBuilder& file)
{
    GameObject* object = MakeLevelObject(file, kScriptRenderingCameraLocalID, "Main Camera", kMainCameraTag, nullptr);
    // The camera and the script take IDs at fixed offsets from the object's, +2 and +3, so other
    // objects in this scene must keep clear of that range.
    Camera* camera = object != nullptr ? file.Create<Camera>(kScriptRenderingCameraLocalID + 2) : nullptr;
    if (camera == nullptr)
        return;
    // Moves the camera back along z, so that content at z = 0 lies 10 units from it.
    object->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
    FillMainCamera(*camera);
    object->AppendComponentNoAwake(*camera);
    LevelScripts scripts(file);
    if (scripts.Add(*object, kScriptRenderingCameraLocalID + 3, Game::ScriptRenderingProbe::StaticClass()) == nullptr)
        ErrorString("The script-rendering stage's script could not be made.");
}

bool AddScriptRenderingCompute(SampleFileBuilder& assets, PreloadData& preload)
{
    ComputeShader* shader = assets.Create<ComputeShader>(kScriptRenderingComputeLocalID);
    if (shader == nullptr)
        return false;
    FillScriptRenderingCompute(*shader);
    preload.GetAssets().push_back(assets.InstanceIDOf(kScriptRenderingComputeLocalID));
    return true;
}

void AddScriptRenderingComputeResource(SampleFileBuilder& managers)
{
    // The manager's local ID is its index plus one. The cast also covers a lookup that finds
    // nothing, since dynamic_cast of a null pointer gives null.
    auto* resources = dynamic_cast<ResourceManager*>(InstanceIdToObject(managers.InstanceIDOf(kResourceManagerIndex + 1)));
    if (resources == nullptr)
    {
        ErrorString("The script-rendering stage needs the resource manager of the global managers.");
        return;
    }
    // The shader lives in the global assets file, not in the managers file being filled here, so
    // its instance ID is looked up by file name and local ID instead of through this builder.
    TestPathPersistentManager& ids = managers.Session().Manager();
    resources->AddResource(core::string(kScriptRenderingComputePath),
        ids.GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kScriptRenderingComputeLocalID));
}
}

DataFiles MakeScriptRenderingData(SampleDataSession& session)
{
    BootDataVariation variation;
    variation.spriteShaders = true;
    variation.addAssets = &AddScriptRenderingCompute;
    variation.fillManagers = &AddScriptRenderingComputeResource;
    // Declared outside the callback and captured by reference, so that the scripting started while
    // the first scene is filled stays alive until MakeBootData has returned. Held inside the
    // callback, it would end as soon as the scene was filled.
    std::optional<LevelScripting> scripting;
    variation.fillFirstScene = [&scripting](SampleFileBuilder& file) {
        // Made after the global managers' file, whose own stored scripting manager would take its place.
        scripting.emplace();
        // Without a ready runtime the callback adds nothing to the scene, neither camera nor
        // script.
        if (scripting->Ready())
            FillScriptRenderingScene(file);
        else
            ErrorString("The script-rendering stage's script needs the managed runtime, which did not start.");
    };
    return MakeBootData(session, variation);
}
}
