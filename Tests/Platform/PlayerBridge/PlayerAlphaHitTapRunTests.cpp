// The level stage played by the player as the program runs it (in a child process), with the stage's own input
// script and two taps appended: one on the menu button's top-left corner, whose box sprite cuts that texel away,
// then one on its centre. With an alpha threshold set on the button's image (a script's setting: it is not stored)
// the corner tap reaches nothing and the centre tap presses the button; without one the corner tap presses it too,
// so the corner lies inside the button's rectangle.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiSelectable.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Platform/PlayerBridge/PlayerTraceRun.h"
#include "Tests/Support/PlayerStart/CanvasPlayerChecks.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/LevelInputScript.h"
#include "Tools/SampleData/LevelMenuColumn.h"

namespace alpha_hit_tap_run
{
// After the script's own taps (its last ends before frame 300): the threshold goes on, then the two taps.
constexpr uint64_t kThresholdFrame = 304;
constexpr uint64_t kCornerTapFrame = 310;
constexpr uint64_t kCentreTapFrame = 316;
constexpr int kFrames = static_cast<int>(kCentreTapFrame) + 8;
constexpr float kThreshold = 0.5f;

// Window points, from the top-left, on the 375 by 667 point screen (2 pixels a point).
std::string AlphaTapLine(uint64_t frame, const char* phase, double x, double y)
{
    char text[160];
    std::snprintf(text, sizeof text,
        "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":41,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}]}\n",
        static_cast<unsigned long long>(frame), phase, x, y);
    return text;
}

std::string CornerAndCentreTaps()
{
    using namespace orvan::sample;
    const double x = 375.0 / 2.0 + kLevelMenuButtonX / 2.0, y = 667.0 / 2.0 - kLevelMenuButtonY / 2.0;
    // A fifth of a point (0.4 pixels) inside the top-left corner: only the cut-away corner texel, of alpha 0, is near.
    const double cornerX = x - kLevelMenuButtonWidth / 4.0 + 0.2, cornerY = y - kLevelMenuButtonHeight / 4.0 + 0.2;
    return AlphaTapLine(kCornerTapFrame, "began", cornerX, cornerY) + AlphaTapLine(kCornerTapFrame + 2, "ended", cornerX, cornerY) +
           AlphaTapLine(kCentreTapFrame, "began", x, y) + AlphaTapLine(kCentreTapFrame + 2, "ended", x, y);
}

template<class T>
T* MenuButtonScript()
{
    GameObject* button = orvan::test::FindLiveGameObject("MenuButton");
    if (button == nullptr)
        return nullptr;
    for (int i = 0; i < button->GetComponentCount(); ++i)
        if (auto* script = dynamic_cast<MonoBehaviour*>(&button->GetComponentAt(i)))
            if (auto* instance = dynamic_cast<T*>(static_cast<Managed::System::Object*>(script->GetInstance())))
                return instance;
    return nullptr;
}

// After each frame's player loop: sets the threshold once (when Threshold is on), then writes "tick pressed" for
// every frame around the two taps.
template<bool Threshold>
class AlphaHitTrace final : public host::framesink::FrameConsumer
{
public:
    explicit AlphaHitTrace(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t tick) const override
    {
        const_cast<AlphaHitTrace*>(this)->Step(tick);
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    void Step(uint64_t tick)
    {
        if (tick == m_LastTick || tick < kThresholdFrame)
            return;
        m_LastTick = tick;
        std::ofstream out(m_Path, std::ios::app);
        auto* image = MenuButtonScript<Managed::OrvanEngine::UI::UiImage>();
        auto* button = MenuButtonScript<Managed::OrvanEngine::UI::UiSelectable>();
        if (image == nullptr || button == nullptr)
        {
            out << "missing " << tick << "\n";
            return;
        }
        if (tick == kThresholdFrame && Threshold)
            image->SetAlphaHitThreshold(kThreshold);
        out << tick << " " << (button->IsPressed() ? 1 : 0) << "\n";
    }

    std::string m_Path;
    uint64_t m_LastTick = ~uint64_t{0};
};

// The frames on which the button was pressed, or "missing" when it could not be found.
template<bool Threshold>
std::vector<uint64_t> PressedFrames(std::string& missing)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' level '") + app + "' >/dev/null";
    if (std::system(made.c_str()) != 0)
    {
        ADD_FAILURE() << "the sample-data tool could not write stage level";
        return {};
    }
    const std::string input = (folder / "app" / orvan::sample::kLevelInputScriptName).string();
    std::ofstream(input, std::ios::app) << CornerAndCentreTaps();
    const std::string trace = (folder / "trace.txt").string();
    EXPECT_EXIT(player_trace_run::RunTracedPlayer<AlphaHitTrace<Threshold>>(app, trace, kFrames, input), ::testing::ExitedWithCode(0), "");
    std::ifstream file(trace);
    std::vector<uint64_t> pressed;
    int frames = 0;
    for (std::string line; std::getline(file, line);)
    {
        unsigned long long tick = 0;
        int down = 0;
        if (std::sscanf(line.c_str(), "%llu %d", &tick, &down) != 2)
        {
            missing = line;
            continue;
        }
        ++frames;
        if (down != 0)
            pressed.push_back(tick);
    }
    EXPECT_GE(frames, kFrames - static_cast<int>(kThresholdFrame) - 2);
    return pressed;
}
}

TEST(PlayerAlphaHitTapRun, ATapOnTheMenuButtonsTransparentCornerReachesItOnlyWithoutAnAlphaThreshold)
{
    using namespace alpha_hit_tap_run;
    std::string missing;
    const std::vector<uint64_t> withThreshold = PressedFrames<true>(missing);
    EXPECT_EQ(missing, "");
    ASSERT_FALSE(withThreshold.empty()) << "the centre tap pressed the button";
    for (uint64_t tick : withThreshold)
        EXPECT_GT(tick, kCentreTapFrame) << "pressed by the corner tap";

    const std::vector<uint64_t> without = PressedFrames<false>(missing);
    EXPECT_EQ(missing, "");
    ASSERT_FALSE(without.empty());
    EXPECT_LT(without.front(), kCentreTapFrame) << "without a threshold the corner tap presses the button";
}
