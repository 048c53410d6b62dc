#pragma once
// The player side of the in-process player frame benchmarks: the player run on a sample-data folder with a frame
// consumer that fills the stage on the first presented frame, notes when each frame is presented and reads the last
// one back, so its time is when its pixels are there and its drawn pixels can be counted.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Bench/Platform/PlayerBridge/RawQuadFrames.h"
#include "Host/FrameSink/FrameSink.h"
#include "Host/Player/Launcher.h"
#include "Player/PlayerWiring.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace orvan::bench {

struct PlayerStageRun
{
    std::string app;
    int warmFrames = 0;
    int timedFrames = 0;
    // Run once, on the first presented frame, before it is timed.
    std::function<void()> fillStage;
    std::function<size_t(std::span<const uint8_t>)> countDrawn;
};

namespace player_stage_detail {

class StageFrames final : public host::framesink::FrameConsumer
{
public:
    explicit StageFrames(const PlayerStageRun& run) : m_Run(run) {}

    // Asked once when the frame is presented and again when it is handed out: a frame counts once.
    bool WantsFrame(int, uint64_t tick) const override
    {
        auto* self = const_cast<StageFrames*>(this);
        if (tick != self->m_LastTick)
        {
            self->m_LastTick = tick;
            if (self->times.empty())
            {
                // The tick counts every frame the process presented, the raw program's too.
                self->m_FirstTick = tick;
                if (m_Run.fillStage)
                    m_Run.fillStage();
            }
            self->times.push_back(FrameClock::now());
        }
        return tick == m_FirstTick + uint64_t(m_Run.warmFrames + m_Run.timedFrames);
    }
    void Receive(const host::framesink::Frame& frame) override
    {
        times.back() = FrameClock::now();
        drawnPixels = m_Run.countDrawn ? m_Run.countDrawn(frame.pixels) : 0;
    }

    std::vector<FrameClock::time_point> times;
    size_t drawnPixels = 0;

private:
    const PlayerStageRun& m_Run;
    uint64_t m_LastTick = 0;
    uint64_t m_FirstTick = 0;
};

}  // namespace player_stage_detail

// Pixels of an RGBA frame that differ from its first (a corner nothing covers).
inline size_t CountPixelsUnlikeTheFirst(std::span<const uint8_t> pixels)
{
    size_t drawn = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        if (pixels[i] != pixels[0] || pixels[i + 1] != pixels[1] || pixels[i + 2] != pixels[2])
            ++drawn;
    return drawn;
}

// The frame shows the same geometry as the raw program's: every renderer of the stage but the kept object's (its
// checker, its other rows) stops drawing. The objects stay, so the player loop runs as it does for the stage.
inline void DrawOnlyTheRenderersOf(const GameObject& kept)
{
    std::vector<Object*> renderers;
    CollectLiveObjectsOfType(Renderer::GetClassTypeStatic(), renderers, true);
    for (Object* object : renderers)
    {
        auto* renderer = static_cast<Renderer*>(object);
        if (&renderer->GetGameObject() != &kept)
            renderer->SetEnabled(false);
    }
}

// The mean frame interval of the player's timed frames, or 0 when the player did not end cleanly.
inline double RunPlayerStageFrames(const PlayerStageRun& run, size_t& drawnPixels)
{
    auto frames = std::make_shared<player_stage_detail::StageFrames>(run);
    host::framesink::HostFrameSink().AddConsumer(frames);
    const std::string count = std::to_string(run.warmFrames + run.timedFrames + 1);
    std::vector<std::string> arguments = {"orvan-player", "--host-bundle", run.app, "--host-frames", count};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int status = host::player::RunLauncher(static_cast<int>(arguments.size()), argv.data(), PlayerEntry);
    host::framesink::HostFrameSink().RemoveConsumer(frames.get());
    drawnPixels = frames->drawnPixels;
    return status == 0 ? MeanFrameInterval(frames->times, run.warmFrames) : 0.0;
}

}  // namespace orvan::bench
