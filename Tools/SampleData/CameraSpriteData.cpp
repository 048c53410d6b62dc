#include "Tools/SampleData/CameraSpriteData.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Transform/Transform.h"

namespace orvan::sample
{
void FillMainCamera(Camera& camera)
{
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(kMainCameraBackground[0], kMainCameraBackground[1], kMainCameraBackground[2], kMainCameraBackground[3]));
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(1.0f);
    camera.SetAllowHDR(false);
    camera.SetAllowMSAA(false);
    camera.SetOcclusionCulling(false);
}

DataFiles MakeCameraSpriteData(SampleDataSession& session)
{
    BootDataVariation variation;
    variation.spriteShaders = true;
    variation.sampleTextures = true;
    DataFiles files = MakeBootData(session, variation);
    if (files.empty())
        return {};
    SampleFileBuilder scene(session, "level0");
    GameObject* gameObject = scene.Create<GameObject>(kMainCameraGameObjectLocalID);
    Transform* transform = scene.Create<Transform>(kMainCameraTransformLocalID);
    Camera* camera = scene.Create<Camera>(kMainCameraLocalID);
    if (scene.Failed() || gameObject == nullptr || transform == nullptr || camera == nullptr)
        return {};
    gameObject->SetName("Main Camera");
    gameObject->SetTag(kMainCameraTag);
    gameObject->SetIsActiveInternal(true);
    transform->SetSerializedLocalValues(Vector3f(0.0f, 0.0f, -10.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    gameObject->InsertTransformFirst(*transform);
    gameObject->AppendComponentNoAwake(*camera);
    FillMainCamera(*camera);
    files["level0"] = scene.Write();
    return files;
}
}
