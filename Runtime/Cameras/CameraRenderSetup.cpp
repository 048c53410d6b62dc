/*
 * Turns a camera's matrices, clip planes and pixel size into device state and the built-in
 * constants shaders read. SetupCameraRender is the path through it: it binds targets and viewport
 * when asked, loads the matrices, has ComputeCameraConstants derive the values and lets
 * WriteCameraConstants store them in the device's built-in block and the pass context. The compute
 * step works on its inputs alone and touches neither camera nor device.
 */
#include "Runtime/Cameras/CameraRenderSetup.h"

#include <algorithm>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

namespace
{
Matrix4x4f CameraScaleMatrix(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f MultiplyCameraMatrices(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result = a;
    result.MultiplyInPlace(b);
    return result;
}

void WriteCameraBuiltinVector(BuiltinShaderParams& params, const char* name, const Vector4f& value)
{
    // An unknown name or an index outside the block leaves the params untouched, so such a
    // constant is dropped silently.
    int32_t index = -1;
    if (FindBuiltinVector(name, &index) && index >= 0 && index < BuiltinShaderParams::kVectorCount)
        params.vectors[index] = value;
}

void WriteCameraBuiltinMatrix(BuiltinShaderParams& params, const char* name, const Matrix4x4f& value)
{
    int32_t index = -1;
    if (FindBuiltinMatrix(name, &index) && index >= 0 && index < BuiltinShaderParams::kMatrixCount)
        params.matrices[index] = value;
}

// The eye index of the stereo copies that carry the camera's own matrices.
constexpr int kStereoEyeMono = 2;

bool IsHDRTargetFormat(int32_t format)
{
    switch (format)
    {
    // 9 stands for the device's default HDR format (an HDR camera's intermediate target asks for it).
    case 2: case 9: case 11: case 12: case 13: case 14: case 15: case 22: return true;
    default: return false;
    }
}

// Returns whether the first colour target is the back buffer, which decides how
// SetupCameraViewport picks its rectangle. A current target texture takes precedence over the
// camera's own list of buffers.
bool BindCameraTargets(Camera& camera, GfxDevice& device)
{
    if (camera.m_CurrentTargetTexture != nullptr)
    {
        // Flag 1: the camera sets its own viewport.
        RenderTexture::SetActive(camera.m_CurrentTargetTexture, 0, -1, 0, 1);
        return false;
    }
    RenderSurfaceBase* backColor = device.QueryBackBufferColor();
    RenderTargetSetup setup;
    // A count of 0 still sets up one colour slot, and a count above kMaxTargetBuffers is cut to
    // it.
    setup.colorCount = std::clamp(camera.m_TargetColorBufferCount, 1, Camera::kMaxTargetBuffers);
    for (int i = 0; i < setup.colorCount; ++i)
        setup.color[i] = camera.m_TargetColorBuffers[i];
    // Only slot 0 falls back to the back buffer; a null in a later slot stays null.
    if (setup.color[0] == nullptr)
        setup.color[0] = backColor;
    setup.depth = camera.m_TargetDepthBuffer != nullptr ? camera.m_TargetDepthBuffer : device.QueryBackBufferDepth();
    // With this recorded as the current target, GetCameraRenderPixelRect sees the camera's own
    // buffer and not an intermediate texture.
    camera.m_CurrentTargetTexture = camera.m_TargetBufferTextures[0];
    // The back buffer alone with its own depth goes through RenderTexture; any other mix, such as
    // back buffer colour with a separate depth buffer, is set on the device directly and can still
    // return true below.
    if (setup.color[0] == backColor && setup.colorCount == 1 && setup.depth == device.QueryBackBufferDepth())
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 1);
        return true;
    }
    device.SetRenderTargets(setup);
    return setup.color[0] != nullptr && setup.color[0]->backBuffer != 0;
}
}

CameraRenderMatrices GetCameraRenderMatrices(const Camera& camera)
{
    CameraRenderMatrices matrices;
    matrices.view = camera.GetWorldToCameraMatrix();
    matrices.projection = camera.GetProjectionMatrix();
    Matrix4x4f inverse;
    // A view that cannot be inverted, such as one scaled to zero on an axis, has no usable
    // translation, so the camera's own position stands in.
    if (matrices.view.InvertFull(inverse))
        matrices.position = inverse.GetPosition();
    else
        matrices.position = camera.GetPosition();
    // No XR device exists here, so the camera's own separation is the one used.
    matrices.stereoSeparation = camera.GetStereoSeparation();
    return matrices;
}

