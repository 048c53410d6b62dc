// The sample textures, written by the sample-data tool with the engine's own transfer, read back
// into fresh textures and uploaded to the GLES device on Mesa (the streamed one from its resource
// file through the time-sliced upload manager), then drawn over the display by the blit program:
// every pixel shows its texel, for compressed textures their CPU decode. A process of its own, like
// the other drawing tests.
#include <fstream>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Graphics/TimeSlicedUploadManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/SampleTextures.h"

class SampleTexturesOnMesa : public GlesDeviceOnMesa
{
protected:
    void SetUp() override
    {
        GlesDeviceOnMesa::SetUp();
        EnsureObjectSystemStarted();
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(m_Device);
        CreateFileSystem();
        CreateAsyncReadManager();
        SetAsyncUploadManager(&m_Uploads);
        m_Uploads.ProcessUploads(*m_Device, 2, AsyncUploadSettings{1, false});
    }
    void TearDown() override
    {
        SetAsyncUploadManager(nullptr);
        DestroyAsyncReadManager();
        DestroyFileSystem();
        SetGfxDeviceInstance(m_Previous);
        GlesDeviceOnMesa::TearDown();
    }

    // A, R, G, B texels as the device holds them: R, G, B, A.
    static std::vector<uint8_t> ARGBToRGBA(const uint8_t* argb, size_t texels)
    {
        std::vector<uint8_t> rgba;
        for (size_t i = 0; i < texels; ++i, argb += 4)
            rgba.insert(rgba.end(), {argb[1], argb[2], argb[3], argb[0]});
        return rgba;
    }

    // The texels the texture should show at level 0, RGBA8, row 0 first.
    static std::vector<uint8_t> ExpectedTexels(SampleTextureKind kind, const std::vector<uint8_t>& stored)
    {
        TextureFormat format = kTexFormatNone;
        switch (kind)
        {
        case kSampleTextureMippedARGB32: return ARGBToRGBA(stored.data(), size_t(kSampleMippedTextureSize * kSampleMippedTextureSize));
        case kSampleTextureEtc2: format = kTexFormatETC2_RGBA8; break;
        case kSampleTextureAstc: format = kTexFormatASTC_RGB_4x4; break;
        case kSampleTextureCrunchEtc: format = kTexFormatETC_RGB4; break;
        default: return SampleCheckerTexels();
        }
        std::vector<uint8_t> decoded(64);
        EXPECT_TRUE(DecompressTextureInSoftware(format, kTexFormatRGBA32, 4, 4, stored.data(), stored.size(), 4, 4, decoded.data()));
        return decoded;
    }

    // Draws the texture over the 16 x 8 display: each texel of a 4 x 4 texture covers 4 x 2
    // pixels, of an 8 x 8 one 2 x 1.
    void DrawExpecting(TextureID texture, const std::vector<uint8_t>& texels, int32_t size = 4)
    {
        GlesBlitProgram blit;
        ASSERT_TRUE(blit.Create(*m_Device, true, false));
        m_Device->StartFrame();
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        m_Device->PrepareDraw();
        blit.Draw(*m_Device, texture);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
        ExpectLastFrame([&](int32_t x, int32_t y) {
            const size_t texel = size_t((7 - y) / (8 / size) * size + x / (16 / size)) * 4;
            return std::array<uint8_t, 4>{texels[texel], texels[texel + 1], texels[texel + 2], texels[texel + 3]};
        });
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
        blit.Destroy(*m_Device);
    }

    // Every level as uploaded, read back through a framebuffer over that level: exactly the stored
    // chain (made by the blitter's half-size bilinear blits) in the device's byte order.
    void ExpectLevels(TextureID texture, const std::vector<uint8_t>& storedChain, int32_t size)
    {
        GlesApi& gl = m_Device->GetApi();
        const GLuint name = GLuint(reinterpret_cast<uintptr_t>(m_Device->QueryNativeTexture(texture)));
        ASSERT_NE(name, 0u);
        GLint previous = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        size_t offset = 0;
        for (int level = 0; (size >> level) > 0; ++level)
        {
            const int32_t levelSize = size >> level;
            const size_t texels = size_t(levelSize * levelSize);
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, level);
            std::vector<uint8_t> pixels(texels * 4);
            gl.glReadPixels(0, 0, levelSize, levelSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            ASSERT_LE(offset + texels * 4, storedChain.size());
            EXPECT_EQ(pixels, ARGBToRGBA(storedChain.data() + offset, texels)) << "level " << level;
            offset += texels * 4;
        }
        // The store keeps one spare pixel past the chain.
        EXPECT_EQ(offset + 4, storedChain.size());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        gl.glDeleteFramebuffers(1, &framebuffer);
        EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
    }

    TimeSlicedUploadManager m_Uploads;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(SampleTexturesOnMesa, EverySampleTextureLoadsUploadsAndDrawsItsTexels)
{
    orvan::test::TempFolder folder;
    const std::string resourcePath = (folder / "sharedassets0.resS").string();
    std::vector<uint8_t> resource;
    for (int k = 0; k < kSampleTextureKindCount; ++k)
    {
        const SampleTextureKind kind = SampleTextureKind(k);
        SCOPED_TRACE(GetSampleTextureName(kind));
        Texture2D* source = CreateObject<Texture2D>();
        ASSERT_TRUE(FillSampleTexture(*source, kind, resourcePath, resource));
        const std::vector<uint8_t> bytes = WriteSampleTextureBytes(*source, 0);
        std::vector<uint8_t> stored;
        if (const TexturePixelStore* pixels = source->GetTexData())
            stored.assign(pixels->pixels.begin(), pixels->pixels.end());
        const std::vector<uint8_t> expected =
            ExpectedTexels(kind, kind == kSampleTextureCrunchEtc ? std::vector<uint8_t>(stored.end() - 8, stored.end()) : stored);
        DeleteObject(source);
        if (kind == kSampleTextureStreamedChecker)
        {
            std::ofstream out(resourcePath, std::ios::binary);
            out.write(reinterpret_cast<const char*>(resource.data()), std::streamsize(resource.size()));
        }

        Texture2D* texture = CreateObject<Texture2D>();
        {
            orvan::test::MemoryReadTransfer read(bytes);
            texture->TransferRead(read);
            ASSERT_FALSE(read.HadError());
        }
        orvan::test::LogCapture log;
        texture->PrepareLoadedAsset();
        texture->AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
        EXPECT_TRUE(texture->IsUploaded());
        EXPECT_EQ(texture->IsReadable(), kind != kSampleTextureStreamedChecker);
        if (kind == kSampleTextureMippedARGB32)
        {
            DrawExpecting(texture->GetTextureID(), expected, kSampleMippedTextureSize);
            ExpectLevels(texture->GetTextureID(), stored, kSampleMippedTextureSize);
        }
        else
        {
            DrawExpecting(texture->GetTextureID(), expected);
        }
        DeleteObject(texture);
    }
}
