// Texture2D objects on the GLES device on Mesa: one made at run time from the checker's texels and
// applied, and a non-readable one loaded without pixels whose texels are streamed from a resource
// file through the time-sliced upload manager; each, drawn over the display, shows the checker
// texel for texel. A cubemap's six faces, applied or streamed through the manager, read back from
// the device holding their own colours. A process of its own, like the other drawing tests.
#include <fstream>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TimeSlicedUploadManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/TempFolder.h"

// Makes the fixture's device the global one, so that texture objects created in a test upload to
// it, and offers a draw check shared by the Texture2D tests.
class Texture2DOnMesa : public GlesDeviceOnMesa
{
protected:
    void SetUp() override
    {
        // The base comes first because it provides m_Device, which is registered below.
        GlesDeviceOnMesa::SetUp();
        EnsureObjectSystemStarted();
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(m_Device);
    }
    void TearDown() override
    {
        // The earlier device is put back before the base tears its own down, so the global pointer
        // never names a device that is going away.
        SetGfxDeviceInstance(m_Previous);
        GlesDeviceOnMesa::TearDown();
    }

    // Point filtering, clamped.
    static void UsePointClamp(Texture2D& texture)
    {
        texture.SetFilterMode(0);
        texture.SetWrapMode(1);
    }

    // Draws the texture over the whole display and compares the presented frame. The caller sets
    // point filtering first, since blended texel edges would not match the checker.
    void DrawExpectingChecker(TextureID texture)
    {
        GlesBlitProgram blit;
        ASSERT_TRUE(blit.Create(*m_Device, true, false));
        m_Device->StartFrame();
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        // The 4 x 2 texture fills 16 x 8 pixels, so each texel covers a block of 4 x 4 pixels.
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        m_Device->PrepareDraw();
        blit.Draw(*m_Device, texture);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
        ExpectLastFrameIsChecker();
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
        blit.Destroy(*m_Device);
    }

    // The global device found in SetUp, which may be null; TearDown puts it back.
    GfxDevice* m_Previous = nullptr;
};

TEST_F(Texture2DOnMesa, ATextureMadeAtRunTimeIsAppliedAndDrawnTexelForTexel)
{
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 2, kTexFormatRGBA32, 0, 1));
    ImageReference image;
    ASSERT_TRUE(texture->GetWritableImage(image, 0, 0));
    // Texel i lies in row i / 4 and column i % 4, so i = 6 goes to rowBytes + 8. Stepping by
    // rowBytes stays right if the rows are padded.
    for (size_t i = 0; i < kCheckerTexels.size(); ++i)
        std::memcpy(static_cast<uint8_t*>(image.data) + (i / 4) * size_t(image.rowBytes) + (i % 4) * 4, kCheckerTexels[i].data(), 4);
    UsePointClamp(*texture);
    orvan::test::LogCapture log;
    texture->Apply(false, false);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    EXPECT_TRUE(texture->IsUploaded());
    DrawExpectingChecker(texture->GetTextureID());
    DeleteObject(texture);
}

