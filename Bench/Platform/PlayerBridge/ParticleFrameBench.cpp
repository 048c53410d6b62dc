// The frame time of 10,000 billboard particles in the real player on Mesa (llvmpipe): the
// particles stage with its "LoopingParticles" system given 10,000 long-lived particles on a grid (and no emission)
// over the view and the only renderer left drawing, every frame through the whole player loop (particle update, geometry jobs, the
// batched particle draws), against a raw GLES 3 program that writes the same quads on the CPU
// every frame (36-byte vertices: position, normal, colour, texture coordinate), uploads them and
// draws them with one 16-bit indexed call on the same 750 x 1334 screen. Timing as in the
// sprite-scene frame benchmark: the mean interval between presented frames after the first few,
// the last frame read back in both programs. The player can start once per process, so each
// repetition runs both sides in child processes and makes one iteration. Goal: the player's frame at most
// 1.5x the raw program's (ratio <= 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Bench/Platform/PlayerBridge/ChildProcessRun.h"
#include "Bench/Platform/PlayerBridge/PlayerStageFrames.h"
#include "Bench/Platform/PlayerBridge/RawQuadFrames.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemExplicitEmission.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ScriptParticle.h"
#include "Runtime/Transform/Transform.h"

namespace
{

constexpr int kColumns = 100;
constexpr int kRows = 100;
constexpr int kParticles = kColumns * kRows;
constexpr int kWidth = 750;
constexpr int kHeight = 1334;
// Frames before timing starts (loading, the first uploads) and frames timed.
constexpr int kWarmFrames = 5;
constexpr int kTimedFrames = 200;
// World size of one particle: about 6 pixels across on the stage's camera of half-height 5.
constexpr float kParticleSize = 0.04f;
constexpr float kLifetime = 1000.0f;

// Where particle i sits in world space: a grid inside x in [-2.5, 2.5], y in [-4.5, 4.5].
float ParticleX(int i) { return -2.5f + 5.0f * float(i % kColumns) / float(kColumns - 1); }
float ParticleY(int i) { return -4.5f + 9.0f * float(i / kColumns) / float(kRows - 1); }

// Gives the stage's looping system its particles on a grid; answers how many it holds.
size_t FillParticles()
{
    std::vector<Object*> objects;
    CollectLiveObjectsOfType(ParticleSystem::GetClassTypeStatic(), objects, true);
    ParticleSystem* system = nullptr;
    for (Object* object : objects)
        if (std::string(object->GetName()) == "LoopingParticles")
            system = static_cast<ParticleSystem*>(object);
    Transform* transform = system != nullptr ? system->GetGameObject().GetTransformPtr<Transform>() : nullptr;
    if (transform == nullptr)
        return 0;
    orvan::bench::DrawOnlyTheRenderersOf(system->GetGameObject());
    system->modules->initial.maxNumParticles = kParticles * 2;
    // No emission of its own: its default particles (size 1, all on the emitter) would add about 50 quads of some
    // 18,000 pixels each, stacked, more than twice the fragments the raw program draws.
    system->modules->emission.enabled = false;
    // The system simulates in its local space: its emitter sits unrotated and unscaled.
    const Vector3f origin = transform->GetPosition();
    std::vector<ScriptParticle> records(static_cast<size_t>(kParticles));
    for (int i = 0; i < kParticles; ++i)
    {
        ScriptParticle& p = records[size_t(i)];
        p = ScriptParticle{};
        p.position = Vector3f(ParticleX(i), ParticleY(i), 0.0f) - origin;
        p.size = Vector3f(kParticleSize, kParticleSize, kParticleSize);
        p.color = 0xffffffffu;
        p.randomSeed = uint32_t(i) * 2654435761u;
        p.remainingLifetime = p.startLifetime = kLifetime;
    }
    WriteScriptParticles(*system, records.data(), records.size(), 0);
    return system->GetParticleCount();
}

double RunPlayerFrames(const std::string& app, size_t& particles, size_t& drawnPixels)
{
    orvan::bench::PlayerStageRun run;
    run.app = app;
    run.warmFrames = kWarmFrames;
    run.timedFrames = kTimedFrames;
    run.fillStage = [&particles] { particles = FillParticles(); };
    run.countDrawn = orvan::bench::CountPixelsUnlikeTheFirst;
    return orvan::bench::RunPlayerStageFrames(run, drawnPixels);
}

double RunRawFrames(size_t& drawnPixels)
{
    orvan::bench::RawQuadScene scene;
    scene.quads = kParticles;
    scene.quadSize = kParticleSize;
    scene.viewHalfHeight = 5.0f;
    scene.width = kWidth;
    scene.height = kHeight;
    scene.warmFrames = kWarmFrames;
    scene.timedFrames = kTimedFrames;
    scene.x = ParticleX;
    scene.y = ParticleY;
    scene.withNormal = true;
    scene.countDrawn = orvan::bench::CountPixelsUnlikeTheFirst;
    return orvan::bench::RunRawQuadFrames(scene, drawnPixels);
}

void BM_TenThousandParticleFrameAgainstRawGles(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("orvan-particle-bench-" + std::to_string(getpid()));
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' particles '") + app + "' >/dev/null";
    if (std::system(made.c_str()) != 0)
        return state.SkipWithError("the sample data could not be written");
    orvan::bench::FrameSides sides;
    for (auto _ : state)
        sides = orvan::bench::MeasureFrameSidesInChildren(RunRawFrames,
            [&app](size_t& shown, size_t& drawnPixels) { return RunPlayerFrames(app, shown, drawnPixels); });
    std::filesystem::remove_all(folder);
    if (!sides.BothEnded())
        return state.SkipWithError("a run's process failed");
    const double raw = sides.raw->frameSeconds, player = sides.player->frameSeconds;
    const size_t particles = sides.player->shown, drawnPixels = sides.player->drawnPixels, rawDrawnPixels = sides.raw->drawnPixels;
    if (raw <= 0.0 || player <= 0.0 || particles < size_t(kParticles))
        return state.SkipWithError("a run did not present its frames");
    // About 6 x 6 pixels a particle on a grid about 7 pixels apart.
    if (drawnPixels < size_t(kParticles) * 10)
        return state.SkipWithError("the player's frame does not show the particles");
    if (rawDrawnPixels < size_t(kParticles) * 10)
        return state.SkipWithError("the raw program's frame does not show the quads");
    state.counters["ratio"] = player / raw;
    state.counters["subject_ns"] = player * 1e9;
    state.counters["baseline_ns"] = raw * 1e9;
    state.counters["particles"] = double(particles);
    state.counters["drawn_pixels"] = double(drawnPixels);
    state.counters["baseline_drawn_pixels"] = double(rawDrawnPixels);
}
BENCHMARK(BM_TenThousandParticleFrameAgainstRawGles)->Iterations(1)->Unit(benchmark::kMillisecond);
}
