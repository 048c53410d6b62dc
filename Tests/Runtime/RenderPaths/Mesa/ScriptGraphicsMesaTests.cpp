// Clears and texture copies on the real GLES device over Mesa, read back from a render texture: a native
// clear of the whole target, a quad of the sample clear shader over part of it, a region copied exactly from
// a texture, and a copy between formats of different block sizes refused with the destination kept. A
// process of its own (one Mesa context per process).
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/RenderTargetHelpers.h"
#include "Runtime/RenderPaths/TextureCopies.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/Cameras/CameraRenderTestScope.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"
#include "Tools/SampleData/SampleShaders.h"

namespace
{
using Rgba = std::array<uint8_t, 4>;
constexpr int32_t kTargetSize = 16;

Shader* gClearShader = nullptr;
Shader* gErrorShader = nullptr;
Shader* LoadClearOrErrorShader(const char* name)
{
    return std::string(name) == kClearShaderResourceName ? gClearShader : std::string(name) == kErrorShaderResourceName ? gErrorShader : nullptr;
}

class ScriptGraphicsOnMesa : public GlesDeviceOnMesa
{
protected:
    void SetUp() override
    {
        GlesDeviceOnMesa::SetUp();
        m_Scope.emplace(*m_Device);
        gErrorShader = m_Scope->ErrorShader();
        gClearShader = orvan::test::LoadShaderFromBytes(orvan::sample::ClearShaderBytes());
        SetBuiltinShaderLoader(&LoadClearOrErrorShader);
        m_Target = CreateObject<RenderTexture>();
        m_Target->SetWidth(kTargetSize);
        m_Target->SetHeight(kTargetSize);
        m_Target->SetDepthFormat(0);
        ASSERT_TRUE(m_Target->Create());
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        DeleteObject(m_Target);
        for (Texture2D* texture : m_Textures)
            DeleteObject(texture);
        DeleteObject(gClearShader);
        gClearShader = nullptr;
        m_Scope.reset();
        GlesDeviceOnMesa::TearDown();
    }

    // Every pixel of the target, rows from the bottom.
    std::vector<Rgba> ReadTarget()
    {
        RenderTexture::SetActive(m_Target);
        std::vector<uint8_t> bytes(size_t(kTargetSize * kTargetSize * 4));
        ImageReference image;
        InitImageReference(image, kTargetSize, kTargetSize, kTargetSize * 4, kTexFormatRGBA32, bytes.data());
        EXPECT_TRUE(m_Device->ReadPixelsIntoImage(image, 0, 0, kTargetSize, kTargetSize, 0, 0));
        std::vector<Rgba> pixels(size_t(kTargetSize * kTargetSize));
        std::memcpy(pixels.data(), bytes.data(), bytes.size());
        return pixels;
    }
    static Rgba At(const std::vector<Rgba>& pixels, int32_t x, int32_t y) { return pixels[size_t(y * kTargetSize + x)]; }

    void Clear(uint32_t flags, const ColorRGBAf& colour)
    {
        ShaderPassContext context;
        ClearRenderTarget(*m_Device, flags, colour, 1.0f, 0, context);
    }

    // A texture of the target's size uploaded with texel (x, y) = (x * 16, y * 16, 7, 255), or in another format
    // filled with one byte value.
    Texture2D* MakeTexture(int32_t format)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(kTargetSize, kTargetSize, format, 0));
        uint8_t* pixels = texture->GetTexData()->pixels.data();
        if (format == kTexFormatRGBA32)
        {
            for (int32_t y = 0; y < kTargetSize; ++y)
                for (int32_t x = 0; x < kTargetSize; ++x)
                {
                    uint8_t* p = pixels + (y * kTargetSize + x) * 4;
                    p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 16), p[2] = 7, p[3] = 255;
                }
        }
        else
            std::memset(pixels, 0x55, size_t(texture->GetTexData()->imageSize));
        texture->ApplyUpload();
        m_Textures.push_back(texture);
        return texture;
    }

    std::optional<orvan::test::CameraRenderTestScope> m_Scope;
    RenderTexture* m_Target = nullptr;
    std::vector<Texture2D*> m_Textures;
};

