/*
 * Assembles the boot data of a stage that shows several groups of particle systems under one
 * orthographic camera. Two callbacks are handed to the boot data builder: one adds the shaders and
 * materials to the global assets, the other fills the first scene once scripting is up. The bands
 * are independent calls on the same scene file, so their local IDs must not overlap.
 */
#include "Tools/SampleData/ParticleKernelsData.h"

#include <optional>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/ParticleLightsBand.h"
#include "Tools/SampleData/ParticleTrailsBand.h"
#include "Tools/SampleData/ParticleColourSheetBand.h"
#include "Tools/SampleData/ParticleForceFieldBand.h"

namespace orvan::sample
{
namespace
{
void FillParticleKernelsScene(SampleFileBuilder& file)
{
    GameObject* camera = MakeLevelObject(file, kParticleKernelsCameraLocalID, "Main Camera", kMainCameraTag, nullptr);
    if (camera == nullptr)
        return;
    camera->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
    if (Camera* view = file.Create<Camera>(kParticleKernelsCameraLocalID + 2))
    {
        FillMainCamera(*view);
        // Set after the shared camera defaults so that this size is the one kept: a half-height of
        // 5 shows y from -5 to 5.
        view->SetOrthographicSize(kParticleKernelsHalfHeight);
        camera->AppendComponentNoAwake(*view);
    }
    AddParticleLightsBand(file);
    AddParticleTrailsBand(file);
    AddParticleColourSheetBand(file);
    AddParticleForceFieldBand(file);
}
}

DataFiles MakeParticleKernelsData(SampleDataSession& session)
{
    BootDataVariation variation;
    variation.spriteShaders = true;
    // Each band's shaders and materials go into the global assets with a preload entry.
    variation.addAssets = [](SampleFileBuilder& assets, PreloadData& preload) {
        // A failure in the first call skips the second and is passed on as false.
        return AddParticleTrailsAssets(assets, preload) && AddParticleLightsBandAssets(assets, preload);
    };
    // Declared outside the callback, which captures it by reference, so that scripting stays up
    // until MakeBootData has returned.
    std::optional<LevelScripting> scripting;
    variation.fillFirstScene = [&scripting](SampleFileBuilder& file) {
        // Made after the global managers' file, whose own stored scripting manager would take its place.
        scripting.emplace();
        if (scripting->Ready())
            FillParticleKernelsScene(file);
        else
            ErrorString("The particle-kernels stage's scripts need the managed runtime, which did not start.");
    };
    return MakeBootData(session, variation);
}
}
