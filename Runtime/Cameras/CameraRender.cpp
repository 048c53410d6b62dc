/*
 * Draws one camera from start to finish, either on the built-in path (RenderCamera, which calls
 * CameraDoRender) or by handing it to the scriptable pipeline (RenderCameraScriptable). Both raise
 * m_IsRendering as a guard against re-entry, announce the camera, prepare the renderers' data,
 * draw, and then fire event 20 as the last camera event. Callbacks in between can destroy the
 * camera, so its instance ID is copied early and StillAlive is asked before the camera is used
 * again. Optional work goes through s_RenderServices, whose entries are tested for null before
 * they are called.
 */
#include "Runtime/Cameras/CameraRender.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraDepthTextures.h"
#include "Runtime/Cameras/CameraRenderInfo.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/CameraTargets.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/FlareManager.h"
#include "Runtime/Cameras/GrabPass.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/ParticleSystemInterface.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderClock.h"

namespace
{
// One table for the whole process, filled from outside through GetCameraRenderServices.
CameraRenderServices s_RenderServices;

// Camera events the render entry fires itself.
constexpr int kEventAfterEverything = 20;
// These two bracket the flares and the afterRender callback in RenderCamera.
constexpr int kEventBeforeHaloAndFlares = 23;
constexpr int kEventAfterHaloAndFlares = 24;

// The pass context's stereo bit: set only while the cubemap renderer draws stereo faces.
constexpr uint32_t kStereoKeywordBit = 31;

// Hide-flag bit set on the camera while its "OnPreRender" runs.
constexpr uint32_t kHideWhileInPreRender = 0x40;

// For messages only: a camera without a game object gives an empty string, not null.
const char* CameraName(const Camera& camera)
{
    const GameObject* go = camera.GetGameObjectPtr();
    return go != nullptr ? go->GetName() : "";
}

// Looks the ID up and compares addresses, without reading the camera, so it can be asked about a
// reference whose object is gone. The ID has to be copied beforehand, while the camera still
// exists.
bool StillAlive(const Camera& camera, int32_t id)
{
    return FindLiveObject(id) == &camera;
}

// Reaches the components on the camera's game object; without one, nothing is sent. The receivers
// may destroy the camera, so callers check StillAlive afterwards.
void SendCameraMessage(Camera& camera, const MessageIdentifier& message)
{
    if (GameObject* go = camera.GetGameObjectPtr())
    {
        MessageData data;
        SendMessageToComponents(*go, message, data);
    }
}

// A disabled camera still gets its flares, GUI layer and late events when the flags ask for it, as
// when it is rendered explicitly.
bool DrawsPostSteps(const Camera& camera, int renderFlags)
{
    return (renderFlags & kCameraRenderEvenIfDisabled) != 0 || camera.GetEnabled();
}

// Maps an event number to the kind stored in a render callback. Event 16 gives kind 0, while event
// 20 gives -1, meaning that only command buffers listen to it.
int CallbackKindForEvent(int event)
{
    switch (event)
    {
    case 10: return 1;
    case 16: return 0;
    case 17: return 2;
    default: return -1;
    }
}

// Where the camera draws: its stack's target while stacks render, else its own.
RenderTexture* StackRenderTarget(Camera& camera)
{
    const CameraLoopServices& services = GetCameraLoopServices();
    return services.stackRenderTarget != nullptr ? services.stackRenderTarget(camera) : FindCameraTargetTexture(camera);
}

bool NeedsTargetCopyBeforeDrawing(Camera& camera)
{
    const CameraLoopServices& services = GetCameraLoopServices();
    if (services.needsTargetCopyBeforeFirstCamera != nullptr)
        return services.needsTargetCopyBeforeFirstCamera(camera);
    // These two clear modes leave the colour as it is, so the old image has to be in the target
    // before drawing starts.
    return camera.GetClearFlags() == kCameraClearDepth || camera.GetClearFlags() == kCameraClearNothing;
}

// For events 20, 23 and 24, which have no callback kind, so going past the callback list loses
// nothing. There is no node queue at these points, hence the null.
void FireCommandBuffersOnly(Camera& camera, int event, ShaderPassContext& passContext)
{
    if (s_RenderServices.executeCommandBuffers != nullptr)
        s_RenderServices.executeCommandBuffers(camera, event, passContext, nullptr);
}
}

CameraRenderServices& GetCameraRenderServices()
{
    return s_RenderServices;
}

