#pragma once
// Culling and drawing one camera outside the frame loop (reflection probes, cubemaps, scripts),
// with the device state saved before and restored after. Main thread only.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

class Camera;
class CameraPerformRenderFunction;
class GfxDevice;
class Object;
struct CameraStack;
struct ShaderPassContext;

struct CameraRenderState
{
    RectInt viewport{};
    RectInt scissor{};
    bool scissorOn = false;
    bool sRGBWrite = false;
    Camera* currentCamera = nullptr;
    CameraStack* currentStack = nullptr;
    Matrix4x4f view;
    Matrix4x4f world;
    Matrix4x4f projection;
    // The active render texture by instance ID (0: the back buffer), so one destroyed in between
    // is not reached.
    int32_t activeRenderTexture = 0;
    // The global "_CameraDepthTexture" and "_CameraDepthNormalsTexture"; empty when the sheet had none.
    TexturePropertyValue depthTexture{};
    TexturePropertyValue depthNormalsTexture{};
};

void SaveRenderState(CameraRenderState& state, ShaderPassContext& passContext, GfxDevice& device);
// Also puts the saved current camera back on the device when it still exists.
void RestoreRenderState(const CameraRenderState& state, ShaderPassContext& passContext, GfxDevice& device);

// Nested script renders of the same camera are dropped silently; the device state is restored
// on every exit unless flag 0x10 asks to keep it.
void CameraScriptRender(Camera& camera, int renderFlags, const Object* replacementShader, const char* replacementTag,
    CameraPerformRenderFunction& renderFunction, ShaderPassContext& passContext, GfxDevice& device);
