/*
 * Builds the boot files, then replaces their level0 with a scene of one orthographic camera, one
 * sprite, a render texture and the render and lightmap settings. The sprite's image lies in
 * another of the boot files and is reached by file name and local ID. The caller's functions hook
 * in at fixed points: adjust before the boot files are made, addObjects once the camera and sprite
 * exist, fillLightmaps just before the scene is written. A step that fails on the way gives an
 * empty result, not a partial set of files.
 */
#include "Tools/SampleData/CameraSpriteData.h"

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleRenderTexture.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
}

// Sets fields only; the caller creates the camera and attaches it. The orthographic size of 1
// makes the view run from y -1 to y 1, and the pixel rectangles of the effect cells are computed
// from that height.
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

namespace
{
// The sprite's renderer: the renderer fields of the sample sprite with the sample material, and
// the sprite drawn simply at its own size, white, unflipped, outside any mask.
bool AddSampleSprite(SampleFileBuilder& scene)
{
    GameObject* gameObject = scene.Create<GameObject>(kSpriteGameObjectLocalID);
    Transform* transform = scene.Create<Transform>(kSpriteTransformLocalID);
    SpriteRenderer* renderer = scene.Create<SpriteRenderer>(kSpriteRendererLocalID);
    if (scene.Failed() || gameObject == nullptr || transform == nullptr || renderer == nullptr)
        return false;
    gameObject->SetName("Sprite");
    gameObject->SetIsActiveInternal(true);
    transform->SetSerializedLocalValues(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    // The transform goes in ahead of the renderer, which the fill below appends behind it.
    gameObject->InsertTransformFirst(*transform);
    FillSampleSpriteRenderer(scene, *gameObject, *renderer);
    return true;
}
}

void FillSampleSpriteRenderer(SampleFileBuilder& scene, GameObject& gameObject, SpriteRenderer& renderer)
{
    // The reset has to come first, since it would undo fields set before it.
    renderer.Reset();
    FillSampleSpriteRendererFields(renderer, SampleSpriteMaterialInstanceID(scene));
    // The sprite is stored in the global assets file, not in this scene, so the reference is built
    // from that file's name and the sprite's local ID.
    renderer.SetSprite(scene.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kSpriteLocalID));
    renderer.SetSize(Vector2f(1.0f, 1.0f));
    gameObject.AppendComponentNoAwake(renderer);
}

DataFiles MakeCameraSpriteData(SampleDataSession& session, const std::function<bool(SampleFileBuilder&)>& addObjects, bool uiShaders,
    const std::function<void(BootDataVariation&)>& adjust, const std::function<void(LightmapSettings&)>& fillLightmaps)
{
    BootDataVariation variation;
    variation.spriteShaders = true;
    variation.uiShaders = uiShaders;
    variation.sampleTextures = true;
    // Called after the stage's own choices are set, so it can override them as well as add to
    // them.
    if (adjust)
        adjust(variation);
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
    // addObjects runs only when the sprite was added, and a missing one counts as success. Local
    // IDs 7 to 9 are taken after it, so its objects must keep clear of those as well as of 1 to 6.
    if (!AddSampleSprite(scene) || (addObjects && !addObjects(scene)))
        return {};
    RenderTexture* target = scene.Create<RenderTexture>(kCameraTargetTextureLocalID);
    if (target == nullptr)
        return {};
    FillSampleRenderTexture(*target);
    RenderSettings* environment = scene.Create<RenderSettings>(kRenderSettingsLocalID);
    LightmapSettings* lightmaps = scene.Create<LightmapSettings>(kLightmapSettingsLocalID);
    if (scene.Failed() || environment == nullptr || lightmaps == nullptr)
        return {};
    environment->m_Fog = false;
    environment->m_SkyboxMaterial = 0;
    // Read from the variation after adjust has run, so the scene and the boot data agree on
    // realtime lightmaps.
    lightmaps->m_GISettings.m_EnableRealtimeLightmaps = variation.realtimeLightmaps;
    if (fillLightmaps)
        fillLightmaps(*lightmaps);
    files["level0"] = scene.Write();
    return files;
}
}
