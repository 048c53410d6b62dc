#pragma once
// The render paths' view of a real camera, and the default render function that runs the
// camera's rendering path over its culling results. Main thread only.
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/RenderPaths/RenderLoop.h"

class Camera;
class GfxDevice;
struct ShaderPassContext;

class CameraRenderLoopAdapter final : public RenderLoopCamera
{
public:
    CameraRenderLoopAdapter(Camera& camera, ShaderPassContext& passContext, GfxDevice& device);

    Matrix4x4f GetWorldToCameraMatrix() const override;
    Vector3f GetPosition() const override;
    Rectf GetRenderRectangle() const override;
    int32_t GetCameraKind() const override;
    bool GetOrthographic() const override;
    bool UsesGraphicsSettingsTransparencySort() const override;
    int32_t GetTransparencySortMode() const override;
    Vector3f GetTransparencySortAxis() const override;
    uint32_t GetClearFlags() const override;
    bool HasSkyboxMaterial() const override;
    void DrawSkybox() override;
    void ClearCameraTarget() override;
    void ClearCameraTargetColour() override;
    uint32_t GetDepthTextureMode() const override;
    void InvokeCommandBuffers(int event, RenderNodeQueue& queue) override;
    void ApplyRenderSetup(int flags) override;
    Matrix4x4f GetProjectionMatrix() const override;
    bool GetNonJitteredProjectionMatrix(Matrix4x4f& out) const override;
    bool GetUseJitteredProjectionForTransparent() const override;
    // Stereo rendering is not available on this platform.
    bool IsStereo() const override { return false; }
    Matrix4x4f GetStereoProjectionMatrix(int eye) const override;
    bool GetStereoNonJitteredProjectionMatrix(int eye, Matrix4x4f& out) const override;
    Matrix4x4f GetStereoViewMatrix(int eye) const override;
    int GetTemporaryTextureStereoMode() const override { return 0; }
    RenderTexture* GetCurrentTarget() const override;
    void SetCurrentTarget(RenderTexture* texture) override;
    bool IsHDRInUse() const override;
    float GetNearClip() const override;
    float GetFarClip() const override;
    bool IsImplicitProjection() const override;
    float GetFieldOfView() const override;
    float GetAspect() const override;
    Matrix4x4f GetCameraToWorldMatrix() const override;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const override;
    RenderSurfaceBase* GetExplicitDepthBuffer() const override;

private:
    Camera& m_Camera;
    ShaderPassContext& m_PassContext;
    GfxDevice& m_Device;
};

// Runs the rendering path with a render loop made for this render and released after it.
class DefaultCameraRenderFunction final : public CameraPerformRenderFunction
{
public:
    DefaultCameraRenderFunction(ShaderPassContext& passContext, GfxDevice& device) : m_PassContext(passContext), m_Device(device) {}
    void Render(Camera& camera, int32_t renderingPath, CullResults& results) override;

private:
    ShaderPassContext& m_PassContext;
    GfxDevice& m_Device;
};

// Lets the camera loops draw each culled camera with the default render function, on the
// process's device and shared pass context; a camera is skipped while either is missing.
void InstallCameraRenderLoopServices();
