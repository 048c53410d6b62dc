#pragma once
// A camera as the render loop sees it that stands still at the origin: orthographic, identity matrices, a solid
// clear, no depth texture, no skybox and no command buffers, over a target of the given pixel size.
#include "Runtime/RenderPaths/RenderLoop.h"

namespace orvan::test
{
class StillRenderLoopCamera final : public RenderLoopCamera
{
public:
    StillRenderLoopCamera(float width, float height) : m_Width(width), m_Height(height) {}

    Matrix4x4f GetWorldToCameraMatrix() const override { return Identity(); }
    Vector3f GetPosition() const override { return Vector3f(0, 0, 0); }
    Rectf GetRenderRectangle() const override { return Rectf(0, 0, m_Width, m_Height); }
    int32_t GetCameraKind() const override { return 1; }
    bool GetOrthographic() const override { return true; }
    bool UsesGraphicsSettingsTransparencySort() const override { return false; }
    int32_t GetTransparencySortMode() const override { return 2; }
    Vector3f GetTransparencySortAxis() const override { return Vector3f(0, 0, 1); }
    uint32_t GetClearFlags() const override { return 2; }
    bool HasSkyboxMaterial() const override { return false; }
    void DrawSkybox() override {}
    void ClearCameraTarget() override {}
    uint32_t GetDepthTextureMode() const override { return 0; }
    void InvokeCommandBuffers(int, RenderNodeQueue&) override {}
    void ApplyRenderSetup(int) override {}
    Matrix4x4f GetProjectionMatrix() const override { return Identity(); }
    bool GetNonJitteredProjectionMatrix(Matrix4x4f&) const override { return false; }
    bool GetUseJitteredProjectionForTransparent() const override { return false; }
    bool IsStereo() const override { return stereo; }
    Matrix4x4f GetStereoProjectionMatrix(int) const override { return Identity(); }
    bool GetStereoNonJitteredProjectionMatrix(int, Matrix4x4f&) const override { return false; }
    Matrix4x4f GetStereoViewMatrix(int) const override { return Identity(); }
    int GetTemporaryTextureStereoMode() const override { return 0; }

    // Set to make the camera render both eyes.
    bool stereo = false;

    static Matrix4x4f Identity()
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }

private:
    float m_Width;
    float m_Height;
};
}
