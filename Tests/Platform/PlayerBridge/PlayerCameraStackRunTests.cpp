// The camera-sprite stage in the whole player on the default device, with its "Main Camera" forced
// into an intermediate render texture part way through: the camera's stack then draws into a
// temporary texture of the screen's size and blits it to the back buffer with the sample copy
// shader, and the presented frame is the same, pixel for pixel, as the frame drawn straight into
// the back buffer. The player runs in a child process that writes what it saw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Host/Player/Launcher.h"
#include "Player/PlayerWiring.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace
{
constexpr uint8_t kClear[3] = {64, 128, 191};

// Reads back the second frame, then forces the camera into a texture and reads back the fourth.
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
        return tick == m_FirstTick + 1 || tick == m_FirstTick + 3;
    }
    void Receive(const host::framesink::Frame& frame) override
    {
        if (frame.tick == m_FirstTick + 1)
        {
            m_Straight.assign(frame.pixels.begin(), frame.pixels.end());
            const RenderBufferManager* pool = GetRenderBufferManagerPointer();
            m_CreatedBefore = pool != nullptr ? pool->GetCreatedCount() : 0;
            for (Camera* camera : GetAllCameras())
                camera->SetForceIntoRT(true);
            // The screen goes black, so only the blit can bring the camera's picture back.
            RenderTexture::SetActive(nullptr);
            GetGfxDeviceInstance().ClearTargets(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
            return;
        }
        const RenderBufferManager* pool = GetRenderBufferManagerPointer();
        const uint32_t created = pool != nullptr ? pool->GetCreatedCount() : 0;
        size_t drawn = 0;
        for (size_t i = 0; i + 3 < m_Straight.size(); i += 4)
            if (m_Straight[i] != kClear[0] || m_Straight[i + 1] != kClear[1] || m_Straight[i + 2] != kClear[2])
                ++drawn;
        const bool same = !m_Straight.empty() && std::vector<uint8_t>(frame.pixels.begin(), frame.pixels.end()) == m_Straight;
        std::ofstream(m_Path) << "same=" << same << " sprite=" << (drawn > 0) << " intermediates=" << (created - m_CreatedBefore) << "\n";
    }

private:
    std::string m_Path;
    uint64_t m_FirstTick = 0;
    std::vector<uint8_t> m_Straight;
    uint32_t m_CreatedBefore = 0;
};

void RunPlayerForcingTheCameraIntoATexture(const std::string& app, const std::string& trace)
{
    std::fflush(stdout);
    host::framesink::HostFrameSink().AddConsumer(std::make_shared<ForcedIntoTextureFrames>(trace));
    std::vector<std::string> arguments = {"orvan-player", "--host-bundle", app, "--host-frames", "6"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    orvan::test::LogCapture log;
    const int status = host::player::RunLauncher(static_cast<int>(arguments.size()), argv.data(), PlayerEntry);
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
    // One intermediate texture, made once and reused by the pool in the frames after.
    EXPECT_EQ(lines, (std::vector<std::string>{"same=1 sprite=1 intermediates=1", "errors=0 fell back=0"}));
}
