/*
 * Draws one camera on demand and puts the device and the camera registry back afterwards.
 * CameraScriptRender saves the state, makes the camera current on a stack of its own, then either
 * hands it to the scriptable pipeline or culls it and draws it with the given render function.
 * Code run on the way can destroy the camera, so its instance ID is taken up front and looked up
 * again after the before-render list and after the drawing.
 */
#include "Runtime/Cameras/CameraScriptRender.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraCulling.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
// Looked up at each use: script renders are rare and the lookup is a hash probe.
FastPropertyName DepthGlobalName(bool normals)
{
    FastPropertyName name;
    InitFastPropertyName(name, normals ? "_CameraDepthNormalsTexture" : "_CameraDepthTexture");
    return name;
}

// What a texture property the sheet adds starts with.
TexturePropertyValue EmptyTexturePropertyValue()
{
    TexturePropertyValue value{};
    value.declaredDimension = 1;
    value.defaultTextureName.index = -1;
    value.scaleOffsetIndex = value.texelSizeIndex = value.hdrIndex = -1;
    return value;
}

TexturePropertyValue ReadGlobalTexture(const ShaderPropertySheet& sheet, FastPropertyName name)
{
    // A property the sheet lacks is read as an empty record, and RestoreRenderState later writes
    // that record back instead of removing the property.
    const int position = sheet.FindProperty(name, kShaderPropTexture);
    return position >= 0 ? sheet.GetTextureValue(position) : EmptyTexturePropertyValue();
}
}

void SaveRenderState(CameraRenderState& state, ShaderPassContext& passContext, GfxDevice& device)
{
    RenderTexture* active = GetActiveRenderTexture(0);
    state.activeRenderTexture = active != nullptr ? active->GetInstanceID() : 0;
    state.depthTexture = ReadGlobalTexture(passContext.properties, DepthGlobalName(false));
    state.depthNormalsTexture = ReadGlobalTexture(passContext.properties, DepthGlobalName(true));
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
    // Flags 0 leave targets and viewport alone. This must run before the loads below, because it
    // sets the sRGB write and the view and projection matrices itself and would otherwise
    // overwrite the saved ones. Its lasting effect is the camera's built-in constants and HDR
    // keyword.
    if (alive)
        SetupCameraRender(*current, passContext, 0, device);
    // A saved ID whose object is gone, or is not a render texture, gives null and so ends at the
    // back buffer as well.
    RenderTexture* active = state.activeRenderTexture != 0 ? dynamic_object_cast<RenderTexture>(InstanceIdToObject(state.activeRenderTexture)) : nullptr;
    // Flag 1: the saved viewport comes back below.
    RenderTexture::SetActive(active, 0, -1, 0, 1);
    device.EnableSRGBOutput(state.sRGBWrite);
    device.SetViewportRect(state.viewport);
    if (state.scissorOn)
        device.EnableScissorRect(state.scissor);
    else
        device.DisableScissorTest();
    device.LoadProjectionMatrix(state.projection);
    device.LoadViewMatrix(state.view);
    device.LoadWorldMatrix(state.world);
    passContext.properties.SetTextureRecord(DepthGlobalName(false), state.depthTexture);
    passContext.properties.SetTextureRecord(DepthGlobalName(true), state.depthNormalsTexture);
}

void CameraScriptRender(Camera& camera, int renderFlags, const Object* replacementShader, const char* replacementTag,
    CameraPerformRenderFunction& renderFunction, ShaderPassContext& passContext, GfxDevice& device)
{
    if (camera.m_IsInScriptRender)
        return;
    camera.m_IsInScriptRender = true;
    const int32_t id = camera.GetInstanceID();
    PrepareFrameRenderData();
    // The before-script-render list (where the UI canvases emit into the camera) runs for every
    // camera kind but 4.
    if (camera.GetCameraType() != 4)
        GetGlobalCallbacks().cameraDidRender.Invoke(camera);
    // The address is only compared here, not read, so the test works for a destroyed camera.
    // Nothing has been saved or registered yet, so there is nothing to undo.
    if (FindLiveObject(id) != &camera)
        return;

    // The save comes before the registry changes below, so it records the outer camera and stack.
    // A script render started during another camera's drawing hands both back this way.
    const bool keepState = (renderFlags & kCameraRenderKeepRenderState) != 0;
    CameraRenderState saved;
    if (!keepState)
        SaveRenderState(saved, passContext, device);

    CameraRegistry& registry = GetCameraRegistry();
    // The registry will point at this local stack, so the pointer must be replaced before the
    // function returns: the restore does that, or, when the state is kept, the reset to null near
    // the end.
    CameraStack stack;
    stack.cameras.push_back(id);
    stack.currentCamera = id;
    registry.SetCurrentCamera(&camera);
    registry.SetCurrentStack(&stack);
    if (camera.HasImplicitAspect())
        camera.ResetAspect();
    const CameraLoopServices& loop = GetCameraLoopServices();
    void* stackScope = loop.beginSingleCameraStack != nullptr ? loop.beginSingleCameraStack(camera) : nullptr;

    // Inside a frame that is already running, the caller keeps ownership: the frame is finished
    // below only if it was started here.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.StartFrame();
    // The device is asked anew before each step and not once, so a loss in between skips the
    // remaining drawing but still reaches the clean-up.
    if (device.IsDeviceUsable())
        UpdateCameraVelocity(camera);
    if (device.IsDeviceUsable() && HasScriptableRenderPipeline())
    {
        // The replacement shader, its tag and the render function play no part in this branch.
        RenderCameraScriptable(camera, passContext, renderFlags | kCameraRenderEvenIfDisabled, nullptr, nullptr);
    }
    else if (device.IsDeviceUsable())
    {
        CullResults results;
        CullCameraForScriptRender(camera, replacementShader, replacementTag, results);
        // A script may draw a disabled camera, so that flag is added in both cases; a replacement
        // shader also turns the callbacks off. Flags 0x10 become 0x11, or 0x51 with a replacement
        // shader.
        const int flags = renderFlags | (replacementShader != nullptr ? kCameraRenderEvenIfDisabled | kCameraRenderNoCallbacks : kCameraRenderEvenIfDisabled);
        RenderCamera(camera, results, passContext, flags, renderFunction, nullptr, device);
        // The render may have destroyed the camera, so the service is called only for one that is
        // still registered under its ID.
        if (FindLiveObject(id) == &camera && GetCameraServices().clearIntermediateRenderers != nullptr)
            GetCameraServices().clearIntermediateRenderers(camera);
    }

    // The scope gives back its textures and the stack state it replaced, whatever the camera did.
    if (stackScope != nullptr && loop.endSingleCameraStack != nullptr)
        loop.endSingleCameraStack(stackScope);
    // Restored on every exit, the lost-device one included, so a skipped render leaves no trace.
    if (!keepState)
        RestoreRenderState(saved, passContext, device);
    else if (registry.GetCurrentStack() == &stack)
        registry.SetCurrentStack(nullptr);
    // The frame ends after the restore, so the restoring device calls still fall inside it.
    if (beganFrame)
        device.FinishFrame();
    // The guard is a field of the camera itself, so it can be cleared only while that object still
    // exists.
    if (FindLiveObject(id) == &camera)
        camera.m_IsInScriptRender = false;
}
