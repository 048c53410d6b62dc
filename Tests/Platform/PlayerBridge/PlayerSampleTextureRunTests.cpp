// The camera-sprite sample textures through the whole player on Mesa: each is loaded with the global
// assets and uploaded to the GLES device (the one streamed from the resource file through the
// time-sliced upload manager); on the last frame each is drawn by the device's blit program into a
// framebuffer of the test's own and read back, showing exactly its texels (compressed ones: their
// CPU decode). The player runs as the program runs it, in a child process that writes what it saw.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Graphics/TimeSlicedUploadManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Support/TempFolder.h"

namespace sample_texture_run
{
// Checks sample textures by drawing them with the running player's own device and comparing every
// pixel read back with texels worked out on the CPU. The constant here is both the frame count
// given to the player and the tick at which the consumer records, so the two must stay equal. At
// that tick the consumer writes the quality settings, the upload ring state and one line for each
// table row. For a row it finds the live texture, computes the expected texels, draws the texture
// off screen and compares. The parent then matches the whole trace against a fixed list, order
// included.
constexpr int kFrames = 4;

struct SampleTextureCase
{
    const char* name;
    TextureFormat decodeFrom;    // kTexFormatNone: the checker's own texels
    bool readable;
};
// The row order is also the order of the texture lines in the trace. The crunch row decodes as
// plain ETC because only the block at the end of its container is handed to the decoder.
constexpr SampleTextureCase kCases[] = {
    {"checker", kTexFormatNone, true},
    {"streamed checker", kTexFormatNone, false},
    {"etc2 block", kTexFormatETC2_RGBA8, true},
    {"astc block", kTexFormatASTC_RGB_4x4, true},
    {"crunch etc block", kTexFormatETC_RGB4, true},
};

// The sample checker as the sample data makes it: row 0 first, RGBA8.
std::vector<uint8_t> CheckerTexels()
{
    std::vector<uint8_t> texels;
    for (int i = 0; i < 16; ++i)
    {
        // Texel 5 is column 1, row 1: the sum 2 is even, so it is dark and becomes (37, 80, 200,
        // 255). Texel 1 is light and becomes (223, 16, 40, 255). Green is 16 * i, different for
        // each of the 16 texels, so a flipped, shifted or swapped image cannot match.
        const bool dark = ((i % 4) + (i / 4)) % 2 == 0;
        texels.insert(texels.end(), {uint8_t(dark ? 32 + i : 224 - i), uint8_t(16 * i), uint8_t(dark ? 200 : 40), 255});
    }
    return texels;
}

Texture2D* FirstLiveTextureNamed(const char* name)
{
    std::vector<Object*> objects;
    CollectLiveObjectsOfType(Texture2D::GetClassTypeStatic(), objects, true);
    for (Object* object : objects)
        if (std::string(object->GetName()) == name)
            return static_cast<Texture2D*>(object);
    return nullptr;
}

std::vector<uint8_t> ExpectedTexels(const SampleTextureCase& sample, const Texture2D& texture)
{
    // Returns before the pixel store is touched, so the streamed checker, which is expected not to
    // be readable, needs no CPU copy.
    if (sample.decodeFrom == kTexFormatNone)
        return CheckerTexels();
    const TexturePixelStore* store = texture.GetTexData();
    // Fewer than 8 bytes cannot hold one ETC block, and the subtraction below would wrap. The
    // empty result fails the size check in ShowsTexels, so the row reports shows=0.
    if (store == nullptr || store->pixels.size() < 8)
        return {};
    // A Crunch container ends with its one ETC block.
    const uint8_t* data = store->pixels.data();
    size_t size = store->pixels.size();
    if (sample.decodeFrom == kTexFormatETC_RGB4)
    {
        data += size - 8;
        size = 8;
    }
    // 4 x 4 texels of 4 bytes each.
    std::vector<uint8_t> decoded(64);
    if (!DecompressTextureInSoftware(sample.decodeFrom, kTexFormatRGBA32, 4, 4, data, size, 4, 4, decoded.data()))
        return {};
    return decoded;
}

// Draws the texture over a 16 x 8 framebuffer of its own (each texel 4 x 2 pixels) and reads it
// back bottom row first; the player's framebuffer, renderbuffer and viewport are put back.
std::vector<uint8_t> DrawAndReadBack(GfxDeviceGLES& device, TextureID texture)
{
    GlesApi& gl = device.GetApi();
    GLint previousFramebuffer = 0, previousRenderbuffer = 0;
    // The bindings are changed below with direct GL calls, so the current ones are queried from GL
    // first and put back the same way.
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    const RectInt previousViewport = device.QueryViewportRect();
    GLuint framebuffer = 0, colour = 0;
    gl.glGenRenderbuffers(1, &colour);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, colour);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 16, 8);
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);

    GlesBlitProgram blit;
    // Starts as zeros. If the blit program cannot be created, the zeros are returned, and their
    // alpha of 0 does not match the checker's 255.
    std::vector<uint8_t> pixels(16 * 8 * 4);
    if (blit.Create(device, true, false))
    {
        device.SetViewportRect(RectInt{0, 0, 16, 8});
        device.PrepareDraw();
        blit.Draw(device, texture);
        // Has to run while the test's framebuffer is still bound, since glReadPixels reads from
        // the bound one. A row is 64 bytes, so GL's default pack alignment of 4 adds no padding.
        gl.glReadPixels(0, 0, 16, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        blit.Destroy(device);
    }
    // The player's objects are bound again before the deletes: deleting a bound framebuffer or
    // renderbuffer resets that binding to 0.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    gl.glBindRenderbuffer(GL_RENDERBUFFER, GLuint(previousRenderbuffer));
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteRenderbuffers(1, &colour);
    device.SetViewportRect(previousViewport);
    return pixels;
}

