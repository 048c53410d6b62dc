/*
 * Builds a small scene as engine objects and returns it as the bytes of a "level0" file. The
 * camera comes first under its fixed local IDs; then each renderer, probe and light entry gets a
 * game object, a transform and one component under the next three IDs. Every group is checked
 * before it is used, and a failure returns an empty vector at once, so a partly built scene is
 * never written.
 */
#include "Tools/SampleData/SampleCullingScene.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleRendererFields.h"

namespace orvan::sample
{
std::vector<uint8_t> MakeCullingScene(SampleDataSession& session, const TypeDescriptor* rendererType,
    const std::vector<CullingSceneRenderer>& renderers, uint32_t maskedLayer, const std::vector<Vector3f>& reflectionProbes, const std::vector<CullingSceneLight>& lights)
{
    // All objects are made through this builder, which ties them to the file and the local ID they
    // are stored under.
    SampleFileBuilder scene(session, "level0");
    GameObject* cameraObject = scene.Create<GameObject>(kMainCameraGameObjectLocalID);
    Transform* cameraTransform = scene.Create<Transform>(kMainCameraTransformLocalID);
    Camera* camera = scene.Create<Camera>(kMainCameraLocalID);
    if (scene.Failed() || cameraObject == nullptr || cameraTransform == nullptr || camera == nullptr)
        return {};
    cameraObject->SetName("Main Camera");
    cameraObject->SetIsActiveInternal(true);
    cameraTransform->SetSerializedLocalValues(Vector3f(0.0f, 0.0f, -10.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    cameraObject->InsertTransformFirst(*cameraTransform);
    cameraObject->AppendComponentNoAwake(*camera);
    FillMainCamera(*camera);
    // Set after FillMainCamera so that this mask is the one that stays. Layer 5 gives ~0x20, or
    // 0xFFFFFFDF: every bit but that one. The layer must be below 32, as a wider shift is
    // undefined.
    camera->SetCullingMask(~(1u << maskedLayer));

    // One counter runs through all three loops, so IDs depend on how many entries come before.
    // With two renderers, the first probe's game object, transform and probe get
    // kMainCameraLocalID + 7, + 8 and + 9.
    int64_t localID = kMainCameraLocalID + 1;
    for (const CullingSceneRenderer& entry : renderers)
    {
        GameObject* go = scene.Create<GameObject>(localID++);
        Transform* transform = scene.Create<Transform>(localID++);
        // The class is known only at run time. The cast gives null for an object that is no
        // Renderer, and the check below then gives up on the whole scene.
        Renderer* renderer = dynamic_object_cast<Renderer>(scene.Create(rendererType, localID++));
        if (scene.Failed() || go == nullptr || transform == nullptr || renderer == nullptr)
            return {};
        go->SetName("Renderer");
        go->SetLayer(entry.layer);
        go->SetIsActiveInternal(true);
        transform->SetSerializedLocalValues(entry.position, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
        go->InsertTransformFirst(*transform);
        // The sprite fields are filled in whatever renderer class was asked for, with the same
        // index 0 for each entry.
        FillSampleSpriteRendererFields(*renderer, 0);
        go->AppendComponentNoAwake(*renderer);
    }
    for (const Vector3f& position : reflectionProbes)
    {
        GameObject* go = scene.Create<GameObject>(localID++);
        Transform* transform = scene.Create<Transform>(localID++);
        ReflectionProbe* probe = scene.Create<ReflectionProbe>(localID++);
        if (scene.Failed() || go == nullptr || transform == nullptr || probe == nullptr)
            return {};
        go->SetName("Reflection Probe");
        go->SetIsActiveInternal(true);
        transform->SetSerializedLocalValues(position, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
        go->InsertTransformFirst(*transform);
        go->AppendComponentNoAwake(*probe);
    }
    for (const CullingSceneLight& entry : lights)
    {
        GameObject* go = scene.Create<GameObject>(localID++);
        Transform* transform = scene.Create<Transform>(localID++);
        Light* light = scene.Create<Light>(localID++);
        if (scene.Failed() || go == nullptr || transform == nullptr || light == nullptr)
            return {};
        go->SetName("Light");
        go->SetIsActiveInternal(true);
        transform->SetSerializedLocalValues(entry.position, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
        go->InsertTransformFirst(*transform);
        light->SetType(entry.type);
        light->SetRange(entry.range);
        go->AppendComponentNoAwake(*light);
    }
    return scene.Write();
}
}
