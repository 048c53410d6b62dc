#pragma once
// Custom render texture drawing on the graphics device: the texture is the `RenderTexture` of the
// state's instance ID, its double buffer a second render texture named "<name>_2" kept in step
// with it, zone draws are null-geometry triangles with the update material's pass applied.
#include <cstdint>
#include <unordered_map>

#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureManager.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

class GfxDevice;
class Material;
class RenderTexture;
struct DeviceDepthState;

namespace orvan::crt
{
class CustomRenderTextureDeviceTarget final : public CustomRenderTextureDrawTarget
{
public:
    explicit CustomRenderTextureDeviceTarget(GfxDevice& device);
    ~CustomRenderTextureDeviceTarget() override;
    CustomRenderTextureDeviceTarget(const CustomRenderTextureDeviceTarget&) = delete;
    CustomRenderTextureDeviceTarget& operator=(const CustomRenderTextureDeviceTarget&) = delete;

    void SetActive(CustomRenderTextureState& texture, bool second, int32_t faceOrSlice) override;
    void RestorePreviousTarget() override;
    void PrepareTextures(CustomRenderTextureState& texture) override;
    void CopySecondIntoTexture(CustomRenderTextureState& texture) override;
    void ClearColor(const ColorRGBAf& color) override;
    void BlitInitialization(CustomRenderTextureState& texture, const Vector4f& parameters, const Vector4f& info) override;
    void SetViewport(int32_t width, int32_t height) override;
    void SetMaterialVector(CustomRenderTextureState& texture, const char* name, const Vector4f& value) override;
    void SetMaterialVectorArray(CustomRenderTextureState& texture, const char* name, const Vector4f* values, uint32_t count) override;
    void SetMaterialFloatArray(CustomRenderTextureState& texture, const char* name, const float* values, uint32_t count) override;
    void SetSelfTexture(CustomRenderTextureState& texture, const char* name, bool self) override;
    void SetDepthState() override;
    void ApplyPass(CustomRenderTextureState& texture, int32_t pass) override;
    void DrawNullGeometryTriangles(uint32_t vertexCount) override;

    RenderTexture* SecondTextureOf(int32_t instanceID) const;

private:
    RenderTexture* TextureOf(const CustomRenderTextureState& texture) const;
    void ReleaseSecond(int32_t instanceID);

    GfxDevice& m_Device;
    ShaderPassContext m_Context;
    std::unordered_map<int32_t, int32_t> m_Seconds; // texture ID -> second texture ID
    RenderTexture* m_PreviousTarget = nullptr;
    bool m_PreviousKnown = false;
    RenderTexture* m_CurrentTarget = nullptr;
    int32_t m_CurrentFace = -1;
    int32_t m_CurrentSlice = 0;
    int32_t m_BlitMaterialID = 0;
    DeviceDepthState* m_DepthState = nullptr;
    bool m_PassApplied = false;
};
} // namespace orvan::crt
