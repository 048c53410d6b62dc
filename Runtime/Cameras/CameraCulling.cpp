/*
 * Finds what a camera sees and stores it in a CullResults record: parameters, visible renderers,
 * lights and reflection probes. The player loop's callback and script renders each build their
 * options and end in CullCamera, which runs the pre-cull callbacks, computes the parameters,
 * schedules the renderer jobs, culls lights and probes and waits for the jobs before it reports
 * the result. The adapter lets the parameter calculation read a camera through its own interface.
 * The optional hooks are shared by all cameras, and the loop callbacks work once the install
 * function at the end has run.
 */
#include "Runtime/Cameras/CameraCulling.h"

#include <algorithm>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraCullingParameters.h"
#include "Runtime/Cameras/CameraCullingScenes.h"
#include "Runtime/Cameras/CullingGroup.h"
#include "Runtime/Cameras/LightProbeProxyVolumeSelection.h"
#include "Runtime/Cameras/CameraLODSelection.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/LightCulling.h"
#include "Runtime/Cameras/ReflectionProbeAnchorManager.h"
#include "Runtime/Cameras/ReflectionProbeCameraCulling.h"
#include "Runtime/Cameras/RendererCullingJobs.h"
#include "Runtime/Cameras/RuntimeReflectionSystem.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Hooks filled in from outside through GetCameraCullingServices. Each may be null: without
// getOcclusionSystem culling runs without occlusion, and without invokeManagedPreCull only the
// components get the pre-cull message.
CameraCullingServices gCullingServices;

Transform* CameraTransform(const Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    return go != nullptr ? go->GetTransformPtr() : nullptr;
}

// A camera without a game object counts as inactive, even when it is enabled itself.
bool IsCameraActiveAndEnabled(const Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy() && camera.GetEnabled();
}

// The list positions of the culling scene: the static range, the dynamic range, the frame's
// intermediate renderers, then those drawn for the culled camera alone.
constexpr int kStaticList = 0;
constexpr int kDynamicList = 1;
constexpr int kIntermediateList = 2;
// The four positions index parallel arrays in the record and in the job input, so a new list needs
// its own value, below kRenderNodeSourceCount.
constexpr int kCameraSceneList = 3;

// Stores where the renderers of one list come from and makes an index list with room for count
// entries, enough for the case that every one is visible. The jobs fill that list with the visible
// ones.
void AddSceneList(CullResults& results, RendererCullingInput& input, int position, const SceneNode* nodes, const AABB* bounds, int32_t count)
{
    // The sources are written for an empty list too, so a reused record does not keep pointers
    // from an earlier pass. Null nodes force the count to 0.
    results.visibleNodeSources[position] = nodes;
    results.visibleBoundsSources[position] = bounds;
    results.visibleSourceCounts[position] = nodes != nullptr ? count : 0;
    // A record culled again keeps no list of the earlier pass.
    FreeIndexList(results.visibleNodes[position]);
    // An empty list, or one whose allocation fails, gets no job input at this position.
    if (count <= 0 || !CreateIndexList(results.visibleNodes[position], count))
        return;
    // The input holds the address of the record's own list, so the record must stay in place until
    // the culling job has been synced.
    input.lists[position] = RendererCullingList{nodes, bounds, count, &results.visibleNodes[position]};
}

