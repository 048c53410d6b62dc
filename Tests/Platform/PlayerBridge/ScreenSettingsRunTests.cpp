// The screen, cursor and quality calls of a script, through the whole player as the program runs it on the boot
// sample data (in a child process): the screen answers with the device's size, the sleep timeout and a new vSync
// count are taken, and no call is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace ScreenSettingsRun {

namespace Engine = Managed::OrvanEngine;
using Managed::System::String;
using zorbel::Ref;

// Runs a small script component inside the real player and checks what its engine calls answered.
// The child registers this image and adds a frame consumer before starting the launcher; at the
// first frame the consumer puts the component on a new object, and the component's Start writes
// its findings to the trace file. After the run, captured errors and exceptions are appended to
// the same file, so the parent's single comparison covers both the answers and the absence of
// errors.
ZORBEL_IMAGE(ScreenSettingsRunImage, "ScreenSettingsRunTests.dll", "ScreenSettingsRunTests")

std::string gTracePath;

void Trace(const std::string& line)
{
    // Opens and closes the file for each line, so lines written before an early end of the run are
    // kept.
    std::ofstream(gTracePath, std::ios::app) << line << "\n";
}

class ScreenProbe final : public Engine::MonoBehaviour {
    ZORBEL_CLASS(ScreenProbe, Engine::MonoBehaviour)
    void Start()
    {
        Trace("screen " + std::to_string(Engine::Screen::get_width()) + "x" + std::to_string(Engine::Screen::get_height()));
        Trace(std::string("dpi ") + (Engine::Screen::get_dpi() > 0.0f ? "positive" : "none"));
        Trace("cursor " + std::to_string(Engine::Cursor::get_lockState()));
        Engine::Screen::set_sleepTimeout(-2);
        const int32_t before = Engine::QualitySettings::get_vSyncCount();
        // Picks a value that differs from the current one: 2 becomes 1, and 0 or 1 becomes 2. A
        // setter that did nothing would therefore be traced as "kept".
        const int32_t wanted = before == 2 ? 1 : 2;
        Engine::QualitySettings::set_vSyncCount(wanted);
        Trace(std::string("vsync ") + (Engine::QualitySettings::get_vSyncCount() == wanted ? "changed" : "kept"));
        // Comes after the vSync read-back, so that check sees the setter's effect and not that of
        // a level change.
        Engine::QualitySettings::SetQualityLevel(0, false);
        // Reached only if none of the calls above left Start early.
        Trace("done");
    }
};

ZORBEL_CLASS_BEGIN(ScreenProbe, "ScreenSettingsRunTests", "ScreenProbe", ScreenSettingsRunImage)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

void FillScreenSettingsRunImage(zorbel::ImageBuilder& b)
{
    b.Add<ScreenProbe>();
}

// Puts the probe on a new object at the first presented frame.
class ScreenProbeStarter final : public host::framesink::FrameConsumer
{
public:
    bool WantsFrame(int, uint64_t) const override
    {
        if (!m_Started)
        {
            // Set before the object is made, so the probe is started once however many frames
            // follow.
            m_Started = true;
            Ref<Engine::GameObject> holder = zorbel::New<Engine::GameObject>(String::FromUtf8("ScreenProbe"));
            holder->AddComponent<ScreenProbe>();
        }
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    mutable bool m_Started = false;
};

void RunScreenPlayer(const std::string& app, const std::string& home, const std::string& trace)
{
    // The probe's Start writes through this global, so it is set before the player runs. The
    // assignment happens in the child and does not reach the parent's copy.
    gTracePath = trace;
    zorbel::RegisterImage(&ScreenSettingsRunImage, &FillScreenSettingsRunImage);
    host::framesink::HostFrameSink().AddConsumer(std::make_shared<ScreenProbeStarter>());
    // Capturing starts before the launcher so that errors logged during start-up are seen too.
    orvan::test::LogCapture log(orvan::test::ConsoleCapture::Ignore);
    const int status = RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-home", home, "--host-device", "ci-small",
                                          "--host-frames", "5"});
    // These lines land after the probe's own, and the parent compares the full list, so a single
    // logged error or exception fails the test.
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        if (entry.type == ::LogType_Exception || entry.type == ::LogType_Error)
            Trace((entry.type == ::LogType_Exception ? "exception " : "error ") + entry.message);
    std::_Exit(status);
}

std::vector<std::string> TraceLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

TEST(ScreenSettingsRun, AScriptReadsTheScreenAndChangesTheVSyncCountInThePlayer)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' boot '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const std::string home = (folder / "home").string();
    std::filesystem::create_directories(home);

    const std::string trace = (folder / "trace.txt").string();
    EXPECT_EXIT(RunScreenPlayer(app, home, trace), ::testing::ExitedWithCode(0), "");
    // The size is the one reported for the device chosen with --host-device; another device name
    // would need another expected line.
    EXPECT_EQ(TraceLines(trace), (std::vector<std::string>{"screen 320x568", "dpi positive", "cursor 0", "vsync changed", "done"}));
}

}  // namespace ScreenSettingsRun
