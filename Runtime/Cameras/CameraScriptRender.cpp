#include "Runtime/Cameras/CameraScriptRender.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraCulling.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectRegistry.h"

void SaveRenderState(CameraRenderState& state, GfxDevice& device)
{
    state.viewport = device.QueryViewportRect();
    state.scissor = device.QueryScissorRect();
    state.scissorOn = device.IsScissorTestOn();
    state.sRGBWrite = device.IsSRGBOutputEnabled();
    CameraRegistry& registry = GetCameraRegistry();
    state.currentCamera = registry.GetCurrentCamera();
    state.currentStack = registry.GetCurrentStack();
    state.view = device.QueryViewMatrix();
    state.world = device.QueryWorldMatrix();
    state.projection = device.QueryProjectionMatrix();
}

void RestoreRenderState(const CameraRenderState& state, ShaderPassContext& passContext, GfxDevice& device)
{
    CameraRegistry& registry = GetCameraRegistry();
    // The saved camera may have been destroyed by the render in between.
    Camera* current = state.currentCamera;
    const bool alive = current != nullptr && FindLiveObject(current->GetInstanceID()) == current;
    registry.SetCurrentCamera(alive ? current : nullptr);
    registry.SetCurrentStack(state.currentStack);
    if (alive)
        SetupCameraRender(*current, passContext, 0, device);
    device.EnableSRGBOutput(state.sRGBWrite);
    device.SetViewportRect(state.viewport);
    if (state.scissorOn)
        device.EnableScissorRect(state.scissor);
    else
        device.DisableScissorTest();
    device.LoadProjectionMatrix(state.projection);
    device.LoadViewMatrix(state.view);
    device.LoadWorldMatrix(state.world);
}

void CameraScriptRender(Camera& camera, int renderFlags, const Object* replacementShader, const char* replacementTag,
    CameraPerformRenderFunction& renderFunction, ShaderPassContext& passContext, GfxDevice& device)
{
    if (camera.m_IsInScriptRender)
        return;
    camera.m_IsInScriptRender = true;
    const int32_t id = camera.GetInstanceID();
    PrepareFrameRenderData();

    const bool keepState = (renderFlags & kCameraRenderKeepRenderState) != 0;
    CameraRenderState saved;
    if (!keepState)
        SaveRenderState(saved, device);

    CameraRegistry& registry = GetCameraRegistry();
    CameraStack stack;
    stack.cameras.push_back(id);
    stack.currentCamera = id;
    registry.SetCurrentCamera(&camera);
    registry.SetCurrentStack(&stack);
    if (camera.HasImplicitAspect())
        camera.ResetAspect();

    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.StartFrame();
    if (device.IsDeviceUsable())
    {
        CullResults results;
        CullCameraForScriptRender(camera, replacementShader, replacementTag, results);
        const int flags = renderFlags | (replacementShader != nullptr ? kCameraRenderEvenIfDisabled | kCameraRenderNoCallbacks : kCameraRenderEvenIfDisabled);
        RenderCamera(camera, results, passContext, flags, renderFunction, nullptr, device);
        if (FindLiveObject(id) == &camera && GetCameraServices().clearIntermediateRenderers != nullptr)
            GetCameraServices().clearIntermediateRenderers(camera);
    }

    // Restored on every exit, the lost-device one included, so a skipped render leaves no trace.
    if (!keepState)
        RestoreRenderState(saved, passContext, device);
    else if (registry.GetCurrentStack() == &stack)
        registry.SetCurrentStack(nullptr);
    if (beganFrame)
        device.FinishFrame();
    if (FindLiveObject(id) == &camera)
        camera.m_IsInScriptRender = false;
}