// Hands the four renderer lists to the culling jobs and returns without waiting. CullCamera waits
// on results.cullingJob later. Without a culling scene nothing is scheduled.
void ScheduleSceneCulling(CullResults& results, bool useOcclusion, int32_t cameraID)
{
    CullingScene* scene = GetCullingScene();
    if (scene == nullptr)
        return;
    RendererCullingInput input;
    input.parameters = &results.sceneCullingParameters;
    input.useOcclusion = useOcclusion;
    input.occlusion = useOcclusion && gCullingServices.getOcclusionSystem != nullptr ? gCullingServices.getOcclusionSystem() : nullptr;
    // Without an occlusion visibility buffer the static range is culled like the others.
    AddSceneList(results, input, kStaticList, scene->GetNodes(), scene->GetBounds(), scene->GetStaticCount());
    AddSceneList(results, input, kDynamicList, scene->GetDynamicNodes(), scene->GetDynamicBounds(), scene->GetDynamicCount());
    AddSceneList(results, input, kIntermediateList, scene->GetIntermediateNodes(), scene->GetIntermediateBounds(),
        scene->GetIntermediateCount());
    // The camera's own list takes no renderers from here until it is cleared after the render.
    IntermediateRendererList* cameraScene = GetCameraCullingScenes().Find(cameraID);
    // Marked before the pointers to its entries and bounds are taken: an addition after that could
    // move the storage the jobs read.
    if (cameraScene != nullptr)
        cameraScene->SetCulled(true);
    AddSceneList(results, input, kCameraSceneList, cameraScene != nullptr ? cameraScene->GetEntries() : nullptr,
        cameraScene != nullptr ? cameraScene->GetBounds() : nullptr, cameraScene != nullptr ? int32_t(cameraScene->GetSize()) : 0);
    // The empty handle means the jobs wait for no earlier group. The group they form goes into
    // results.cullingJob, so this call comes before the one below, which is given nothing but the
    // record.
    ScheduleRendererCullingJobs(input, JobGroupHandle(), results.cullingJob);
    ScheduleVisibleRendererLists(results);
}

void FillShadowCullData(ShadowCullData& data, const CullResults& results)
{
    const CullingParameters& p = results.sceneCullingParameters.cullingParameters;
    // Stable-fit cascades cull their casters against the shadow sphere.
    QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
    // Without quality settings or a current level the sphere is not used.
    const bool useSphere = level != nullptr && level->shadowProjection == 1;
    // Reads the culling parameters and isStereo from the record, so both must be filled in before
    // this function is called.
    SetupShadowCullData(p, nullptr, nullptr, &results.sceneCullingParameters, results.isStereo, useSphere,
        GetCameraShadowFarDistance(p.farClipPlane), data);
}

void* CreateLoopCullResults() { return ORVAN_NEW(CullResults, kMemTempJobAlloc); }
// The loop holds the record as a plain void pointer, so this must be given a pointer made by
// CreateLoopCullResults. The memory label has to be the same in both functions.
void ReleaseLoopCullResults(void* results) { ORVAN_DELETE(static_cast<CullResults*>(results), kMemTempJobAlloc); }
void CullLoopCamera(Camera& camera, void* results, int flags)
{
    // If the record could not be allocated, the camera is not culled and its pre-cull callbacks do
    // not run.
    if (results != nullptr)
        CullCameraDefault(camera, *static_cast<CullResults*>(results), uint32_t(flags));
}
}

CameraCullingServices& GetCameraCullingServices() { return gCullingServices; }

