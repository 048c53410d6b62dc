#include "Runtime/Player/Frame/PlayerFrameCameras.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraCulling.h"
#include "Runtime/Cameras/CameraCullingScenes.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/CameraTargets.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/RuntimeReflectionSystem.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/CommandBuffer/CommandExecutionServices.h"
#include "Runtime/Graphics/CommandBuffer/CommandStreamExecution.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/MeshRendering/CommandBufferDrawNodes.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Mono/CameraRenderScripting.h"
#include "Runtime/Mono/ReadbackRequestManager.h"
#include "Runtime/Mono/ReflectionProbeScripting.h"
#include "Runtime/Mono/RenderPipelineDefaultMaterials.h"
#include "Runtime/Mono/ScriptableRenderContextRender.h"
#include "Runtime/Mono/RuntimeReflectionScripting.h"
#include "Runtime/Player/Frame/PlayerFrameCulling.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/RenderPaths/CameraRenderLoopAdapter.h"
#include "Runtime/RenderPaths/CameraStacks.h"
#include "Runtime/RenderPaths/GUIElements.h"
#include "Runtime/RenderPaths/ReflectionProbeRendering.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/RenderPaths/TextureCopies.h"

namespace
{
// Renderers moved since the frame's renderer update take their new bounds before a camera draws.
void UpdateChangedRenderers()
{
    if (RendererUpdateManager* manager = GetRendererUpdateManager())
        manager->UpdateAll(GetCullingScene());
}

// The command buffers a camera lists at an event run in list order (every mask) against the event's pass
// context, with the texture the camera draws into right now as their camera target (while it renders, the
// intermediate texture of its image effects; else its target) and its other built-in targets.
void ExecuteCameraEventCommandBuffers(Camera& camera, int event, ShaderPassContext& context, RenderNodeQueue* queue)
{
    if (event < 0 || event >= kCameraEventCount)
        return;
    CommandStreamCamera target;
    target.target = camera.m_IsRendering && camera.m_CurrentTargetTexture != nullptr
        ? camera.m_CurrentTargetTexture
        : dynamic_object_cast<RenderTexture>(InstanceIdToObject(camera.GetTargetTextureID()));
    // The camera's other built-in targets (its depth and depth-normals textures when it made them), and while it
    // renders those its path keeps in the stack under their own type (the deferred path's G-buffer).
    const CameraStackRenderingState* stack = camera.m_IsRendering ? GetCurrentCameraStackState() : nullptr;
    for (int type = 3; type < kCommandBuiltinTargetCount; ++type)
    {
        target.builtins[type] = GetCameraBuiltinTarget(camera, type);
        if (target.builtins[type] == nullptr && stack != nullptr)
            target.builtins[type] = PeekBuiltinTemporaryTexture(*stack, type);
    }
    ExecuteCameraCommandBuffers(camera.GetCommandBuffers(event), camera.GetCommandBufferMasks(event), -1, context, target, queue);
}

// A recorded blit: through its material when it has one, else the copy material.
void BlitForCommandBuffer(ShaderPassContext& context, Texture* source, RenderTexture* destination, Material* material, int32_t pass,
    const Vector2f& scale, const Vector2f& offset, uint32_t flags)
{
    if (material != nullptr)
        BlitWithMaterial(context, source, destination, 0, *material, pass, flags, -1, scale, offset);
    else
        BlitTexture(context, source, destination, 0, scale, offset, flags);
}

// A recorded copy by its variant: the whole texture, one element, one element's mip, or a region of that mip.
void CopyTextureForCommandBuffer(Texture* source, int32_t sourceElement, int32_t sourceMip, Texture* destination, int32_t destinationElement,
    int32_t destinationMip, const int32_t region[6], int32_t variant)
{
    switch (variant)
    {
    case 1:
        CopyTexture(source, destination);
        break;
    case 2:
        CopyTexture(source, sourceElement, destination, destinationElement);
        break;
    case 3:
        CopyTexture(source, sourceElement, sourceMip, destination, destinationElement, destinationMip);
        break;
    case 4:
        CopyTexture(source, sourceElement, sourceMip, region[0], region[1], region[2], region[3], destination, destinationElement, destinationMip,
            region[4], region[5]);
        break;
    default:
        ErrorString("CommandBuffer: unknown texture copy variant");
        break;
    }
}

void ConvertTextureForCommandBuffer(Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement)
{
    ConvertTexture(source, sourceElement, destination, destinationElement);
}

void SetGlobalTextureForCommandBuffer(ShaderPassContext& context, int32_t nameID, Texture* texture)
{
    const TextureBindingRecord binding = MakeTextureBindingRecord(texture);
    context.properties.SetTextureFromBinding(TexturePropertyNames(FastPropertyName{nameID}), &binding);
}
}

