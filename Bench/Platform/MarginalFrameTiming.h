#pragma once
// A program's whole frame as the wall time a long run adds to a short one, over the frames it adds: start-up, data
// loading and shutdown are the same in both runs and drop out, and every frame counts to its end.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Bench/Platform/SpawnedProgram.h"

namespace orvan::bench {

// The wall seconds of one run of program with its arguments (output dropped), or nothing when it failed.
inline std::optional<double> WallSecondsOfRun(const std::string& program, std::vector<std::string> arguments)
{
    const auto start = std::chrono::steady_clock::now();
    if (!WaitForCleanEnd(SpawnProgram(program, std::move(arguments))))
        return std::nullopt;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// argumentsFor(frames) gives the arguments of a run of that many frames. Nothing when a run failed; a margin of 0 or
// less (a long run no longer than the short one) is the caller's to reject.
inline std::optional<double> MarginalFrameSeconds(const std::string& program,
                                                  const std::function<std::vector<std::string>(int)>& argumentsFor,
                                                  int shortFrames, int longFrames)
{
    const std::optional<double> shortRun = WallSecondsOfRun(program, argumentsFor(shortFrames));
    const std::optional<double> longRun = WallSecondsOfRun(program, argumentsFor(longFrames));
    if (!shortRun || !longRun || longFrames <= shortFrames)
        return std::nullopt;
    return (*longRun - *shortRun) / (longFrames - shortFrames);
}

}  // namespace orvan::bench
