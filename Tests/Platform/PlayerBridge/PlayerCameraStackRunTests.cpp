// The camera-sprite stage in the whole player on the default device, with its "Main Camera" forced
// into an intermediate render texture part way through: the camera's stack then draws into a
// temporary texture of the camera's pixel size and blits it to the back buffer with the sample copy
// shader, and the presented frame is the same, pixel for pixel, as the frame drawn straight into
// the back buffer, for the whole screen and for a smaller viewport. The player runs in a child
// process that writes what it saw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace
{
constexpr uint8_t kClear[3] = {64, 128, 191};

// Every second frame is read back, and the camera changes after it, in this order: straight into
// the back buffer, forced into a texture, straight with the viewport (0.2, 0.2, 0.6, 0.6), forced
// with that viewport. The viewport is 450 x 800 pixels: with even sizes no texel edge of the sprite
// falls on a pixel centre, where the image's flip into the texture and back could pick the other
// texel. The screen is cleared to black after each read-back, so a frame
// shows only what its own camera drew (or what the blit brought back).
class ForcedIntoTextureFrames final : public host::framesink::FrameConsumer
{
public:
    explicit ForcedIntoTextureFrames(std::string path) : m_Path(std::move(path)) {}

    // Asked when a frame is presented and again when it is handed out: the tick tells them apart.
    bool WantsFrame(int, uint64_t tick) const override
    {
        auto* self = const_cast<ForcedIntoTextureFrames*>(this);
        if (self->m_FirstTick == 0)
            self->m_FirstTick = tick;
        const uint64_t step = tick - m_FirstTick;
        return step % 2 == 1 && step / 2 < 4;
    }
    void Receive(const host::framesink::Frame& frame) override
    {
        const uint64_t step = (frame.tick - m_FirstTick) / 2;
        m_Frames.emplace_back(frame.pixels.begin(), frame.pixels.end());
        const RenderBufferManager* pool = GetRenderBufferManagerPointer();
        const uint32_t created = pool != nullptr ? pool->GetCreatedCount() : 0;
        if (step == 1 || step == 3)
        {
            const std::vector<uint8_t>& straight = m_Frames[m_Frames.size() - 2];
            size_t drawn = 0, cleared = 0;
            for (size_t i = 0; i + 3 < straight.size(); i += 4)
            {
                const bool clear = straight[i] == kClear[0] && straight[i + 1] == kClear[1] && straight[i + 2] == kClear[2];
                cleared += clear;
                drawn += !clear && straight[i] + straight[i + 1] + straight[i + 2] > 0;
            }
            std::ofstream(m_Path, std::ios::app) << (step == 1 ? "whole" : "part") << " same=" << (m_Frames.back() == straight)
                                                 << " sprite=" << (drawn > 0) << " clear=" << (cleared > 0)
                                                 << " intermediates=" << (created - m_CreatedBefore) << "\n";
        }
        m_CreatedBefore = created;
        for (Camera* camera : GetAllCameras())
        {
            camera->SetForceIntoRT(step == 0 || step == 2);
            if (step == 1)
                camera->SetNormalizedViewportRect(Rectf(0.2f, 0.2f, 0.6f, 0.6f));
        }
        RenderTexture::SetActive(nullptr);
        GetGfxDeviceInstance().ClearTargets(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }

private:
    std::string m_Path;
    uint64_t m_FirstTick = 0;
    std::vector<std::vector<uint8_t>> m_Frames;
    uint32_t m_CreatedBefore = 0;
};

void RunPlayerForcingTheCameraIntoATexture(const std::string& app, const std::string& trace)
{
    std::fflush(stdout);
    host::framesink::HostFrameSink().AddConsumer(std::make_shared<ForcedIntoTextureFrames>(trace));
    orvan::test::LogCapture log;
    const int status = RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-frames", "10"});
    // The run's errors go to the trace too, and whether a stack fell back to drawing on the screen.
    bool fellBack = false;
    for (const std::string& message : log.Messages())
        fellBack = fellBack || message.find("draws straight into its target") != std::string::npos;
    std::ofstream(trace, std::ios::app) << "errors=" << log.CountOfType(LogType_Error) << " fell back=" << fellBack << "\n";
    std::_Exit(status);
}
}

TEST(PlayerCameraStackRun, ACameraForcedIntoATextureShowsTheSameFrameThroughItsStacksBlit)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const std::string trace = (folder / "trace.txt").string();
    EXPECT_EXIT(RunPlayerForcingTheCameraIntoATexture(app, trace), ::testing::ExitedWithCode(0), "");

    std::ifstream file(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    // One intermediate texture per camera size, made once and reused by the pool in the frames
    // after; the part of the screen outside the smaller viewport stays black either way.
    EXPECT_EQ(lines, (std::vector<std::string>{"whole same=1 sprite=1 clear=1 intermediates=1", "part same=1 sprite=1 clear=1 intermediates=1",
                         "errors=0 fell back=0"}));
}