void InstallCameraFrameServices()
{
    // A camera drawing into a texture covers the texture's pixels, not the screen's.
    GetCameraServices().getRenderTextureSize = [](int32_t instanceID, bool scaled, int& width, int& height) {
        const RenderTexture* texture = dynamic_object_cast<RenderTexture>(FindLiveObject(instanceID));
        if (texture == nullptr)
            return false;
        width = scaled ? texture->GetScaledWidth() : texture->GetDataWidth();
        height = scaled ? texture->GetScaledHeight() : texture->GetDataHeight();
        return true;
    };
    // What a camera's render needs of the renderers, the scripts and the command buffers.
    CameraRenderServices& render = GetCameraRenderServices();
    render.prepareFrameRenderData = &UpdateChangedRenderers;
    render.executeCommandBuffers = &ExecuteCameraEventCommandBuffers;
    GetCommandExecutionServices().blit = &BlitForCommandBuffer;
    GetCommandExecutionServices().setGlobalTexture = &SetGlobalTextureForCommandBuffer;
    GetCommandExecutionServices().copyTexture = &CopyTextureForCommandBuffer;
    GetCommandExecutionServices().convertTexture = &ConvertTextureForCommandBuffer;
    InstallCommandBufferDrawNodes();
    InstallCommandBufferReadbacks();
    render.renderGUILayer = &RenderCameraGUILayer;
    InstallCameraRenderScripting();
    PlayerFrameServices& services = GetPlayerFrameServices();
    services.anyCameraWantsMotionVectors = [] { return GetCameraRegistry().AnyCameraWantsMotionVectors(); };
    services.storePreviousCameraMatrices = [] {
        if (GetCameraLoopServices().advanceMotionVectorFrame != nullptr)
            GetCameraLoopServices().advanceMotionVectorFrame();
        GetCameraRegistry().StoreLastViewProjections();
    };
    // Each camera of the loops is culled into culling results of its own.
    InstallCameraCullingLoopServices();
    InstallCullingFrameServices();
    // ... and drawn through its rendering path.
    InstallCameraRenderLoopServices();
    // ... in stacks of consecutive cameras that draw to the same place, whose intermediate
    // textures are blitted to their final targets.
    InstallCameraStackLoopServices();
    InstallStackBlit();
    InstallRuntimeReflectionScripting();
    InstallReflectionProbeScripting();
    // Realtime probes render their faces through the cube capture; the managed built-in reflection
    // system ticks them once a frame from the moment the scripts are loaded.
    InstallReflectionProbeRendering();
    if (!GetGlobalCallbacks().scriptingManagerLoaded.Contains(&CreateBuiltinRuntimeReflectionSystem))
        GetGlobalCallbacks().scriptingManagerLoaded.Register(&CreateBuiltinRuntimeReflectionSystem);
    // With a render pipeline asset set, the loops hand their cameras to the managed pipeline.
    GetCameraLoopServices().isScriptableRenderPipelineActive = &IsScriptableRenderPipelineActive;
    GetCameraLoopServices().renderThroughPipeline = &RenderCamerasThroughPipeline;
    // The render manager's own camera step: batch mode draws no frame for the screen, so the step renders the
    // cameras (when there is a device to render with); after a pipeline frame it ends the pipeline's frame.
    services.renderManagerCameraStep = [] { GetCameraRegistry().RunCameraStep(IsBatchMode() && IsGfxDeviceCreated()); };
    services.renderOffscreenCameras = [] { GetCameraRegistry().RenderOffscreenCameras(); };
    services.renderDisplayCameras = [](int display) { GetCameraRegistry().RenderOnscreenCameras(display, nullptr); };
    services.notifyInvisibleRenderers = [] {
        if (CullingScene* scene = GetCullingScene())
            scene->NotifyBecameInvisible();
    };
    services.clearImmediateRenderers = [] {
        if (CullingScene* scene = GetCullingScene())
            scene->ClearIntermediateRenderers();
        GetCameraCullingScenes().ClearAll();
    };
    // A camera's own immediate renderers go after it renders or is disabled, its scene with it.
    GetCameraServices().clearIntermediateRenderers = [](Camera& camera) {
        GetCameraCullingScenes().Clear(camera.GetInstanceID(), 0);
    };
    GetCameraServices().deleteIntermediateRenderers = [](Camera& camera) {
        GetCameraCullingScenes().Remove(camera.GetInstanceID());
    };
    GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_ClearIntermediateRenderers] = [] {
        GetCameraRegistry().ClearAllIntermediateRenderers();
    };
}
