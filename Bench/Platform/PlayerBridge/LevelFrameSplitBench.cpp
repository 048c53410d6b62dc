// Where the time of a frame of stage level goes, split by the player-loop groups: scripts, physics, culling, drawing
// (the rendering systems' submission), the rest of the loop, present (the present system, where the frame's GL work
// is waited for and a captured frame read back, and the host's time between frames) and capture (writing a captured
// frame's file). The level runs in this process on Mesa from its own input script; from its
// 30th presented frame every player-loop system's slot is wrapped by a timing stamp, the culling callbacks split
// culling from the rendering systems' drawing, and this benchmark's frame consumer captures every 30th frame and times its file.
// Reported per timed frame in milliseconds, with each group's share of the frame, but capture per captured frame
// (only every 30th frame is written); one iteration in a child process per repetition (the player starts once per
// process). Goal: none of its own; it says where the level's frame goes for the level against sprites goal (1.5x).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Bench/Platform/PlayerBridge/ChildProcessRun.h"
#include "Host/FrameSink/FrameSink.h"
#include "Host/FrameSink/PngWriter.h"
#include "Host/Player/Launcher.h"
#include "Player/PlayerWiring.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"

namespace
{
using Clock = std::chrono::steady_clock;

#ifdef ORVAN_SHORT_MEASURING_RUNS
constexpr int kWarmFrames = 5;
constexpr int kTimedFrames = 30;
#else
constexpr int kWarmFrames = 30;
constexpr int kTimedFrames = 120;
#endif
constexpr uint64_t kCaptureEvery = 30;

enum Group
{
    kScripts,
    kPhysics,
    kCulling,
    kDrawing,
    kOtherLoop,
    kPresent,
    kCapture,
    kGroupCount
};
constexpr const char* kGroupNames[kGroupCount] = {"scripts", "physics", "culling", "drawing", "other_loop", "present", "capture"};

struct SplitState
{
    std::array<double, kGroupCount> seconds{};
    std::array<PlayerLoopUpdateFunction, kPlayerLoopSystemCount> originals{};
    std::array<Group, kPlayerLoopSystemCount> groups{};
    bool timing = false;
    bool started = false;
    Clock::time_point loopEnd{};
    // The latest of: the running system's start, a camera's start, the last culling's end.
    Clock::time_point cullStart{};
    double cullingInSystem = 0.0;
};
SplitState gSplit;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A system's group from its name; rendering systems count as drawing less the culling inside them, and the present
// system (where the frame's GL work is waited for and a captured frame is read back) as present.
Group GroupOfSystem(const char* name)
{
    const std::string text = name != nullptr ? name : "";
    if (text.find("Present") != std::string::npos)
        return kPresent;
    if (text.find("Physics") != std::string::npos)
        return kPhysics;
    if (text.find("Script") != std::string::npos || text.find("Behaviour") != std::string::npos ||
        text.find("Coroutine") != std::string::npos)
        return kScripts;
    if (text.find("Render") != std::string::npos || text.find("Camera") != std::string::npos)
        return kDrawing;
    return kOtherLoop;
}

template<int I>
void TimedSystem()
{
    const Clock::time_point start = Clock::now();
    // The gap since the previous system is the host's (the end of frame between frames; within a frame it is the
    // loop's own walk, which is tiny).
    if (gSplit.started)
        gSplit.seconds[kPresent] += std::chrono::duration<double>(start - gSplit.loopEnd).count();
    gSplit.started = true;
    gSplit.cullStart = start;
    gSplit.cullingInSystem = 0.0;
    gSplit.originals[I]();
    // Culling inside the system was counted on its own.
    gSplit.seconds[gSplit.groups[I]] += Since(start) - gSplit.cullingInSystem;
    gSplit.loopEnd = Clock::now();
}

template<int... I>
constexpr std::array<PlayerLoopUpdateFunction, sizeof...(I)> MakeTimedSystems(std::integer_sequence<int, I...>)
{
    return {&TimedSystem<I>...};
}
constexpr auto kTimedSystems = MakeTimedSystems(std::make_integer_sequence<int, kPlayerLoopSystemCount>());

void CameraWillRender(Camera&)
{
    gSplit.cullStart = Clock::now();
}

void CullingFinished(SceneCullingResults&, CullingOutput&)
{
    const Clock::time_point now = Clock::now();
    if (gSplit.timing && gSplit.started)
    {
        const double culling = std::chrono::duration<double>(now - gSplit.cullStart).count();
        gSplit.seconds[kCulling] += culling;
        gSplit.cullingInSystem += culling;
    }
    gSplit.cullStart = now;
}

// Wraps every system that has a function; the run loop's next visit calls the wrapper.
void StartTiming()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    for (int i = 0; i < kPlayerLoopSystemCount; ++i)
    {
        if (callbacks.updates[i] == nullptr)
            continue;
        gSplit.originals[size_t(i)] = callbacks.updates[i];
        gSplit.groups[size_t(i)] = GroupOfSystem(GetPlayerLoopSystemName(static_cast<PlayerLoopSystem>(i)));
        callbacks.updates[i] = kTimedSystems[size_t(i)];
    }
    GetGlobalCallbacks().cameraWillRender.Register(&CameraWillRender);
    GetGlobalCallbacks().cullingFinished.Register(&CullingFinished);
    gSplit.timing = true;
}