// Runs the camera's own callbacks for the event first and its command buffers second. Events
// without a callback kind go straight to the command buffers.
void FireCameraEvent(Camera& camera, int event, ShaderPassContext& passContext, RenderNodeQueue* queue)
{
    const int kind = CallbackKindForEvent(event);
    if (kind >= 0)
    {
        for (const CameraRenderCallback& callback : camera.m_RenderCallbacks)
        {
            if (callback.kind == kind && callback.function != nullptr)
                callback.function(camera, callback.userData);
        }
    }
    if (s_RenderServices.executeCommandBuffers != nullptr)
        s_RenderServices.executeCommandBuffers(camera, event, passContext, queue);
}

// Brings renderer and light data up to date. Both render paths call it after the cameraWillRender
// callbacks, so changes made there are still picked up, and before anything is drawn from that
// data.
void PrepareFrameRenderData()
{
    // The particle systems' pending update jobs finish before their data is drawn; the renderers' pending
    // transform changes come through the service. The light-probe proxy volumes refresh as each camera is culled.
    if (IParticleSystem* particles = GetParticleSystemInterface())
        particles->CompleteAllJobs();
    if (s_RenderServices.prepareFrameRenderData != nullptr)
        s_RenderServices.prepareFrameRenderData();
    // Lights whose transforms changed take their new world data.
    if (LightManager* lights = GetLightManager())
        lights->ProcessTransformChanges();
}

// Velocity is the distance moved since the last call times the inverse frame time: going from x =
// 2 to x = 2.5 at an inverse of 60 gives 30 units per second. The new position is stored in the
// same step, so a second call in the same frame would measure no movement.
void UpdateCameraVelocity(Camera& camera, float inverseFrameTime)
{
    const Vector3f position = camera.GetPosition();
    camera.SetVelocityAndLastPosition((position - camera.GetLastPosition()) * inverseFrameTime, position);
}

void UpdateCameraVelocity(Camera& camera)
{
    UpdateCameraVelocity(camera, ReadLoadedTimeManager(&TimeManager::GetInvDeltaTime));
}

// True when the settings exist and name a pipeline asset; an ID of 0 means none is set.
bool HasScriptableRenderPipeline()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr && settings->GetCustomRenderPipeline() != 0;
}

// Hands a single camera to the scriptable pipeline through the same hook the registry's loops use.
// Guard, validity checks and liveness checks follow RenderCamera, but culling and drawing are left
// to the pipeline.
void RenderCameraScriptable(Camera& camera, ShaderPassContext& passContext, int, void (*callback)(void*), void* userData)
{
    const CameraLoopServices& loop = GetCameraLoopServices();
    if (loop.renderThroughPipeline == nullptr)
    {
        // Reported once per process, not per camera, so that a missing hook does not fill the log
        // each frame.
        static bool s_Reported = false;
        if (s_Reported)
            return;
        s_Reported = true;
        ErrorStringObject(FormatString("Scriptable render pipelines are not supported: camera '%s' is not rendered.", CameraName(camera)).c_str(),
            camera.GetInstanceID());
        return;
    }
    // The loops' hand-over carries no camera callback (no caller here gives one): say so rather than drop it.
    if (callback != nullptr)
    {
        static bool s_CallbackReported = false;
        if (!s_CallbackReported)
            ErrorStringObject(FormatString("Camera '%s': a render callback is not handed to the render pipeline and is not called.", CameraName(camera))
                                  .c_str(),
                camera.GetInstanceID());
        // Unlike the missing hook above, this does not stop the render.
        s_CallbackReported = true;
    }
    (void)userData;
    if (!camera.IsValidToRender())
        return;
    // A callback that asks to render the camera it was called for ends up here and is turned away.
    if (camera.m_IsRendering)
    {
        WarningStringObject(FormatString("Attempting to render from camera '%s' that is current being used for rendering. Create a copy of the camera "
                                         "(Camera.CopyFrom) if you wish to do this.",
                                CameraName(camera))
                                .c_str(),
            camera.GetInstanceID());
        return;
    }
    // A render started from a script can come outside a frame, and the drawing needs an open one.
    if (GfxDevice* device = GetGfxDeviceInstancePointer(); device != nullptr && !device->IsInsideFrame())
        device->StartFrame();
    camera.m_IsRendering = true;
    // Copied before the first callback, because it cannot be read from a destroyed camera.
    const int32_t id = camera.GetInstanceID();
    GetGlobalCallbacks().cameraWillRender.Invoke(camera);
    if (!StillAlive(camera, id))
        return;
    // The callbacks may have left the camera alive but unusable. The guard is lowered before
    // returning, otherwise every later render of this camera would be refused.
    if (!camera.IsValidToRender())
    {
        WarningStringObject(FormatString("After executing OnPreRender callback, camera '%s' is no longer valid to use for rendering.", CameraName(camera)).c_str(),
            id);
        camera.m_IsRendering = false;
        return;
    }
    PrepareFrameRenderData();
    Camera* const cameras[] = {&camera};
    loop.renderThroughPipeline(cameras, 1);
    if (!StillAlive(camera, id))
        return;
    // The pipeline may have changed the target, so it is set back to the camera's own. In a stereo
    // render it is left as it is.
    if (!camera.m_IsRenderingFromStereo)
        camera.m_CurrentTargetTexture = FindCameraTargetTexture(camera);
    // Lowered before the GUI layer, so from here on this camera may be rendered again.
    camera.m_IsRendering = false;
    // No stereo here: the GUI layer draws once, then the last camera event.
    if (s_RenderServices.renderGUILayer != nullptr)
        s_RenderServices.renderGUILayer(camera, passContext);
    if (StillAlive(camera, id))
        FireCommandBuffersOnly(camera, kEventAfterEverything, passContext);
}

