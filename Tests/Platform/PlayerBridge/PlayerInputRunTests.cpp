// Scripted input through the whole player: the host's input script feeds the shell's touch table,
// the legacy touch step builds each frame's touch list and the mouse the touches stand in for, and
// the script calls read them as a game script would. The player runs as the program runs it (the
// launcher with the player's own entry), on the boot sample data, in a child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Input/TouchRecord.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Support/TempFolder.h"
#include "Zorbel/InternalCall.h"

namespace
{
// Asks nothing of the presented frames; each present is one frame of the run, after its player loop.
// Writes one line per frame: "touches" or "none", each touch as phase@x,y, then the mouse button 0.
class InputTrace final : public host::framesink::FrameConsumer
{
public:
    explicit InputTrace(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t) const override
    {
        const_cast<InputTrace*>(this)->Record();
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    void Record()
    {
        using TouchCount = int32_t();
        using GetTouch = void(int32_t, void*);
        using MouseButton = bool(int32_t);
        TouchCount* const count = ZORBEL_ICALL(TouchCount, "OrvanEngine.Input::get_touchCount");
        GetTouch* const getTouch = ZORBEL_ICALL(GetTouch, "OrvanEngine.Input::GetTouch_Injected");
        MouseButton* const button = ZORBEL_ICALL(MouseButton, "OrvanEngine.Input::GetMouseButton");
        static const char* const kPhases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
        std::string line;
        for (int32_t i = 0; i < count(); ++i)
        {
            TouchPublicRecord touch{};
            getTouch(i, &touch);
            char text[64];
            std::snprintf(text, sizeof(text), "%s@%g,%g ", touch.phase >= 0 && touch.phase <= 4 ? kPhases[touch.phase] : "?",
                          touch.position[0], touch.position[1]);
            line += text;
        }
        if (line.empty())
            line = "none ";
        line += button(0) ? "button0" : "-";
        std::ofstream(m_Path, std::ios::app) << line << "\n";
    }

    std::string m_Path;
};

void RunPlayerWithInput(const std::string& app, const std::string& input, const std::string& trace)
{
    std::fflush(stdout);
    host::framesink::HostFrameSink().AddConsumer(std::make_shared<InputTrace>(trace));
    std::_Exit(RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-device", "ci-small",
                                          "--host-frames", "30", "--host-input", input}));
}

// The trace with runs of equal lines folded into one.
std::vector<std::string> DistinctFrames(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> frames;
    for (std::string line; std::getline(file, line);)
        if (frames.empty() || frames.back() != line)
            frames.push_back(line);
    return frames;
}

TEST(PlayerInputRun, ScriptedTouchesReachScriptsAsTouchesAndAsMouseButtonZero)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' boot '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    // View points on a 320 x 568 screen of scale 1: the script's y runs down, the touch list's up.
    const std::string input = (folder / "input.jsonl").string();
    std::ofstream(input)
        << "{\"frame\": 3, \"type\": \"touch\", \"touches\": [{\"id\": 1, \"phase\": \"began\", \"x\": 100, \"y\": 168}]}\n"
           "{\"frame\": 6, \"type\": \"touch\", \"touches\": [{\"id\": 1, \"phase\": \"moved\", \"x\": 120, \"y\": 178}]}\n"
           "{\"frame\": 9, \"type\": \"touch\", \"touches\": [{\"id\": 1, \"phase\": \"ended\", \"x\": 120, \"y\": 178}]}\n"
           "{\"frame\": 14, \"type\": \"touch\", \"touches\": [{\"id\": 2, \"phase\": \"began\", \"x\": 10, \"y\": 558}]}\n"
           "{\"frame\": 14, \"type\": \"touch\", \"touches\": [{\"id\": 2, \"phase\": \"ended\", \"x\": 10, \"y\": 558}]}\n";
    const std::string trace = (folder / "trace.txt").string();
    EXPECT_EXIT(RunPlayerWithInput(app, input, trace), ::testing::ExitedWithCode(0), "");

    // The drag: Began, Stationary while resting, Moved, Stationary, Ended for one frame, then nothing.
    // The tap that begins and ends between two steps: Began in one frame, Ended in the next.
    EXPECT_EQ(DistinctFrames(trace), (std::vector<std::string>{
                                         "none -",
                                         "Began@100,400 button0",
                                         "Stationary@100,400 button0",
                                         "Moved@120,390 button0",
                                         "Stationary@120,390 button0",
                                         "Ended@120,390 -",
                                         "none -",
                                         "Began@10,10 button0",
                                         "Ended@10,10 -",
                                         "none -",
                                     }));
}
}