// These methods ask the camera at each call and cache nothing, so a change to the camera shows in
// the next read.
bool CameraCullingAdapter::CanRender() const { return m_Camera.IsValidToRender(); }
int32_t CameraCullingAdapter::GetInstanceID() const { return m_Camera.GetInstanceID(); }
bool CameraCullingAdapter::IsOrthographic() const { return m_Camera.GetOrthographic(); }
float CameraCullingAdapter::GetFieldOfView() const { return m_Camera.GetFieldOfView(); }
float CameraCullingAdapter::GetOrthographicSize() const { return m_Camera.GetOrthographicSize(); }
float CameraCullingAdapter::GetAspect() const { return m_Camera.GetAspect(); }
float CameraCullingAdapter::GetNear() const { return m_Camera.GetNear(); }
float CameraCullingAdapter::GetFar() const { return m_Camera.GetFar(); }
Rectf CameraCullingAdapter::GetPixelRect() const { return m_Camera.GetPixelRect(); }
uint32_t CameraCullingAdapter::GetCullingMask() const { return m_Camera.GetCullingMask(); }
// Hands out the camera's own distances without copying them, so the pointer must not be used after
// the camera is gone.
const float* CameraCullingAdapter::GetLayerCullDistances() const { return m_Camera.m_LayerCullDistances; }
bool CameraCullingAdapter::GetLayerCullSpherical() const { return m_Camera.m_LayerCullSpherical; }
Matrix4x4f CameraCullingAdapter::GetCullingMatrix() const { return m_Camera.GetCullingMatrix(); }
Matrix4x4f CameraCullingAdapter::GetWorldToCameraMatrix() const { return m_Camera.GetWorldToCameraMatrix(); }
Matrix4x4f CameraCullingAdapter::GetCameraToWorldMatrix() const { return m_Camera.GetCameraToWorldMatrix(); }
bool CameraCullingAdapter::IsImplicitWorldToCameraMatrix() const { return m_Camera.IsImplicitWorldToCameraMatrix(); }
Matrix4x4f CameraCullingAdapter::GetProjectionMatrix() const { return m_Camera.GetProjectionMatrix(); }
bool CameraCullingAdapter::IsImplicitProjectionMatrix() const { return m_Camera.IsImplicitProjectionMatrix(); }
// No stereo device on this platform: both eyes see the mono view.
Matrix4x4f CameraCullingAdapter::GetStereoWorldToClipMatrix(int) const { return m_Camera.GetWorldToClipMatrix(); }
Vector3f CameraCullingAdapter::GetPosition() const { return m_Camera.GetPosition(); }
// A camera without a game object or transform has the identity rotation.
Quaternionf CameraCullingAdapter::GetRotation() const
{
    Transform* transform = CameraTransform(m_Camera);
    return transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
}
Vector3f CameraCullingAdapter::GetVelocity() const { return m_Camera.GetVelocity(); }
float CameraCullingAdapter::GetFarPlaneWorldWidth() const { return m_Camera.GetFarPlaneWorldWidth(); }
// Cameras of this player render every loaded scene.
bool CameraCullingAdapter::GetSceneCullingMaskOverride(uint64_t&) const { return false; }

// Fills in only the cullingParameters part of the scene parameters. On false CullCamera gives up,
// because every later step reads them.
bool CameraFillCullingParameters(const Camera& camera, SceneCullingParameters& parameters)
{
    return CalculateCameraCullingParameters(CameraCullingAdapter(camera), parameters.cullingParameters);
}

// A record may be used for more than one cull, so the light counts of the earlier pass are dropped
// before new lights are added.
void ResetLightCountsAndOcclusion(CullResults& results, const void* occlusionVisibility)
{
    ActiveLights& lights = results.activeLights;
    lights.directionalCount = 0;
    lights.visibleSpotCount = 0;
    lights.visiblePointCount = 0;
    lights.offscreenSpotCount = 0;
    lights.offscreenPointCount = 0;
    results.occlusionVisibility = occlusionVisibility;
}

// Runs the component message and then the managed callback, and returns whether the cull may go
// on. Both can run script code that destroys or disables the camera or makes another one current,
// so each of these is tested afterwards.
bool DispatchOnPreCull(Camera& camera, const CameraCullingOptions& options)
{
    CameraRegistry& registry = GetCameraRegistry();
    Camera* currentCamera = registry.GetCurrentCamera();
    CameraStack* currentStack = registry.GetCurrentStack();

    // Taken before any script runs: afterwards the camera may be gone, and the lookup by ID
    // compares addresses without reading from it.
    const int32_t cameraID = camera.GetInstanceID();
    if (GameObject* go = camera.GetGameObjectPtr())
    {
        MessageData data;
        SendMessageToComponents(*go, kOnPreCull, data);
    }
    // A script may have destroyed the camera: nothing of it is touched then.
    if (FindLiveObject(cameraID) != &camera)
        return false;
    if (gCullingServices.invokeManagedPreCull != nullptr)
        gCullingServices.invokeManagedPreCull(camera);
    // Tested again because the managed callback can destroy the camera just as the component
    // message can.
    if (FindLiveObject(cameraID) != &camera)
        return false;

    // Tested after the callbacks, so a camera that its own pre-cull script disables is left out.
    // Script renders pass the flag, since they may use a disabled camera.
    if (!IsCameraActiveAndEnabled(camera) && (options.flags & kCullFlagEvenIfDisabled) == 0)
        return false;
    // A callback that rendered another camera may have left that one current, so the caller's
    // camera and stack are put back together.
    if (registry.GetCurrentCamera() != currentCamera)
    {
        registry.SetCurrentCamera(currentCamera);
        registry.SetCurrentStack(currentStack);
    }
    return true;
}

