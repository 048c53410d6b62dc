// A texture loaded asynchronously from its stream file reaches the GLES device on Mesa: the read,
// the read callback and the device-thread upload run through the synchronous upload manager, and
// the uploaded texture, point-sampled as its packed settings say, shows the checker texel for
// texel. A process of its own, like the other drawing tests.
#include <fstream>

#include "Runtime/Graphics/AsyncTextureUpload.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/Graphics/SynchronousAsyncUploadManager.h"
#include "Tests/Support/TempFolder.h"

namespace
{
constexpr TextureID kTexture = 12;

class StreamedChecker final : public AsyncTextureLoadOwner
{
public:
    explicit StreamedChecker(std::string file) : m_File(std::move(file)) {}
    void FillAsyncLoadRecord(AsyncTextureLoadRecord& record, int32_t, bool) override
    {
        record.textureID = kTexture;
        record.path = m_File.c_str();
        record.name = "checker";
        record.fileOffset = 8;
        record.dataSize = record.streamSize = 4 * 2 * 4;
        record.imageCount = 1;
        record.dataWidth = record.textureWidth = 4;
        record.dataHeight = record.textureHeight = 2;
        record.textureFormat = kTexFormatRGBA32;
        // One mip, point filtering, clamped.
        record.packedSettings = packed_texture_settings::Pack(1, 1, kTexDim2D, 0, 0, 1, 1, 1);
    }
    void OnAsyncLoadDataArrived() override { arrived = true; }
    bool arrived = false;

private:
    std::string m_File;
};
}

TEST_F(GlesDeviceOnMesa, AnAsynchronouslyLoadedTextureIsUploadedAndDrawnTexelForTexel)
{
    orvan::test::TempFolder folder;
    const std::string file = (folder / "checker.resource").string();
    {
        std::ofstream out(file, std::ios::binary);
        out << "PADDING!";
        for (const auto& texel : kCheckerTexels)
            out.write(reinterpret_cast<const char*>(texel.data()), 4);
    }
    orvan::test::SynchronousAsyncUploadManager manager(*m_Device);
    SetAsyncUploadManager(&manager);
    StreamedChecker checker(file);
    orvan::test::LogCapture log;
    EXPECT_NE(RequestAsyncTextureLoad(checker, 0, true), kInvalidAsyncUploadHandle);
    SetAsyncUploadManager(nullptr);
    EXPECT_TRUE(checker.arrived);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();

    GlesBlitProgram blit;
    ASSERT_TRUE(blit.Create(*m_Device, true, false));
    m_Device->StartFrame();
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
    m_Device->PrepareDraw();
    blit.Draw(*m_Device, kTexture);
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();
    ExpectLastFrameIsChecker();

    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    blit.Destroy(*m_Device);
    m_Device->ReleaseTexture(kTexture);
}