void StopTiming()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    for (int i = 0; i < kPlayerLoopSystemCount; ++i)
        if (callbacks.updates[i] == kTimedSystems[size_t(i)])
            callbacks.updates[i] = gSplit.originals[size_t(i)];
    GetGlobalCallbacks().cameraWillRender.Unregister(&CameraWillRender);
    GetGlobalCallbacks().cullingFinished.Unregister(&CullingFinished);
    gSplit.timing = false;
}

// Starts the timing after the warm frames, captures every 30th frame into its folder and stops after the timed ones.
class SplitFrames final : public host::framesink::FrameConsumer
{
public:
    explicit SplitFrames(std::filesystem::path folder) : m_Folder(std::move(folder)) {}

    bool WantsFrame(int, uint64_t tick) const override
    {
        auto* self = const_cast<SplitFrames*>(this);
        if (tick != self->m_LastTick)
        {
            self->m_LastTick = tick;
            ++self->m_Presented;
            if (self->m_Presented == kWarmFrames)
                StartTiming();
            if (self->m_Presented == kWarmFrames + kTimedFrames)
            {
                StopTiming();
                self->timedFrames = kTimedFrames;
            }
        }
        return gSplit.timing && tick % kCaptureEvery == 0;
    }
    void Receive(const host::framesink::Frame& frame) override
    {
        const Clock::time_point start = Clock::now();
        if (host::framesink::WritePng(m_Folder / host::framesink::FrameFileName(frame.screen, frame.tick), frame))
            ++captured;
        // Written inside the host's end of frame: counted as capture, not present.
        const double spent = Since(start);
        gSplit.seconds[kCapture] += spent;
        gSplit.seconds[kPresent] -= spent;
    }

    int timedFrames = 0;
    int captured = 0;

private:
    std::filesystem::path m_Folder;
    uint64_t m_LastTick = 0;
    int m_Presented = 0;
};

struct SplitResult
{
    std::array<double, kGroupCount> seconds{};
    int status = -1;
    int timedFrames = 0;
    int captured = 0;
};

SplitResult RunLevelSplit(const std::string& app, const std::filesystem::path& work)
{
    // Every repetition plays from the level's start: the level saves its progress in the home.
    std::filesystem::remove_all(work / "home");
    auto frames = std::make_shared<SplitFrames>(work / "frames");
    host::framesink::HostFrameSink().AddConsumer(frames);
    const std::string count = std::to_string(kWarmFrames + kTimedFrames + 1);
    std::vector<std::string> arguments = {"orvan-player", "--host-bundle", app, "--host-frames", count, "--host-input",
        app + "/input.jsonl", "--host-seed", "1", "--host-home", (work / "home").string()};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    SplitResult result;
    result.status = host::player::RunLauncher(static_cast<int>(arguments.size()), argv.data(), PlayerEntry);
    host::framesink::HostFrameSink().RemoveConsumer(frames.get());
    result.seconds = gSplit.seconds;
    result.timedFrames = frames->timedFrames;
    result.captured = frames->captured;
    return result;
}

void BM_LevelFrameSplitByLoopGroup(benchmark::State& state)
{
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("orvan-level-split-bench-" + std::to_string(getpid()));
    const std::string app = (work / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' level '") + app + "' >/dev/null";
    if (std::system(made.c_str()) != 0)
        return state.SkipWithError("the sample data could not be written");
    std::filesystem::create_directories(work / "frames");
    std::optional<SplitResult> result;
    for (auto _ : state)
        result = orvan::bench::RunInChildProcess<SplitResult>([&] { return RunLevelSplit(app, work); });
    std::filesystem::remove_all(work);
    if (!result || result->status != 0 || result->timedFrames != kTimedFrames || result->captured == 0)
        return state.SkipWithError("the level did not run its timed frames");
    double total = 0.0;
    for (double seconds : result->seconds)
        total += seconds;
    for (int group = 0; group < kGroupCount; ++group)
    {
        // Capture happens on every 30th frame only: its cost is per captured frame.
        const double frames = group == kCapture ? result->captured : kTimedFrames;
        state.counters[std::string(kGroupNames[group]) + "_ms"] = result->seconds[size_t(group)] * 1e3 / frames;
        state.counters[std::string(kGroupNames[group]) + "_share"] = result->seconds[size_t(group)] / total;
    }
    state.counters["frame_ms"] = total * 1e3 / kTimedFrames;
    state.counters["captured"] = result->captured;
}
BENCHMARK(BM_LevelFrameSplitByLoopGroup)->Iterations(1)->Unit(benchmark::kMillisecond);
}