namespace
{
// Appends the value as four bytes, lowest first: 32 becomes 32, 0, 0, 0.
void Word(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// A non-readable 4 x 2 RGBA32 texture without stored pixels, point-sampled and clamped, whose
// texels lie at offset 8 of the resource file.
std::vector<uint8_t> StreamedTextureBytes(const std::string& resource)
{
    // The stream has no field tags, so the words must stand in exactly the order in which the
    // texture reads its fields.
    std::vector<uint8_t> bytes;
    Word(bytes, 0);                       // m_Name ""
    Word(bytes, 4);                       // m_ForcedFallbackFormat
    Word(bytes, 0);                       // m_DownscaleFallback, align
    // The image size is 4 * 2 * 4 = 32 bytes, the same as the stream size written further down.
    for (uint32_t v : {4u, 2u, 32u, 4u, 1u})
        Word(bytes, v);                   // width, height, image size, format, mips
    Word(bytes, 0);                       // m_IsReadable 0, m_StreamingMipmaps 0, align
    Word(bytes, 0);                       // priority
    Word(bytes, 1);                       // image count
    Word(bytes, 2);                       // dimension
    for (uint32_t v : {0u, 1u, 0u, 1u, 1u, 1u})
        Word(bytes, v);                   // settings: point, aniso 1, bias 0, clamp x3
    Word(bytes, 0);                       // m_LightmapFormat
    Word(bytes, 0);                       // m_ColorSpace
    Word(bytes, 0);                       // image data: none
    Word(bytes, 8);                       // m_StreamData offset
    Word(bytes, 32);                      // size
    // The path is stored as its length, its characters and then zeros up to the next multiple of
    // four.
    Word(bytes, uint32_t(resource.size()));
    bytes.insert(bytes.end(), resource.begin(), resource.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    return bytes;
}
}

TEST_F(Texture2DOnMesa, ANonReadableTextureIsStreamedFromItsResourceFileThroughTheUploadManager)
{
    orvan::test::TempFolder folder;
    const std::string resource = (folder / "sharedassets0.resS").string();
    {
        std::ofstream out(resource, std::ios::binary);
        // Eight characters, written without a terminator, put the first texel at offset 8, where
        // m_StreamData points.
        out << "PADDING!";
        for (const auto& texel : kCheckerTexels)
            out.write(reinterpret_cast<const char*>(texel.data()), 4);
    }
    CreateFileSystem();
    CreateAsyncReadManager();
    TimeSlicedUploadManager manager;
    // The loading code finds the manager through this global pointer, so it has to be set before
    // the texture loads.
    SetAsyncUploadManager(&manager);
    // Runs before the texture exists, so it cannot upload any of its texels. The test makes no
    // further call, and the upload has to finish within the two load steps below.
    manager.ProcessUploads(*m_Device, 2, AsyncUploadSettings{1, true});

    Texture2D* texture = CreateObject<Texture2D>();
    {
        orvan::test::MemoryReadTransfer read(StreamedTextureBytes(resource));
        texture->TransferRead(read);
        ASSERT_FALSE(read.HadError());
    }
    EXPECT_FALSE(texture->IsReadable());
    orvan::test::LogCapture log;
    // The load is prepared before the object is woken, and the upload must be complete once both
    // calls have returned.
    texture->PrepareLoadedAsset();
    texture->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    EXPECT_TRUE(texture->IsAsyncUploadDone());
    // No copy of the pixels stays in main memory, as the texture is not readable.
    EXPECT_EQ(texture->GetTexData(), nullptr);
    EXPECT_EQ(FindTextureByID(texture->GetTextureID()), texture);
    DrawExpectingChecker(texture->GetTextureID());

    // The texture goes first, while the services it was loaded through still exist. The manager is
    // a local object, so the global pointer to it is cleared before it leaves scope.
    DeleteObject(texture);
    SetAsyncUploadManager(nullptr);
    DestroyAsyncReadManager();
    DestroyFileSystem();
}

TEST_F(Texture2DOnMesa, ACubemapUploadedToTheDeviceHoldsEachFacesColourOnItsAxis)
{
    Cubemap* cubemap = CreateObject<Cubemap>();
    // Six images of 4 x 4 texels, one for each face.
    ASSERT_TRUE(cubemap->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, 1, 0, kTexDimCUBE));
    // +x red, -x cyan, +y green, -y magenta, +z blue, -z yellow.
    const uint8_t colours[6][4] = {{255, 0, 0, 255}, {0, 255, 255, 255}, {0, 255, 0, 255},
                                   {255, 0, 255, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (int face = 0; face < 6; ++face)
    {
        ImageReference image;
        // The face number is the image index, in the order of the colour table.
        ASSERT_TRUE(cubemap->GetWritableImage(image, face, 0));
        for (int i = 0; i < 16; ++i)
            std::memcpy(static_cast<uint8_t*>(image.data) + (i / 4) * size_t(image.rowBytes) + (i % 4) * 4, colours[face], 4);
    }
    orvan::test::LogCapture log;
    cubemap->Apply(false, false);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    // Clamped, although the test never sets a wrap mode on the cubemap.
    EXPECT_EQ(cubemap->GetSettings().m_WrapU, 1);

    GlesApi& api = m_Device->GetApi();
    const GLuint name = GLuint(reinterpret_cast<uintptr_t>(m_Device->QueryNativeTexture(cubemap->GetTextureID())));
    ASSERT_NE(name, 0u);
    // OpenGL ES cannot read a texture's texels directly, so each face is attached to a framebuffer
    // and read from there.
    GLuint framebuffer = 0;
    api.glGenFramebuffers(1, &framebuffer);
    api.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    for (int face = 0; face < 6; ++face)
    {
        // The face targets are consecutive values in the order +x, -x, +y, -y, +z, -z, the same as
        // the colour table: face 3 is -y and must be magenta.
        api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), name, 0);
        ASSERT_EQ(api.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE)) << face;
        // Declared inside the loop and zeroed, so a read that writes nothing cannot pass on the
        // texels of the face before.
        uint8_t texels[4 * 4 * 4] = {};
        api.glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(std::memcmp(texels + i * 4, colours[face], 4), 0) << "face " << face << " texel " << i;
    }
    api.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    api.glDeleteFramebuffers(1, &framebuffer);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
    DeleteObject(cubemap);
}