CameraConstants ComputeCameraConstants(const CameraConstantInputs& in)
{
    CameraConstants out;
    out.worldSpaceCameraPos = Vector4f(in.position, 0.0f);
    // The scale on the left negates the z row of the view: a point the view puts at z = -5 comes
    // out at z = 5.
    out.worldToCamera = MultiplyCameraMatrices(CameraScaleMatrix(1.0f, 1.0f, -1.0f), in.view);
    if (!out.worldToCamera.InvertFull(out.cameraToWorld))
        out.cameraToWorld.SetIdentity();
    // Here the flip is on the right, so it mirrors the world point before the transform: (1, 2, 3)
    // is treated as (1, -2, 3).
    out.reflection = MultiplyCameraMatrices(out.worldToCamera, CameraScaleMatrix(1.0f, -1.0f, 1.0f));

    const float n = in.nearPlane;
    const float f = in.farPlane;
    out.projectionParams = Vector4f(in.flipsProjectionIntoTextures ? -1.0f : 1.0f, n, f, f != 0.0f ? 1.0f / f : 1.0f);
    const float w = in.pixelWidth;
    const float h = in.pixelHeight;
    // The last two components are 1 + 1/size: 800 x 400 pixels give (800, 400, 1.00125, 1.0025). A
    // zero size gives 1 there instead of infinity.
    out.screenParams = Vector4f(w, h, 1.0f + (w != 0.0f ? 1.0f / w : 0.0f), 1.0f + (h != 0.0f ? 1.0f / h : 0.0f));

    const float inverseNear = n != 0.0f ? 1.0f / n : 1.0f;
    const float r = f * inverseNear;
    const float a = 1.0f - r;
    const float b = f != 0.0f ? a / f : 0.0f;
    // With near 0.5 and far 100, r = 200, a = -199 and b = -1.99, so the forward vector is (-199,
    // 200, -1.99, 2). 1 / (z * depth + w) is then 0.5 at depth 0 and 100 at depth 1. The reversed
    // vector is (199, 1, 1.99, 0.01), which gives 100 at depth 0 and 0.5 at depth 1, so a shader
    // can use one formula for both directions.
    out.zBufferParams = in.reversedDepth ? Vector4f(-a, r + a, -b, inverseNear + b) : Vector4f(a, r, b, inverseNear);

    // The matrix itself is tested, not the camera's orthographic setting, so an explicit
    // projection is classified by what it does: a bottom row of exactly (0, 0, 0, 1) keeps w at 1,
    // without a perspective divide.
    const Vector4f bottom = in.projection.GetRow(3);
    const bool orthographic = bottom.x == 0.0f && bottom.y == 0.0f && bottom.z == 0.0f && bottom.w == 1.0f;
    // Size 5 at aspect 1.6 gives x = 8 and y = 5. Both are filled in for perspective cameras too,
    // so w has to be read to tell the two kinds apart.
    out.orthoParams = Vector4f(in.orthographicSize * in.aspect, in.orthographicSize, 0.0f, orthographic ? 1.0f : 0.0f);

    out.projection = in.projection;
    if (!in.projection.InvertFull(out.inverseProjection))
        out.inverseProjection.SetIdentity();
    return out;
}

void WriteCameraConstants(const CameraConstants& c, GfxDevice& device, ShaderPassContext& passContext)
{
    BuiltinShaderParams& params = device.GetBuiltinParams();
    WriteCameraBuiltinVector(params, "_WorldSpaceCameraPos", c.worldSpaceCameraPos);
    WriteCameraBuiltinVector(params, "_ProjectionParams", c.projectionParams);
    WriteCameraBuiltinVector(params, "_ScreenParams", c.screenParams);
    WriteCameraBuiltinVector(params, "_ZBufferParams", c.zBufferParams);
    WriteCameraBuiltinVector(params, "orvan_OrthoParams", c.orthoParams);
    WriteCameraBuiltinMatrix(params, "orvan_WorldToCamera", c.worldToCamera);
    WriteCameraBuiltinMatrix(params, "orvan_CameraToWorld", c.cameraToWorld);
    WriteCameraBuiltinMatrix(params, "orvan_CameraProjection", c.projection);
    WriteCameraBuiltinMatrix(params, "orvan_CameraInvProjection", c.inverseProjection);
    // The values above went straight into the block's arrays, so its changed mark is set here by
    // hand.
    params.changed = 1;

    device.SetStereoMatrix(kStereoEyeMono, kStereoMatrixInverseCameraProjection, c.inverseProjection);
    device.SetStereoMatrix(kStereoEyeMono, kStereoMatrixWorldToCamera, c.worldToCamera);
    device.SetStereoMatrix(kStereoEyeMono, kStereoMatrixCameraToWorld, c.cameraToWorld);

    static FastPropertyName s_Reflection;
    // The name is resolved on the first call and kept in the static; a negative index means not
    // yet resolved.
    if (s_Reflection.index < 0)
        InitFastPropertyName(s_Reflection, "_Reflection");
    passContext.properties.SetMatrix(s_Reflection, c.reflection);
}

