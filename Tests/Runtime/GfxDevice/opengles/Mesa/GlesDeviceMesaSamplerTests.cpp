// Sampler settings of a texture applied through GLTextureSettings reach GL: a point-sampled
// checker drawn with texture coordinates from -0.5 to 1.5 shows its edge texels beyond 0..1
// under clamp and the checker again under repeat. A process of its own, like the other drawing tests.
#include <cmath>

#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"

namespace
{
constexpr TextureID kTexture = 9;

// The texel index along one axis for a pixel centre, the quad's coordinates running from -0.5 to 1.5.
int TexelAt(int pixel, int pixels, int texels, bool repeat)
{
    const float uv = (static_cast<float>(pixel) + 0.5f) / static_cast<float>(pixels) * 2.0f - 0.5f;
    const int texel = static_cast<int>(std::floor(uv * static_cast<float>(texels)));
    if (repeat)
        return ((texel % texels) + texels) % texels;
    return texel < 0 ? 0 : (texel >= texels ? texels - 1 : texel);
}

class SamplerOnMesa : public GlesDeviceOnMesa
{
protected:
    void DrawWithWrap(int wrap)
    {
        GLTextureSettings settings;
        settings.m_FilterMode = 0;
        settings.m_WrapU = settings.m_WrapV = wrap;
        settings.Apply(*m_Device, kTexture, kTexDim2D, false, 0, 2, false);

        m_Device->StartFrame();
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        m_Device->PrepareDraw();
        const float uv[4] = {-0.5f, -0.5f, 2.0f, 2.0f};
        m_Blit.DrawWithUV(*m_Device, kTexture, uv);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
    }

    void ExpectWrapped(bool repeat) const
    {
        ExpectLastFrame([&](int32_t x, int32_t y) {
            const int column = TexelAt(x, 16, 4, repeat);
            const int row = TexelAt(7 - y, 8, 2, repeat); // frame rows are stored top first
            return kCheckerTexels[static_cast<size_t>(row * 4 + column)];
        });
    }

    GlesBlitProgram m_Blit;
};
}

TEST_F(SamplerOnMesa, ClampThenRepeatSetThroughTheSettingsGiveExactTexelsOutsideTheUnitSquare)
{
    ASSERT_TRUE(m_Blit.Create(*m_Device, true, false));
    LoadCheckerTexture(kTexture);

    DrawWithWrap(1);
    ExpectWrapped(false);
    DrawWithWrap(0);
    ExpectWrapped(true);

    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    m_Device->ReleaseTexture(kTexture);
    m_Blit.Destroy(*m_Device);
}