// The drawing step inside RenderCamera: seeds the target if needed, runs the render function on
// the chosen path and then sends the post-render callbacks. It expects the camera's matrices and
// target to be set up already.
void CameraDoRender(Camera& camera, CullResults& results, ShaderPassContext& passContext, int renderFlags,
    CameraPerformRenderFunction& renderFunction, GfxDevice& device)
{
    if (!camera.IsValidToRender())
        return;
    const int32_t id = camera.GetInstanceID();
    // A camera that keeps the colour starts from what its final target shows.
    if (NeedsTargetCopyBeforeDrawing(camera))
        SeedTargetFromScreen(camera, device);
    // The path the culling recorded; results culled elsewhere ask the camera.
    const int32_t path = results.renderingPath >= 0 ? results.renderingPath : camera.CalculateRenderingPath();
    renderFunction.Render(camera, path, results);
    // Rendering can itself run scripts, so the camera is checked before the message and once more
    // between the message and the managed hook.
    if ((renderFlags & kCameraRenderNoCallbacks) == 0 && StillAlive(camera, id))
    {
        SendCameraMessage(camera, kOnPostRender);
        if (StillAlive(camera, id) && s_RenderServices.invokeManagedPostRender != nullptr)
            s_RenderServices.invokeManagedPostRender(camera);
    }
    (void)passContext;
    // This is device state, not camera state, so it is reset even if a callback destroyed the
    // camera.
    device.SetMirroredTransform(false);
}