bool ShowsTexels(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& texels)
{
    if (texels.size() != 64)
        return false;
    // Both sides start at row 0, which GL reads back as the bottom row. The pixel at row 5, x 9
    // starts at byte (5 * 16 + 9) * 4 = 356 and is compared with texel row 2, column 2, which
    // starts at byte 40. The match is exact, with no tolerance for filtering or rounding.
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 4; ++c)
                if (pixels[size_t(row * 16 + x) * 4 + c] != texels[size_t(row / 2 * 4 + x / 4) * 4 + c])
                    return false;
    return true;
}

class TextureTrace final : public host::framesink::FrameConsumer
{
public:
    explicit TextureTrace(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t tick) const override
    {
        // Waits for the last tick so that loading and the time-sliced uploads have had the earlier
        // frames to finish.
        if (tick == kFrames)
            const_cast<TextureTrace*>(this)->Record();
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    void Record()
    {
        // One stream serves the whole record and closes when the function returns, well before
        // std::_Exit, which would not flush it.
        std::ofstream out(m_Path, std::ios::app);
        if (const QualitySettings* quality = GetQualitySettingsPtr())
        {
            const QualitySetting& level = quality->GetQualitySettings()[size_t(quality->GetCurrentIndex())];
            out << "quality slice=" << level.asyncUploadTimeSlice << " buffer=" << level.asyncUploadBufferSize
                << " persistent=" << level.asyncUploadPersistentBuffer << " streaming=" << level.streamingMipmapsActive << "\n";
        }
        auto* uploads = static_cast<TimeSlicedUploadManager*>(GetAsyncUploadManager());
        out << "ring=" << (uploads != nullptr && uploads->GetRingCreationCount() > 0) << "\n";
        // Gives null when the running device is of another type; each row then says "missing" and
        // no draw is tried.
        GfxDeviceGLES* device = dynamic_cast<GfxDeviceGLES*>(&GetGfxDeviceInstance());
        for (const SampleTextureCase& sample : kCases)
        {
            Texture2D* texture = FirstLiveTextureNamed(sample.name);
            out << sample.name << ":";
            if (texture == nullptr || device == nullptr)
            {
                out << " missing\n";
                continue;
            }
            // The short circuit keeps a texture that is not uploaded from being drawn; it reports
            // shows=0.
            const bool shows = texture->IsUploaded() && ShowsTexels(DrawAndReadBack(*device, texture->GetTextureID()), ExpectedTexels(sample, *texture));
            out << " uploaded=" << texture->IsUploaded() << " readable=" << texture->IsReadable() << " size=" << texture->GetDataWidth() << "x"
                << texture->GetDataHeight() << " shows=" << shows << "\n";
        }
    }

    std::string m_Path;
};

void RunPlayer(const std::string& app, const std::string& trace)
{
    std::fflush(stdout);
    host::framesink::HostFrameSink().AddConsumer(std::make_shared<TextureTrace>(trace));
    // Ends the child without running destructors, so the temporary folder stays for the parent to
    // read and remove.
    std::_Exit(RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-frames", std::to_string(kFrames)}));
}
}

TEST(PlayerSampleTextureRun, EverySampleTextureIsUploadedAndDrawnShowingItsTexels)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const std::string trace = (folder / "trace.txt").string();
    EXPECT_EXIT(sample_texture_run::RunPlayer(app, trace), ::testing::ExitedWithCode(0), "");

    std::ifstream file(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    // The whole list is compared, so a missing, extra or reordered line fails as well as a wrong
    // value.
    const std::vector<std::string> expected = {
        "quality slice=2 buffer=16 persistent=1 streaming=0",
        "ring=1",
        "checker: uploaded=1 readable=1 size=4x4 shows=1",
        "streamed checker: uploaded=1 readable=0 size=4x4 shows=1",
        "etc2 block: uploaded=1 readable=1 size=4x4 shows=1",
        "astc block: uploaded=1 readable=1 size=4x4 shows=1",
        "crunch etc block: uploaded=1 readable=1 size=4x4 shows=1",
    };
    EXPECT_EQ(lines, expected);
}
