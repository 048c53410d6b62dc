#pragma once
// Runs one measurement in a child process and hands its result back through a pipe. The player can start only once
// per process, and the raw GLES side leaves Mesa's threads behind, so every repetition of an in-process player
// benchmark measures in a fresh child of a parent that never touches GL.
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <optional>
#include <type_traits>

namespace orvan::bench {

// What one side of a frame benchmark measured: its mean frame, the pixels its last frame shows and how many things
// (sprites, particles) it drew.
struct FrameSide
{
    double frameSeconds = 0.0;
    size_t drawnPixels = 0;
    size_t shown = 0;
};

template<typename Result, typename Body>
std::optional<Result> RunInChildProcess(Body&& body)
{
    static_assert(std::is_trivially_copyable_v<Result>, "the result crosses the pipe as bytes");
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
    {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    if (pid == 0)
    {
        close(pipeEnds[0]);
        const Result result = body();
        const bool written = write(pipeEnds[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
        std::fflush(nullptr);
        // The engine has shut down inside the body; the parent's state the child copied is not ours to tear down.
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    Result result{};
    size_t got = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&result);
    while (got < sizeof result)
    {
        const ssize_t n = read(pipeEnds[0], bytes + got, sizeof result - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(pipeEnds[0]);
    int status = 0;
    const bool ended = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ended || got != sizeof result)
        return std::nullopt;
    return result;
}

struct FrameSides
{
    std::optional<FrameSide> raw;
    std::optional<FrameSide> player;

    bool BothEnded() const { return raw.has_value() && player.has_value(); }
};

// The raw program's side (raw(drawnPixels) answers its frame) and the player's (player(shown, drawnPixels)), each in
// a child process of its own.
template<typename Raw, typename Player>
FrameSides MeasureFrameSidesInChildren(Raw&& raw, Player&& player)
{
    FrameSides sides;
    sides.raw = RunInChildProcess<FrameSide>([&raw] {
        FrameSide side;
        side.frameSeconds = raw(side.drawnPixels);
        return side;
    });
    sides.player = RunInChildProcess<FrameSide>([&player] {
        FrameSide side;
        side.frameSeconds = player(side.shown, side.drawnPixels);
        return side;
    });
    return sides;
}

}  // namespace orvan::bench
