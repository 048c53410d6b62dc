#pragma once
// The player's frame time as its captured frames show it: a run captures two frames, and the time between the two
// files' modification, over the frames between them, is the frame's time, without start-up or shutdown.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Bench/Platform/SpawnedProgram.h"

namespace orvan::bench {

inline double FileModifiedSeconds(const std::filesystem::path& file)
{
    struct stat info{};
    if (stat(file.c_str(), &info) != 0)
        return -1.0;
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) * 1e-9;
}

inline std::string CapturedFrameName(int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    return name;
}

// Runs program with its arguments plus the capture of the frames listed (ascending) into run (its log in
// run/log.txt), and answers when each frame's file was written, or nothing when the run failed or missed one.
inline std::optional<std::vector<double>> CapturedFrameTimes(const std::string& program, std::vector<std::string> arguments,
                                                             const std::filesystem::path& run, const std::vector<int>& frames)
{
    std::filesystem::remove_all(run);
    std::filesystem::create_directories(run);
    std::string list;
    for (int frame : frames)
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    for (std::string extra : {std::string("--host-capture"), (run / "frames").string(), std::string("--host-capture-frames"), list})
        arguments.push_back(extra);
    if (!WaitForCleanEnd(SpawnProgram(program, std::move(arguments), (run / "log.txt").string())))
        return std::nullopt;
    std::vector<double> times;
    for (int frame : frames)
    {
        times.push_back(FileModifiedSeconds(run / "frames" / CapturedFrameName(frame)));
        if (times.back() < 0.0)
            return std::nullopt;
    }
    return times;
}

// The seconds per frame between the captures of frames first and last of one run, or nothing when it failed.
inline std::optional<double> CapturedSecondsPerFrame(const std::string& program, std::vector<std::string> arguments,
                                                     const std::filesystem::path& run, int first, int last)
{
    const std::optional<std::vector<double>> times = CapturedFrameTimes(program, std::move(arguments), run, {first, last});
    if (!times || (*times)[1] <= (*times)[0])
        return std::nullopt;
    return ((*times)[1] - (*times)[0]) / (last - first);
}

inline double MedianOf(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

}  // namespace orvan::bench
