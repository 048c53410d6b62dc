#pragma once
// Putting a camera on the graphics device: its matrices, viewport, sRGB write and the built-in
// camera constants shaders read. The render entry and every render path that switches back to
// the camera call SetupCameraRender. Main thread only.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class GfxDevice;
struct ShaderPassContext;

struct CameraRenderMatrices
{
    Matrix4x4f view;
    Matrix4x4f projection;
    // The translation of the inverse view, so an explicit view matrix moves it.
    Vector3f position{0.0f, 0.0f, 0.0f};
    float stereoSeparation = 0.0f;
};

CameraRenderMatrices GetCameraRenderMatrices(const Camera& camera);

// What the built-in camera constants are made of.
struct CameraConstantInputs
{
    Matrix4x4f view;
    Matrix4x4f projection;
    Vector3f position{0.0f, 0.0f, 0.0f};
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    float orthographicSize = 0.0f;
    float aspect = 1.0f;
    bool flipsProjectionIntoTextures = false;
    bool reversedDepth = false;
};

struct CameraConstants
{
    Vector4f worldSpaceCameraPos;
    Vector4f projectionParams;
    Vector4f screenParams;
    Vector4f zBufferParams;
    Vector4f orthoParams;
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    Matrix4x4f reflection;
    Matrix4x4f projection;
    Matrix4x4f inverseProjection;
};

CameraConstants ComputeCameraConstants(const CameraConstantInputs& inputs);

// Writes the constants into the device's built-in block (the stereo copies for eye index 2
// through SetStereoMatrix) and "_Reflection" into the context's global properties.
void WriteCameraConstants(const CameraConstants& constants, GfxDevice& device, ShaderPassContext& passContext);

// The keyword bit set while the camera draws into a half or float target.
inline constexpr uint32_t kCameraHDRTargetKeywordBit = 23;
// Render flag: set the viewport from the camera.
inline constexpr int kCameraRenderSetViewport = 0x4;

// The viewport is the rounded scaled pixel rect.
void SetupCameraViewport(Camera& camera, GfxDevice& device);
// The pixels the camera draws into now: the whole texture of its stack's intermediate target,
// else its pixel rectangle.
RectInt GetCameraRenderPixelRect(const Camera& camera);
void SetupCameraRender(Camera& camera, ShaderPassContext& passContext, const CameraRenderMatrices& matrices, int renderFlags, GfxDevice& device);
void SetupCameraRender(Camera& camera, ShaderPassContext& passContext, int renderFlags, GfxDevice& device);
