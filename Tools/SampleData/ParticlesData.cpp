#include "Tools/SampleData/ParticlesData.h"

#include <optional>

#include "Game/Mechanics/LevelEventLogger.h"
#include "Game/Mechanics/ParticleApiLogger.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
ParticleSystem* AddParticleSystem(SampleFileBuilder& file, int64_t localID, const char* name, float x)
{
    GameObject* gameObject = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    ParticleSystem* system = gameObject != nullptr ? file.Create<ParticleSystem>(localID + 2) : nullptr;
    if (system == nullptr)
        return nullptr;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
    system->Reset();
    gameObject->AppendComponentNoAwake(*system);
    return system;
}

void FillParticlesScene(SampleFileBuilder& file)
{
    GameObject* camera = MakeLevelObject(file, kParticlesCameraLocalID, "Main Camera", kMainCameraTag, nullptr);
    if (camera == nullptr)
        return;
    camera->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
    if (Camera* view = file.Create<Camera>(kParticlesCameraLocalID + 2))
    {
        FillMainCamera(*view);
        view->SetOrthographicSize(5.0f);
        camera->AppendComponentNoAwake(*view);
    }
    LevelScripts scripts(file);
    if (ParticleSystem* looping = AddParticleSystem(file, kLoopingParticlesLocalID, "LoopingParticles", -2.0f))
    {
        looping->readOnlyState->autoRandomSeed = false;
        looping->readOnlyState->randomSeed = kLoopingParticlesSeed;
    }
    if (ParticleSystem* oneShot = AddParticleSystem(file, kOneShotParticlesLocalID, "OneShotParticles", 2.0f))
    {
        oneShot->readOnlyState->looping = false;
        oneShot->readOnlyState->lengthInSec = 1.0f;
        oneShot->readOnlyState->stopAction = kNotifyOnStop;
        scripts.Add(oneShot->GetGameObject(), kOneShotParticlesLocalID + 3, Game::LevelEventLogger::StaticClass());
    }
    // Shape module off: particles leave the origin along the emitter's z, turned onto the screen's x.
    if (ParticleSystem* stream = AddParticleSystem(file, kStreamParticlesLocalID, "StreamParticles", 0.0f))
    {
        Transform* transform = stream->GetGameObject().GetTransformPtr<Transform>();
        transform->SetLocalPosition(Vector3f(kStreamParticlesOrigin[0], kStreamParticlesOrigin[1], 0.0f));
        transform->SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 1.57079632679f, 0.0f), RotationOrder::ZXY));
        stream->readOnlyState->autoRandomSeed = false;
        stream->readOnlyState->randomSeed = kLoopingParticlesSeed;
        InitialModule& initial = stream->modules->initial;
        MinMaxCurveReset(initial.startSpeed, kMinMaxStateConstant, kStreamParticlesSpeed);
        initial.startColor.maxColor = kStreamParticlesColor;
    }
    if (ParticleSystem* prewarmed = AddParticleSystem(file, kPrewarmedParticlesLocalID, "PrewarmedParticles", 0.0f))
    {
        prewarmed->readOnlyState->prewarm = true;
        prewarmed->readOnlyState->autoRandomSeed = false;
        prewarmed->readOnlyState->randomSeed = kPrewarmedParticlesSeed;
        scripts.Add(prewarmed->GetGameObject(), kPrewarmedParticlesLocalID + 3, Game::ParticleApiLogger::StaticClass());
    }
}
}

DataFiles MakeParticlesData(SampleDataSession& session)
{
    BootDataVariation variation;
    std::optional<LevelScripting> scripting;
    variation.fillFirstScene = [&scripting](SampleFileBuilder& file) {
        // Made after the global managers' file, whose own stored scripting manager would take its place.
        scripting.emplace();
        if (scripting->Ready())
            FillParticlesScene(file);
        else
            ErrorString("The particles stage's logger needs the managed runtime, which did not start.");
    };
    return MakeBootData(session, variation);
}
}
