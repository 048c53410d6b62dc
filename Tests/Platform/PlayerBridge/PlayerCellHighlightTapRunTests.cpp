// The level stage played by the player as the program runs it (in a child process), with the stage's own input
// script: a graph the test makes puts a controller playable of "CellHighlight" under an output bound to board cell
// 29's Animator, and the script's tap on that cell reaches it through the game's own highlight. The layer goes from
// "Off" to "On" over a quarter second of game time; the tap on cell 41 takes the highlight away and brings it back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Platform/PlayerBridge/PlayerTraceRun.h"
#include "Tests/Support/PlayerStart/LevelBoardCells.h"
#include "Tools/SampleData/LevelBoardObjects.h"
#include "Tools/SampleData/LevelInputScript.h"

namespace cell_highlight_tap_run
{
// Past the tap on cell 41 and the transition back.
constexpr int kFrames = static_cast<int>(orvan::sample::kLevelSecondCellTapFrame) + 30;

uint32_t HighlightParameterID()
{
    const char* name = "Highlighted";
    return CRC32End(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
}

// After each frame's player loop: makes the graph once cell 29's Animator is up, then writes one line per frame,
// "tick state transition progress time highlighted", and once the line "animator-set N" with the Animator's own
// answer to the bool the tap set.
class CellHighlightTapTrace final : public host::framesink::FrameConsumer
{
public:
    explicit CellHighlightTapTrace(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t tick) const override
    {
        const_cast<CellHighlightTapTrace*>(this)->Step(tick);
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    void Step(uint64_t tick)
    {
        if (tick == m_LastTick)
            return;
        m_LastTick = tick;
        std::ofstream out(m_Path, std::ios::app);
        if (m_Graph == nullptr)
        {
            if (!m_Done && tick < orvan::sample::kLevelFirstCellTapFrame)
                Build(out, tick);
            return;
        }
        if (tick + 2 >= static_cast<uint64_t>(kFrames))
        {
            // Gone before the run ends, so the player's shutdown meets no graph of the test's.
            DestroyGraph(GetGraphHandle(m_Graph));
            m_Graph = nullptr;
            m_Node = nullptr;
            m_Done = true;
            return;
        }
        AnimationPlayableStateInfo info;
        const bool known = m_Node->GetLayerStateInfo(0, kCurrentStateSlot, info);
        bool highlighted = false;
        m_Node->GetBool(HighlightParameterID(), highlighted);
        char line[160];
        std::snprintf(line, sizeof line, "%llu %s %d %.6f %.6f %d", static_cast<unsigned long long>(tick),
            known ? m_Controller->StringFromID(info.nameID).c_str() : "?", m_Node->IsLayerInTransition(0) ? 1 : 0,
            m_Node->GetLayerStateMachineMemory(0)->m_TransitionTime, GetTimeManager().GetCurrentTime(), highlighted ? 1 : 0);
        out << line << "\n";
        if (highlighted && !m_AskedAnimator)
        {
            // The bool is already set: setting it again changes nothing and shows what the Animator answers.
            m_AskedAnimator = true;
            out << "animator-set " << m_Animator->SetBool(HighlightParameterID(), true) << "\n";
        }
    }

    void Build(std::ofstream& out, uint64_t tick)
    {
        m_Animator = level_board_cells::BoardCellAnimator(29);
        m_Controller = level_board_cells::LiveObjectNamed<AnimatorController>("CellHighlight");
        if (m_Animator == nullptr || m_Controller == nullptr || !m_Animator->IsInitialized())
            return;
        m_Graph = CreateGraph("CellHighlightTapGraph");
        SetGraphTimeSource(*m_Graph, kTimeSourceGameTime);
        SetGraphUpdatePhase(*m_Graph, kAnimationFirstPassPhase);
        m_Node = CreateAnimationPlayable<AnimatorControllerPlayable>(*m_Graph);
        m_Node->SetAnimatorController(m_Controller);
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*m_Graph, "CellHighlightTapOutput", m_Animator);
        const bool bound = m_Node->IsValid() && output != nullptr && output->SetSourcePlayable(m_Node);
        PlayGraph(*m_Graph);
        out << "built " << tick << " " << (bound ? 1 : 0) << "\n";
    }

    std::string m_Path;
    uint64_t m_LastTick = ~uint64_t{0};
    Animator* m_Animator = nullptr;
    AnimatorController* m_Controller = nullptr;
    PlayableGraph* m_Graph = nullptr;
    AnimatorControllerPlayable* m_Node = nullptr;
    bool m_AskedAnimator = false;
    bool m_Done = false;
};

struct TapSample
{
    uint64_t tick = 0;
    std::string state;
    bool inTransition = false;
    float progress = 0.0f;
    double time = 0.0;
    bool highlighted = false;
};

// The samples of the frames from `from` on, while the layer is in transition, and the first sample after them.
struct TransitionSpan
{
    std::vector<TapSample> during;
    TapSample after;
    bool ended = false;
};

TransitionSpan SpanFrom(const std::vector<TapSample>& samples, size_t from)
{
    TransitionSpan span;
    size_t i = from;
    while (i < samples.size() && samples[i].inTransition)
        span.during.push_back(samples[i++]);
    if (i < samples.size())
    {
        span.after = samples[i];
        span.ended = true;
    }
    return span;
}
}

TEST(PlayerCellHighlightTapRun, TheScriptsTapOnCell29MovesATestMadeControllerPlayableFromOffToOnAndBack)
{
    using namespace cell_highlight_tap_run;
    const std::vector<std::string> lines =
        RunStageWithTrace<CellHighlightTapTrace>("level", kFrames, orvan::sample::kLevelInputScriptName);
    ASSERT_FALSE(lines.empty());
    unsigned long long builtAt = 0;
    int bound = 0;
    ASSERT_EQ(std::sscanf(lines.front().c_str(), "built %llu %d", &builtAt, &bound), 2) << lines.front();
    EXPECT_EQ(bound, 1);
    ASSERT_LT(builtAt, orvan::sample::kLevelFirstCellTapFrame) << "the graph is there before the tap";

    std::vector<TapSample> samples;
    int animatorAnswer = -1;
    for (size_t i = 1; i < lines.size(); ++i)
    {
        if (std::sscanf(lines[i].c_str(), "animator-set %d", &animatorAnswer) == 1)
            continue;
        TapSample sample;
        unsigned long long tick = 0;
        char state[32] = {};
        int transition = 0, highlighted = 0;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%llu %31s %d %f %lf %d", &tick, state, &transition, &sample.progress, &sample.time,
                      &highlighted),
            6)
            << lines[i];
        sample.tick = tick;
        sample.state = state;
        sample.inTransition = transition != 0;
        sample.highlighted = highlighted != 0;
        samples.push_back(sample);
    }
    ASSERT_GT(samples.size(), 20u);
    EXPECT_EQ(animatorAnswer, kAnimatorParameterSet) << "the Animator's SetBool(\"Highlighted\", true) answers 1";

    // Before the tap: "Off", still, the bool clear. The tap (down on frame 10, up two frames later) sets it.
    size_t on = 0;
    while (on < samples.size() && !samples[on].highlighted)
        ++on;
    ASSERT_LT(on, samples.size()) << "the tap reached the test's controller playable";
    EXPECT_GE(samples[on].tick, orvan::sample::kLevelFirstCellTapFrame);
    for (size_t i = 0; i < on; ++i)
    {
        EXPECT_EQ(samples[i].state, "Off") << samples[i].tick;
        EXPECT_FALSE(samples[i].inTransition) << samples[i].tick;
    }

    // The frame that set the bool starts the transition at 0; it rises every frame and ends in "On" a quarter
    // second of game time later (0.25 of "Off", whose motion lasts a second), to within a frame.
    const TransitionSpan rise = SpanFrom(samples, on);
    ASSERT_FALSE(rise.during.empty());
    EXPECT_EQ(rise.during.front().progress, 0.0f);
    for (size_t i = 1; i < rise.during.size(); ++i)
        EXPECT_GT(rise.during[i].progress, rise.during[i - 1].progress) << rise.during[i].tick;
    EXPECT_LE(rise.during.back().progress, 1.0f);
    ASSERT_TRUE(rise.ended);
    EXPECT_EQ(rise.after.state, "On");
    const double frameTime = rise.during.size() > 1 ? rise.during[1].time - rise.during[0].time : 0.0;
    EXPECT_GT(frameTime, 0.0);
    EXPECT_NEAR(rise.after.time - rise.during.front().time, 0.25, frameTime + 1e-6);

    // The tap on cell 41 takes cell 29's highlight away: the bool clears and the layer goes back to "Off".
    size_t off = on;
    while (off < samples.size() && samples[off].highlighted)
        ++off;
    ASSERT_LT(off, samples.size()) << "the highlight was taken away";
    EXPECT_GE(samples[off].tick, orvan::sample::kLevelSecondCellTapFrame);
    const TransitionSpan fall = SpanFrom(samples, off);
    ASSERT_FALSE(fall.during.empty());
    EXPECT_EQ(fall.during.front().state, "On");
    ASSERT_TRUE(fall.ended);
    EXPECT_EQ(fall.after.state, "Off");
}