RectInt GetCameraRenderPixelRect(const Camera& camera)
{
    const RenderTexture* target = camera.m_CurrentTargetTexture;
    // Intermediate means neither the camera's assigned target texture nor its first target buffer;
    // the camera's pixel rectangle applies to those two.
    const bool intermediate = target != nullptr && target->GetInstanceID() != camera.GetTargetTextureID() && target != camera.m_TargetBufferTextures[0];
    // No stereo rendering here: an intermediate texture of the camera stack is drawn whole.
    if (intermediate)
        return RectInt{0, 0, target->GetDataWidth(), target->GetDataHeight()};
    return RoundRectToPixels(camera.GetPixelRect());
}

void SetupCameraViewport(Camera& camera, GfxDevice& device)
{
    // Binding has to come first, because it can change the current target texture that
    // GetCameraRenderPixelRect reads.
    const bool backBuffer = BindCameraTargets(camera, device);
    device.SetViewportRect(backBuffer ? RoundRectToPixels(camera.GetPixelRect()) : GetCameraRenderPixelRect(camera));
}

void SetupCameraRender(Camera& camera, ShaderPassContext& passContext, const CameraRenderMatrices& matrices, int renderFlags, GfxDevice& device)
{
    // No stereo rendering on this platform: the pool's stereo mode stays 0 while the camera is set up.
    if (RenderBufferManager* pool = GetRenderBufferManagerPointer())
        pool->SetStereoMode(0);
    camera.m_HDRTarget = camera.m_CurrentTargetTexture != nullptr && IsHDRTargetFormat(camera.m_CurrentTargetTexture->GetDesc().colorFormat);
    if (camera.m_HDRTarget)
        passContext.keywords.Enable(kCameraHDRTargetKeywordBit);
    else
        passContext.keywords.Disable(kCameraHDRTargetKeywordBit);
    device.EnableSRGBOutput(GetActiveColorSpace() == kLinearColorSpace);
    if ((renderFlags & kCameraRenderSetViewport) != 0)
        SetupCameraViewport(camera, device);
    device.LoadProjectionMatrix(matrices.projection);
    device.LoadViewMatrix(matrices.view);

    // The screen constants use the camera's pixel rectangle, without the rounding the viewport
    // gets, even when the viewport covers a whole intermediate texture.
    const Rectf pixelRect = camera.GetPixelRect();
    CameraConstantInputs inputs;
    inputs.view = matrices.view;
    inputs.projection = matrices.projection;
    inputs.position = matrices.position;
    inputs.nearPlane = camera.GetProjectionNear();
    inputs.farPlane = camera.GetProjectionFar();
    inputs.pixelWidth = pixelRect.width;
    inputs.pixelHeight = pixelRect.height;
    inputs.orthographicSize = camera.GetOrthographicSize();
    inputs.aspect = camera.GetAspect();
    inputs.flipsProjectionIntoTextures = device.IsProjectionFlipped();
    inputs.reversedDepth = GetGraphicsCaps().usesReversedZ;
    WriteCameraConstants(ComputeCameraConstants(inputs), device, passContext);
    if (RenderBufferManager* pool = GetRenderBufferManagerPointer())
        pool->SetStereoMode(0);
}

void SetupCameraRender(Camera& camera, ShaderPassContext& passContext, int renderFlags, GfxDevice& device)
{
    SetupCameraRender(camera, passContext, GetCameraRenderMatrices(camera), renderFlags, device);
}
