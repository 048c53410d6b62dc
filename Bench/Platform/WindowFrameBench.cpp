// A frame of stage camera-sprite in the player's desktop window against the same frame headless.
// Both runs go back to back on the virtual clock (fixed pace, no sound) and capture frames 30 and
// 150; the time between the two files over the frames between them is the frame's time. The
// windowed frame also reads every frame back and draws it into the window. Needs a display (an
// Xvfb one will do: xvfb-run); without one the benchmark says so and measures nothing. Goal: the
// windowed frame at most 1.15x the headless one.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Bench/Platform/MeasuringRuns.h"

namespace
{
constexpr int kFirstFrame = orvan::bench::TimedSpanStart(30);
constexpr int kLastFrame = orvan::bench::TimedSpanEnd(kFirstFrame, 150);

std::optional<double> FileTime(const std::filesystem::path& file)
{
    struct stat info{};
    if (stat(file.c_str(), &info) != 0)
        return std::nullopt;
    return double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) * 1e-9;
}

std::optional<double> SecondsPerFrame(const std::filesystem::path& app, const std::filesystem::path& run,
                                      const std::string& options)
{
    std::filesystem::remove_all(run);
    const std::string command = std::string("'" ORVAN_PLAYER_PATH "' '") + app.string() + "' --host-frames " +
                                std::to_string(kLastFrame) + " --host-home '" + (run / "home").string() +
                                "' --host-capture '" + (run / "frames").string() + "' --host-capture-frames " +
                                std::to_string(kFirstFrame) + "," + std::to_string(kLastFrame) + " " + options +
                                " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    char first[32], last[32];
    std::snprintf(first, sizeof first, "frame-%06d.png", kFirstFrame);
    std::snprintf(last, sizeof last, "frame-%06d.png", kLastFrame);
    const auto a = FileTime(run / "frames" / first), b = FileTime(run / "frames" / last);
    if (!a || !b || *b <= *a)
        return std::nullopt;
    return (*b - *a) / (kLastFrame - kFirstFrame);
}

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void BM_WindowedFrameVsHeadless(benchmark::State& state)
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("orvan-window-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const std::filesystem::path app = work / "app";
    const std::string write = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app.string() + "' >/dev/null 2>&1";
    if (std::system(write.c_str()) != 0)
    {
        state.SkipWithError("the camera-sprite sample data could not be written");
        return;
    }
    const std::string windowed = "--host-window --host-window-scale 0.5 --host-pace fixed --host-audio nosound";
    std::vector<double> window, headless;
    for (auto _ : state)
    {
        // Alternating which run goes first spreads a change of the machine's load over both.
        std::optional<double> w, h;
        if (window.size() % 2 == 0)
            w = SecondsPerFrame(app, work / "window", windowed), h = SecondsPerFrame(app, work / "headless", "");
        else
            h = SecondsPerFrame(app, work / "headless", ""), w = SecondsPerFrame(app, work / "window", windowed);
        if (!w || !h)
        {
            state.SkipWithError("a run failed or did not capture both frames (is the display usable?)");
            break;
        }
        window.push_back(*w);
        headless.push_back(*h);
    }
    if (!window.empty())
    {
        const double w = Median(window), h = Median(headless);
        state.counters["frame_ratio"] = w / std::max(h, 1e-9);
        state.counters["window_frame_ms"] = w * 1e3;
        state.counters["headless_frame_ms"] = h * 1e3;
    }
    std::filesystem::remove_all(work);
}
// The window needs a display (xvfb-run gives one); without it there is nothing to measure, so the
// case is not listed rather than reported as an error.
const bool kWindowedRegistered = (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) &&
    benchmark::RegisterBenchmark("BM_WindowedFrameVsHeadless", BM_WindowedFrameVsHeadless)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(orvan::bench::kMeasuringIterations);
}