TEST_F(Texture2DOnMesa, ACubemapStreamedThroughTheUploadManagerHoldsEachFacesColour)
{
    const uint8_t colours[6][4] = {{255, 0, 0, 255}, {0, 255, 255, 255}, {0, 255, 0, 255},
                                   {255, 0, 255, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    orvan::test::TempFolder folder;
    const std::string resource = (folder / "sharedassets0.resS").string();
    {
        std::ofstream out(resource, std::ios::binary);
        // The faces follow each other without gaps, 16 texels * 4 bytes = 64 bytes each, so face 2
        // starts at byte 128.
        for (const auto& colour : colours)
            for (int i = 0; i < 16; ++i)
                out.write(reinterpret_cast<const char*>(colour), 4);
    }
    CreateFileSystem();
    CreateAsyncReadManager();
    TimeSlicedUploadManager manager;
    SetAsyncUploadManager(&manager);
    // As in the streamed Texture2D test, this runs before there is anything of the cubemap to
    // upload.
    manager.ProcessUploads(*m_Device, 2, AsyncUploadSettings{1, false});

    Cubemap* cubemap = CreateObject<Cubemap>();
    ASSERT_TRUE(cubemap->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, 1, 0, kTexDimCUBE));
    // The stream information is set directly instead of being read from serialized bytes: offset 0
    // and 6 * 64 = 384 bytes, the whole resource file.
    cubemap->GetStreamDataForWriting() = serialize::StreamingInfo{0, 6 * 64, core::string(resource.c_str())};
    orvan::test::LogCapture log;
    // InitTexture gave only the size and format; the face colours can reach the device only
    // through these two load steps.
    cubemap->PrepareLoadedAsset();
    cubemap->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    EXPECT_EQ(cubemap->GetSettings().m_WrapV, 1);

    GlesApi& api = m_Device->GetApi();
    const GLuint name = GLuint(reinterpret_cast<uintptr_t>(m_Device->QueryNativeTexture(cubemap->GetTextureID())));
    ASSERT_NE(name, 0u);
    GLuint framebuffer = 0;
    api.glGenFramebuffers(1, &framebuffer);
    api.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Reads back from the device, so it checks that each 64-byte slice of the file landed on its
    // own face.
    for (int face = 0; face < 6; ++face)
    {
        api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), name, 0);
        ASSERT_EQ(api.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE)) << face;
        uint8_t texels[4 * 4 * 4] = {};
        api.glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(std::memcmp(texels + i * 4, colours[face], 4), 0) << "face " << face << " texel " << i;
    }
    api.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    api.glDeleteFramebuffers(1, &framebuffer);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));

    // Same order as for the streamed Texture2D: the object first, then the manager's registration,
    // then the read manager and the file system.
    DeleteObject(cubemap);
    SetAsyncUploadManager(nullptr);
    DestroyAsyncReadManager();
    DestroyFileSystem();
}