TEST_F(ScriptGraphicsOnMesa, AWholeTargetClearsNativelyAndAPartWithTheClearShadersQuad)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool partial = caps.hasPartialNativeClear;
    RenderTexture::SetActive(m_Target);
    m_Device->SetViewportRect(RectInt{0, 0, kTargetSize, kTargetSize});
    Clear(1, ColorRGBAf(1, 0, 0, 1));
    const std::vector<Rgba> red = ReadTarget();
    for (const Rgba& pixel : red)
        ASSERT_EQ(pixel, (Rgba{255, 0, 0, 255}));

    // Without partial native clears the viewport's part is drawn over by the colour pass of the clear shader.
    caps.hasPartialNativeClear = false;
    RenderTexture::SetActive(m_Target);
    m_Device->SetViewportRect(RectInt{4, 2, 8, 6});
    Clear(1, ColorRGBAf(0, 1, 0, 1));
    caps.hasPartialNativeClear = partial;
    const std::vector<Rgba> split = ReadTarget();
    for (int32_t y = 0; y < kTargetSize; ++y)
        for (int32_t x = 0; x < kTargetSize; ++x)
        {
            const bool inside = x >= 4 && x < 12 && y >= 2 && y < 8;
            ASSERT_EQ(At(split, x, y), inside ? (Rgba{0, 255, 0, 255}) : (Rgba{255, 0, 0, 255})) << x << ", " << y;
        }
}

TEST_F(ScriptGraphicsOnMesa, ATextureHasNoNativePointerBeforeItsUpload)
{
    Texture2D* texture = CreateObject<Texture2D>();
    m_Textures.push_back(texture);
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
    EXPECT_EQ(m_Device->QueryNativeTexture(texture->GetTextureID()), nullptr);
    texture->ApplyUpload();
    EXPECT_NE(m_Device->QueryNativeTexture(texture->GetTextureID()), nullptr);
}

TEST_F(ScriptGraphicsOnMesa, ARegionCopiesExactlyAndAnotherBlockSizeIsRefusedKeepingTheDestination)
{
    Texture2D* source = MakeTexture(kTexFormatRGBA32);
    RenderTexture::SetActive(m_Target);
    m_Device->SetViewportRect(RectInt{0, 0, kTargetSize, kTargetSize});
    Clear(1, ColorRGBAf(0, 0, 0, 1));
    {
        orvan::test::LogCapture log;
        ASSERT_TRUE(CopyTexture(source, 0, 0, 3, 5, 4, 2, m_Target, 0, 0, 10, 12));
        EXPECT_EQ(log.Count(), 0u);
    }
    const std::vector<Rgba> copied = ReadTarget();
    for (int32_t y = 0; y < kTargetSize; ++y)
        for (int32_t x = 0; x < kTargetSize; ++x)
        {
            const bool inside = x >= 10 && x < 14 && y >= 12 && y < 14;
            const Rgba expected = inside ? Rgba{uint8_t((x - 7) * 16), uint8_t((y - 7) * 16), 7, 255} : Rgba{0, 0, 0, 255};
            ASSERT_EQ(At(copied, x, y), expected) << x << ", " << y;
        }

    // The GL name behind a texture once it is uploaded.
    EXPECT_NE(m_Device->QueryNativeTexture(source->GetTextureID()), nullptr);
    // Two bytes a texel against four: the device refuses, the target keeps what it held.
    Texture2D* narrow = MakeTexture(7);
    {
        orvan::test::LogCapture log;
        CopyTexture(narrow, 0, 0, m_Target, 0, 0);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Messages()[0].rfind("Graphics.CopyTexture can only copy between same texture format groups", 0), 0u) << log.Messages()[0];
    }
    EXPECT_EQ(ReadTarget(), copied);
}
}