// The built-in path. The order matters: pre-render callbacks first, because they may change the
// camera; then the data taken from it, the depth textures, the main drawing, flares and late
// events, and last the release of its textures. Results that were not culled, or an invalid
// camera, end the call before anything is touched.
void RenderCamera(Camera& camera, CullResults& results, ShaderPassContext& passContext, int renderFlags,
    CameraPerformRenderFunction& renderFunction, void (*afterRender)(), GfxDevice& device)
{
    if (!camera.IsValidToRender() || !results.culled)
        return;
    if (camera.m_IsRendering)
    {
        WarningStringObject(FormatString("Attempting to render from camera '%s' that is currently being used to render. Create a copy of the camera "
                                         "(Camera.CopyFrom) if you wish to do this.",
                                CameraName(camera))
                                .c_str(),
            camera.GetInstanceID());
        return;
    }
    if (!device.IsInsideFrame())
        device.StartFrame();
    camera.m_IsRendering = true;
    const int32_t id = camera.GetInstanceID();
    // Listeners run even when kCameraRenderNoCallbacks is set; that flag holds back only the
    // script messages, the managed hooks and the GUI layer.
    GetGlobalCallbacks().cameraWillRender.Invoke(camera);

    if ((renderFlags & kCameraRenderNoCallbacks) == 0 && StillAlive(camera, id))
    {
        // Scene changes the scripts make wait until the callbacks are done.
        CullingScene* scene = GetCullingScene();
        if (scene != nullptr)
            scene->SetLocked(true);
        // Kept so that the bit is taken away afterwards only if this call added it.
        const uint32_t hideFlags = camera.GetHideFlags();
        camera.SetHideFlags(hideFlags | kHideWhileInPreRender);
        const RenderTexture* targetBefore = camera.m_CurrentTargetTexture;
        SendCameraMessage(camera, kOnPreRender);
        // The viewport was set for the old target, so it is worked out again if a script switched
        // targets in OnPreRender.
        if (StillAlive(camera, id) && camera.m_CurrentTargetTexture != targetBefore)
            SetupCameraViewport(camera, device);
        if (StillAlive(camera, id) && s_RenderServices.invokeManagedPreRender != nullptr)
            s_RenderServices.invokeManagedPreRender(camera);
        // Flags of 0x01 become 0x41 for the callbacks and go back to 0x01; flags that already held
        // 0x40 keep it. The bit is cleared from the present flags, not the saved ones, so other
        // changes a script made survive.
        if (StillAlive(camera, id) && (hideFlags & kHideWhileInPreRender) == 0)
            camera.SetHideFlags(camera.GetHideFlags() & ~kHideWhileInPreRender);
        // If a callback switched the current scene, the old pointer may no longer be valid and is
        // not used.
        if (scene != nullptr && scene == GetCullingScene())
            scene->SetLocked(false);
    }
    // A destroyed camera is gone: nothing of it may be touched, not even its guard.
    if (!StillAlive(camera, id))
        return;
    if (!camera.IsValidToRender())
    {
        WarningStringObject(FormatString("After executing OnPreRender callback, Camera '%s' is no longer valid to use for rendering.", CameraName(camera)).c_str(),
            id);
        camera.m_IsRendering = false;
        return;
    }

    CameraRenderInfo info;
    // Taken after the callbacks, so it holds the matrices and settings the scripts left behind.
    CameraRenderInfo::FromCamera(info, camera, camera.GetWorldToCameraMatrix());
    // The per-type lists are filled by a culling job.
    if (results.visibleRendererListsJob.group != nullptr)
        SyncJobGroup(results.visibleRendererListsJob);
    InvokeVisibleRendererCallbacks(results, info);
    PrepareFrameRenderData();
    // The depth textures are made with the camera's own target as current; the stack's target
    // takes over below, just before the main drawing.
    camera.m_CurrentTargetTexture = FindCameraTargetTexture(camera);
    if (SceneRenderData* scene = results.GetOrCreateSceneRenderData())
    {
        UpdateDepthTextures(camera, results, *scene, passContext, renderFlags, device);
        if (passContext.keywords.IsEnabled(kStereoKeywordBit))
            RenderODSWorldTexture(camera, results, *scene, passContext, device);
    }
    camera.m_CurrentTargetTexture = StackRenderTarget(camera);
    // The shaders of this frame see this frame's time.
    SetTimeShaderParams(-1.0f, device);
    SetupCameraRender(camera, passContext, renderFlags, device);
    CameraDoRender(camera, results, passContext, renderFlags, renderFunction, device);

    if (StillAlive(camera, id) && DrawsPostSteps(camera, renderFlags))
    {
        FireCommandBuffersOnly(camera, kEventBeforeHaloAndFlares, passContext);
        // With a replacement shader the flares are left out, but both events around them still
        // fire.
        if (results.replacementShader == nullptr)
            RenderCameraFlares(camera, passContext, renderFlags, device);
        if (afterRender != nullptr)
            afterRender();
        FireCommandBuffersOnly(camera, kEventAfterHaloAndFlares, passContext);
        if (s_RenderServices.renderObjectCallbacks != nullptr)
            s_RenderServices.renderObjectCallbacks(camera);
    }
    if (!StillAlive(camera, id))
        return;
    if (!camera.m_IsRenderingFromStereo)
        camera.m_CurrentTargetTexture = FindCameraTargetTexture(camera);
    // Lowered before the GUI layer and the last event, so either may render this camera again.
    camera.m_IsRendering = false;
    if (DrawsPostSteps(camera, renderFlags))
    {
        if ((renderFlags & kCameraRenderNoCallbacks) == 0 && s_RenderServices.renderGUILayer != nullptr)
            s_RenderServices.renderGUILayer(camera, passContext);
        if (!StillAlive(camera, id))
            return;
        FireCommandBuffersOnly(camera, kEventAfterEverything, passContext);
    }

    results.SyncJobs();
    // The grabs are the pool's, not the camera's: they go back even when a script destroyed it.
    ReleaseGrabTextures();
    if (!StillAlive(camera, id))
        return;
    // Released after event 20, since its command buffers may still read these textures.
    ReleaseCameraRenderTextures(camera);
    if (s_RenderServices.releaseCameraTemporaries != nullptr)
        s_RenderServices.releaseCameraTemporaries(camera);
}