// Runs the whole cull for one camera. Each early return leaves before results.culled is set, so
// that flag tells a finished pass from an abandoned one in a new record.
void CullCamera(Camera& camera, const CameraCullingOptions& options, CullResults& results, bool sendPreCull)
{
    // Refuses a nested cull of the same camera, for example from a cullingFinished handler, which
    // would overwrite work still in progress.
    if (camera.m_IsCulling)
    {
        const GameObject* go = camera.GetGameObjectPtr();
        ErrorStringObject(FormatString("Recursive culling with the same camera is not possible for camera with name '%s'.",
                              go != nullptr ? go->GetName() : "")
                              .c_str(),
            camera.GetInstanceID());
        return;
    }
    if (!camera.IsValidToRender())
        return;
    // Comes before the parameters are computed, so changes a pre-cull script makes to the camera
    // count in this cull.
    if (sendPreCull && !DispatchOnPreCull(camera, options))
        return;
    // Each exit below must set this back to false, or the camera would be refused at every later
    // cull.
    camera.m_IsCulling = true;
    BeginLightProbeProxyVolumeFrame();

    // 1. The record and the camera's parameters.
    const bool useOcclusion = (options.flags & kCullFlagOcclusion) != 0 && gCullingServices.getOcclusionSystem != nullptr &&
                              gCullingServices.getOcclusionSystem() != nullptr;
    // Done before the parameters, so that a failure there leaves a record without lights.
    ResetLightCountsAndOcclusion(results, nullptr);
    if (!CameraFillCullingParameters(camera, results.sceneCullingParameters))
    {
        camera.m_IsCulling = false;
        return;
    }
    results.cullLights = (options.flags & kCullFlagLights) != 0;
    results.cullReflectionProbes = (options.flags & kCullFlagReflectionProbes) != 0;
    results.isStereo = (options.flags & kCullFlagStereo) != 0;
    // Stores what is in effect, not what was asked for: the occlusion flag without an occlusion
    // system gives false.
    results.usesOcclusion = useOcclusion;
    results.renderingPath = camera.CalculateRenderingPath();
    // The culling groups see the camera's planes as soon as they are known.
    CullingGroupsCullAndSendEvents(results.sceneCullingParameters.cullingParameters, camera.GetInstanceID(), useOcclusion, JobGroupHandle());

    // 2. Renderer visibility; the moved renderers' bounds and the LOD selection are written
    // before the jobs read them. The LOD states age on the clock game time follows (the host's
    // frame clock in the player), not the process's own, so a replay selects the same levels.
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the step is 0, so no game time passes for the LOD selection.
    ComputeCameraLODSelection(results, camera.GetInstanceID(), time != nullptr ? time->GetDeltaTime() : 0.0f, ReadTimeManagerRawClock());
    const LightCullingServices& lightServices = GetLightCullingServices();
    if (lightServices.applyRendererTransformChanges != nullptr)
        lightServices.applyRendererTransformChanges();
    ScheduleSceneCulling(results, useOcclusion, camera.GetInstanceID());
    GetReflectionProbeAnchorManager().UpdateCachedAnchors();

    // 3. Replacement shader.
    if (options.replacementShader != nullptr)
    {
        // A shader given in the options wins. The camera's own is looked up only when there is
        // none, and it is used only if its ID is not 0 and leads to a Shader.
        results.replacementShader = options.replacementShader;
        results.replacementTag = options.replacementTag;
    }
    else if (const Object* shader = camera.m_ReplacementShader != 0 ? dynamic_object_cast<Shader>(InstanceIdToObject(camera.m_ReplacementShader)) : nullptr)
    {
        results.replacementShader = shader;
        results.replacementTag = GetShaderTagID(camera.m_ReplacementTag.c_str());
    }

    // 4. Shadow culling data, which the light step reads, then lights and probes.
    if (results.cullLights)
    {
        // Allocated at the first cull with lights and kept in the record, so a later cull refills
        // the same block.
        if (results.shadowCullData == nullptr)
            results.shadowCullData = ORVAN_NEW(ShadowCullData, kMemTempJobAlloc);
        FillShadowCullData(*results.shadowCullData, results);
        // An oblique near plane shows as x or y terms in the projection's third row.
        const Matrix4x4f& projection = camera.GetProjectionMatrix();
        // In a plain perspective matrix the third row is (0, 0, a, b), so both terms are 0.
        // Tilting the near plane makes at least one of them non-zero.
        results.shadowCullData->isObliqueProjection = projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f;
    }
    // Called even when lights are off, because reflection probes have a flag of their own in the
    // record.
    CullCameraLightsAndProbes(results);

    // 5. The visible lists are final: the culling-finished handlers (became-visible) run.
    SyncJobGroup(results.cullingJob);
    // Both of these are locals that point into the record, so handlers may use them only during
    // the call.
    SceneCullingResults sceneResults{&results};
    CullingOutput output{results.visibleNodes, kRenderNodeSourceCount};
    // m_IsCulling is still true here, so a handler that tries to cull this camera again gets the
    // recursion error.
    GetGlobalCallbacks().cullingFinished.Invoke(sceneResults, output);

    results.culled = true;
    camera.m_IsCulling = false;
}

