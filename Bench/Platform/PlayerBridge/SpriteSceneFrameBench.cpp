// The frame time of a 1,000-sprite scene in the real player on Mesa (llvmpipe): the camera-sprite
// stage with its "Sprite" copied 999 times over the view, every frame through the whole player
// loop and the forward path, against a raw GLES 3 program that clears, draws the same 1,000
// textured quads from one buffer and presents the same 750 x 1334 screen. Frames run back to back
// on the virtual clock; the frame time is the mean interval from a presented frame after the first
// few to the end of the last one, read back from the screen in both programs: Mesa draws behind
// the calls that queue its work, so a frame counts only once its pixels are there. The raw program
// submits each frame when it presents it, as the player's end of frame does. The player can start
// once per process, so each repetition runs both sides in child processes and makes one iteration.
// Goal: the player's frame at most 1.3x the raw program's (ratio <= 1.3).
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
#include "Runtime/Cloning/CloneObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{

constexpr int kSprites = 1000;
constexpr int kColumns = 25;
constexpr int kRows = kSprites / kColumns;
constexpr int kWidth = 750;
constexpr int kHeight = 1334;
// Frames before timing starts (loading, the first uploads) and frames timed.
constexpr int kWarmFrames = 5;
constexpr int kTimedFrames = 300;
// World size of one sprite: about 19 pixels across on the stage's camera of half-height 1.
constexpr float kSpriteScale = 0.05f;

// Where sprite i sits in the camera's view: a grid inside x in [-0.5, 0.5], y in [-0.9, 0.9].
float SpriteX(int i) { return -0.5f + 1.0f * float(i % kColumns) / float(kColumns - 1); }
float SpriteY(int i) { return -0.9f + 1.8f * float(i / kColumns) / float(kRows - 1); }

// Pixels of a bottom-up RGBA frame that are not the stage camera's clear colour.
size_t CountDrawnPixels(std::span<const uint8_t> pixels)
{
    size_t drawn = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        if (pixels[i] != 64 || pixels[i + 1] != 128 || pixels[i + 2] != 191)
            ++drawn;
    return drawn;
}

// Fills the stage with copies of its sprite on a grid; answers how many sprites it shows.
int FillScene()
{
    std::vector<Object*> objects;
    CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), objects, true);
    GameObject* sprite = nullptr;
    for (Object* object : objects)
        if (std::string(object->GetName()) == "Sprite")
            sprite = static_cast<GameObject*>(object);
    Transform* transform = sprite != nullptr ? sprite->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return 0;
    transform->SetLocalScale(Vector3f(kSpriteScale, kSpriteScale, 1.0f));
    transform->SetPosition(Vector3f(SpriteX(0), SpriteY(0), 0.0f));
    int sprites = 1;
    for (int i = 1; i < kSprites; ++i)
        if (InstantiateAtPose(*sprite, Vector3f(SpriteX(i), SpriteY(i), 0.0f), Quaternionf(0, 0, 0, 1)) != nullptr)
            ++sprites;
    return sprites;
}

double RunPlayerFrames(const std::string& app, size_t& sprites, size_t& drawnPixels)
{
    orvan::bench::PlayerStageRun run;
    run.app = app;
    run.warmFrames = kWarmFrames;
    run.timedFrames = kTimedFrames;
    run.fillStage = [&sprites] { sprites = size_t(FillScene()); };
    run.countDrawn = CountDrawnPixels;
    return orvan::bench::RunPlayerStageFrames(run, drawnPixels);
}

double RunRawFrames(size_t& drawnPixels)
{
    orvan::bench::RawQuadScene scene;
    scene.quads = kSprites;
    scene.quadSize = kSpriteScale;
    scene.viewHalfHeight = 1.0f;
    scene.width = kWidth;
    scene.height = kHeight;
    scene.warmFrames = kWarmFrames;
    scene.timedFrames = kTimedFrames;
    scene.x = SpriteX;
    scene.y = SpriteY;
    scene.withNormal = false;
    scene.countDrawn = CountDrawnPixels;
    return orvan::bench::RunRawQuadFrames(scene, drawnPixels);
}

void BM_ThousandSpriteFrameAgainstRawGles(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("orvan-sprite-bench-" + std::to_string(getpid()));
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app + "' >/dev/null";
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
    const size_t drawnPixels = sides.player->drawnPixels, rawDrawnPixels = sides.raw->drawnPixels;
    if (raw <= 0.0 || player <= 0.0 || sides.player->shown != size_t(kSprites))
        return state.SkipWithError("a run did not present its frames");
    // About 19 x 19 pixels a sprite, some of them overlapping: far more than one sprite's worth.
    if (drawnPixels < size_t(kSprites) * 100)
        return state.SkipWithError("the player's frame does not show the sprites");
    if (rawDrawnPixels < size_t(kSprites) * 100)
        return state.SkipWithError("the raw program's frame does not show the quads");
    state.counters["ratio"] = player / raw;
    state.counters["subject_ns"] = player * 1e9;
    state.counters["baseline_ns"] = raw * 1e9;
}
BENCHMARK(BM_ThousandSpriteFrameAgainstRawGles)->Iterations(1)->Unit(benchmark::kMillisecond);
}
