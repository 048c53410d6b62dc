// A texture loaded asynchronously from its stream file reaches the GLES device on Mesa: the read,
// the read callback and the device-thread upload run through the synchronous upload manager, or
// through the player's time-sliced manager and the read manager's thread, and the uploaded texture,
// point-sampled as its packed settings say, shows the checker texel for texel. A process of its
// own, like the other drawing tests.
#include <fstream>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Graphics/AsyncTextureUpload.h"
#include "Runtime/Graphics/TimeSlicedUploadManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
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

class GlesDeviceStreamingOnMesa : public GlesDeviceOnMesa
{
protected:
    static std::string WriteCheckerStream(const orvan::test::TempFolder& folder);
    void DrawTextureExpectingChecker();
};

// "PADDING!" then the checker's texels.
std::string GlesDeviceStreamingOnMesa::WriteCheckerStream(const orvan::test::TempFolder& folder)
{
    const std::string file = (folder / "checker.resource").string();
    std::ofstream out(file, std::ios::binary);
    out << "PADDING!";
    for (const auto& texel : kCheckerTexels)
        out.write(reinterpret_cast<const char*>(texel.data()), 4);
    return file;
}

void GlesDeviceStreamingOnMesa::DrawTextureExpectingChecker()
{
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

TEST_F(GlesDeviceStreamingOnMesa, AnAsynchronouslyLoadedTextureIsUploadedAndDrawnTexelForTexel)
{
    orvan::test::TempFolder folder;
    const std::string file = WriteCheckerStream(folder);
    orvan::test::SynchronousAsyncUploadManager manager(*m_Device);
    SetAsyncUploadManager(&manager);
    StreamedChecker checker(file);
    orvan::test::LogCapture log;
    EXPECT_NE(RequestAsyncTextureLoad(checker, 0, true), kInvalidAsyncUploadHandle);
    SetAsyncUploadManager(nullptr);
    EXPECT_TRUE(checker.arrived);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    DrawTextureExpectingChecker();
}

TEST_F(GlesDeviceStreamingOnMesa, ATextureStreamedThroughTheTimeSlicedManagerIsUploadedOnTheNextFrames)
{
    orvan::test::TempFolder folder;
    const std::string file = WriteCheckerStream(folder);
    CreateFileSystem();
    CreateAsyncReadManager();
    {
        TimeSlicedUploadManager manager;
        SetAsyncUploadManager(&manager);
        StreamedChecker checker(file);
        orvan::test::LogCapture log;
        const AsyncUploadHandle handle = RequestAsyncTextureLoad(checker, 0, true);
        EXPECT_NE(handle, kInvalidAsyncUploadHandle);
        // Frames with a slice each until the upload has run.
        const AsyncUploadSettings settings{1, false};
        for (int frame = 0; frame < 1000 && !TimeSlicedUploadManager::IsFinished(handle); ++frame)
            manager.ProcessUploads(*m_Device, 2, settings);
        manager.WaitForUpload(*m_Device, handle, settings);
        SetAsyncUploadManager(nullptr);
        EXPECT_TRUE(checker.arrived);
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
        // Nothing staged remains, and a ring that is not kept is gone.
        EXPECT_EQ(manager.GetRingCapacity(), 0u);
    }
    DestroyAsyncReadManager();
    DestroyFileSystem();
    DrawTextureExpectingChecker();
}
