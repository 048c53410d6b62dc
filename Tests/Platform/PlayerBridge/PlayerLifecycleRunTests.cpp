// Application events through the whole player: the host's input script makes the app resign and
// become active again, types text and connects a screen, and a script on an object of the running
// scene hears the focus and pause messages, sees the keys pressed and the displays listed, all
// through the player's own bridge engine. The player runs as the program runs it, on the boot
// sample data, in a child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Support/TempFolder.h"
#include "Zorbel/Runtime.h"

namespace PlayerLifecycleRunScripts {

using namespace Managed::OrvanEngine;
// Named here, so a batch that also sees the engine's native behaviour class still means the managed one.
using Managed::OrvanEngine::MonoBehaviour;

ZORBEL_IMAGE(PlayerLifecycleRunImage, "PlayerLifecycleRunTests.dll", "PlayerLifecycleRunTests")

std::string gTracePath;

void Trace(const char* message)
{
    std::ofstream(gTracePath, std::ios::app) << "frame " << Time::get_frameCount() << ": " << message << "\n";
}

class Listener final : public MonoBehaviour {
    ZORBEL_CLASS(Listener, MonoBehaviour)
    void OnApplicationPause(bool paused) { Trace(paused ? "pause true" : "pause false"); }
    void OnApplicationFocus(bool focused) { Trace(focused ? "focus true" : "focus false"); }
};

// Each frame: the keys that went down, and the display count when it changed.
class InputWatcher final : public MonoBehaviour {
    ZORBEL_CLASS(InputWatcher, MonoBehaviour)
    void Update()
    {
        for (int32_t key = 1; key < 512; ++key)
            if (Input::GetKeyDown(key))
                Trace(("key down " + std::to_string(key)).c_str());
        const int32_t count = Display::get_displays()->get_Length();
        if (count != displays)
            Trace(("displays " + std::to_string(count)).c_str());
        displays = count;
    }

    int32_t displays;
};

ZORBEL_CLASS_BEGIN(Listener, "PlayerLifecycleRunTests", "Listener", PlayerLifecycleRunImage)
    ZORBEL_METHOD(OnApplicationPause, zorbel::kPrivate)
    ZORBEL_METHOD(OnApplicationFocus, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(InputWatcher, "PlayerLifecycleRunTests", "InputWatcher", PlayerLifecycleRunImage)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_FIELD(displays, zorbel::kPrivate)
ZORBEL_CLASS_END()

void FillPlayerLifecycleRunImage(zorbel::ImageBuilder& b)
{
    b.Add<Listener>();
    b.Add<InputWatcher>();
}

}  // namespace PlayerLifecycleRunScripts

namespace
{
// Puts the listener on a new object of the running scene at the first presented frame, and asks
// nothing of the frames.
class ListenerPlacer final : public host::framesink::FrameConsumer
{
public:
    bool WantsFrame(int, uint64_t) const override
    {
        if (!m_Placed)
        {
            m_Placed = true;
            auto object = zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("Listening"));
            object->AddComponent<PlayerLifecycleRunScripts::Listener>();
            object->AddComponent<PlayerLifecycleRunScripts::InputWatcher>();
        }
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    mutable bool m_Placed = false;
};

void RunPlayerWithAppEvents(const std::string& app, const std::string& input)
{
    std::fflush(stdout);
    zorbel::RegisterImage(&PlayerLifecycleRunScripts::PlayerLifecycleRunImage,
                          &PlayerLifecycleRunScripts::FillPlayerLifecycleRunImage);
    host::framesink::HostFrameSink().AddConsumer(std::make_shared<ListenerPlacer>());
    std::_Exit(RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-frames", "20", "--host-input", input}));
}

std::vector<std::string> TraceLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

TEST(PlayerLifecycleRun, AppEventsTextAndANewScreenFromTheInputScriptReachScripts)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' boot '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const std::string input = (folder / "input.jsonl").string();
    std::ofstream(input) << "{\"frame\": 6, \"type\": \"app\", \"event\": \"resign-active\"}\n"
                            "{\"frame\": 12, \"type\": \"app\", \"event\": \"become-active\"}\n"
                            "{\"frame\": 15, \"type\": \"text\", \"insert\": \"ok\"}\n"
                            "{\"frame\": 17, \"type\": \"screen-connect\", \"id\": 2, \"width\": 1920, \"height\": 1080, \"scale\": 1}\n";
    PlayerLifecycleRunScripts::gTracePath = (folder / "trace.txt").string();
    EXPECT_EXIT(RunPlayerWithAppEvents(app, input), ::testing::ExitedWithCode(0), "");
    // The first focus arrives with the first frame that has the listener. Resigning sends focus
    // loss in the next frame, then the pause after one more; while paused no frame runs, so
    // becoming active again delivers focus and the end of the pause in the frames that follow.
    // Typed text presses its keys together; the connected screen joins the display list.
    EXPECT_EQ(TraceLines(PlayerLifecycleRunScripts::gTracePath), (std::vector<std::string>{
                                                                "frame 2: focus true",
                                                                "frame 3: displays 1",
                                                                "frame 7: focus false",
                                                                "frame 8: pause true",
                                                                "frame 8: focus true",
                                                                "frame 9: pause false",
                                                                "frame 12: key down 107",
                                                                "frame 12: key down 111",
                                                                "frame 14: displays 2",
                                                            }));
}
}