// The normal cull of an enabled camera. Lights and reflection probes are always added to
// extraFlags, while occlusion is added if the camera asks for it.
void CullCameraDefault(Camera& camera, CullResults& results, uint32_t extraFlags)
{
    CameraCullingOptions options;
    options.camera = &camera;
    options.flags = extraFlags | kCullFlagLights | kCullFlagReflectionProbes;
    if (camera.GetOcclusionCulling())
        options.flags |= kCullFlagOcclusion;
    CullCamera(camera, options, results, true);
}

// The cull for a render started by a script. With no replacement shader the tag argument is
// ignored, and CullCamera falls back to the camera's own replacement shader and tag.
void CullCameraForScriptRender(Camera& camera, const Object* replacementShader, const char* replacementTag, CullResults& results)
{
    CameraCullingOptions options;
    options.camera = &camera;
    options.flags = kCullFlagEvenIfDisabled | kCullFlagLights | kCullFlagReflectionProbes;
    if (camera.GetOcclusionCulling())
        options.flags |= kCullFlagOcclusion;
    if (replacementShader != nullptr)
    {
        options.replacementShader = replacementShader;
        // A null tag is replaced first, so GetShaderTagID gets a valid string.
        options.replacementTag = GetShaderTagID(replacementTag != nullptr ? replacementTag : "");
    }
    CullCamera(camera, options, results, true);
}

// Connects this code to the player loop, so it must run before the loop culls its first camera.
// Calling it again writes the same hooks.
void InstallCameraCullingLoopServices()
{
    CameraLoopServices& loop = GetCameraLoopServices();
    loop.createCullResults = &CreateLoopCullResults;
    loop.releaseCullResults = &ReleaseLoopCullResults;
    loop.cullCamera = &CullLoopCamera;
    // The settings are fetched at each tick, not at installation, so later changes to them are
    // seen.
    loop.tickRealtimeReflectionProbes = [] { TickRealtimeReflectionProbes(GetRuntimeReflectionSystemSettings()); };
    // This hook belongs to the light culling services, not to the loop, because probes are culled
    // together with the lights.
    GetLightCullingServices().cullReflectionProbes = &CullCameraReflectionProbes;
}
