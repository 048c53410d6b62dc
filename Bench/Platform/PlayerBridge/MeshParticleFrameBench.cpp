// The frame time of 1,000 mesh particles (24-vertex cubes) in the real player on Mesa (llvmpipe):
// the particles stage with its "Cubes" system given 1,000 long-lived particles on a grid over the
// view and the only renderer left drawing, drawn on the CPU mesh path every frame through the whole player loop, against a raw GLES 3
// program that writes the same cube copies on the CPU every frame (36-byte vertices: position,
// normal, colour, texture coordinate), uploads them and draws them with one 16-bit indexed call on
// the same 750 x 1334 screen. Timed as the billboard particle frame benchmark: the mean interval
// between presented frames after the first few. The player can start once per process, so each
// repetition runs both sides in child processes and makes one iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>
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
using Clock = orvan::bench::FrameClock;

constexpr int kMeshColumns = 25;
constexpr int kMeshRows = 40;
constexpr int kMeshParticles = kMeshColumns * kMeshRows;
constexpr int kMeshWidth = 750;
constexpr int kMeshHeight = 1334;
constexpr int kMeshWarmFrames = 5;
constexpr int kMeshTimedFrames = 200;
// About 13 pixels across on the stage's camera of half-height 5.
constexpr float kCubeSize = 0.1f;
constexpr float kMeshLifetime = 1000.0f;

float CubeX(int i) { return -2.5f + 5.0f * float(i % kMeshColumns) / float(kMeshColumns - 1); }
float CubeY(int i) { return -4.5f + 9.0f * float(i / kMeshColumns) / float(kMeshRows - 1); }

// The unit cube's 24 corners, face by face, as the stage's "ParticleCube" has them.
void CubeCorners(float (&corners)[24][3])
{
    const int axes[6][3] = {{2, 0, 1}, {2, 0, 1}, {0, 2, 1}, {0, 2, 1}, {1, 0, 2}, {1, 0, 2}};
    const float square[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int f = 0; f < 6; ++f)
    {
        const float side = (f % 2 == 0) ? -0.5f : 0.5f;
        for (int k = 0; k < 4; ++k)
        {
            float* corner = corners[4 * f + k];
            corner[axes[f][0]] = side;
            corner[axes[f][1]] = square[k][0] * (side < 0.0f ? 1.0f : -1.0f);
            corner[axes[f][2]] = square[k][1];
        }
    }
}

// Gives the stage's "Cubes" system its long-lived particles on a grid; answers how many it holds.
size_t FillCubes()
{
    std::vector<Object*> objects;
    CollectLiveObjectsOfType(ParticleSystem::GetClassTypeStatic(), objects, true);
    ParticleSystem* system = nullptr;
    for (Object* object : objects)
        if (std::string(object->GetName()) == "Cubes")
            system = static_cast<ParticleSystem*>(object);
    Transform* transform = system != nullptr ? system->GetGameObject().GetTransformPtr<Transform>() : nullptr;
    if (transform == nullptr)
        return 0;
    orvan::bench::DrawOnlyTheRenderersOf(system->GetGameObject());
    system->modules->initial.maxNumParticles = kMeshParticles * 2;
    const Vector3f origin = transform->GetPosition();
    std::vector<ScriptParticle> records(static_cast<size_t>(kMeshParticles));
    for (int i = 0; i < kMeshParticles; ++i)
    {
        ScriptParticle& p = records[size_t(i)];
        p = ScriptParticle{};
        p.position = Vector3f(CubeX(i), CubeY(i), 0.0f) - Vector3f(origin.x, origin.y, 0.0f);
        p.size = Vector3f(kCubeSize, kCubeSize, kCubeSize);
        p.rotationAxis = Vector3f(0.0f, 0.0f, 1.0f);
        p.color = 0xffffffffu;
        p.randomSeed = uint32_t(i) * 2654435761u;
        p.remainingLifetime = p.startLifetime = kMeshLifetime;
    }
    WriteScriptParticles(*system, records.data(), records.size(), 0);
    return system->GetParticleCount();
}

double RunPlayerMeshFrames(const std::string& app, size_t& particles, size_t& drawnPixels)
{
    orvan::bench::PlayerStageRun run;
    run.app = app;
    run.warmFrames = kMeshWarmFrames;
    run.timedFrames = kMeshTimedFrames;
    run.fillStage = [&particles] { particles = FillCubes(); };
    run.countDrawn = orvan::bench::CountPixelsUnlikeTheFirst;
    return orvan::bench::RunPlayerStageFrames(run, drawnPixels);
}

// The raw program: the same cube copies written on the CPU each frame and drawn in one call.
double RunRawMeshFrames(size_t& drawnPixels)
{
    using Vertex = orvan::bench::raw_quad_detail::ParticleVertex;
    host::gles::ConfigureHostGpu(host::gles::HostGpu::Auto);
    auto context = host::gles::Context::Create(3);
    if (!context || !host::gles::Context::SetCurrent(context))
        return 0.0;
    auto layer = std::make_shared<host::quartzcore::GlesLayer>();
    layer->SetBounds({{0, 0}, {double(kMeshWidth), double(kMeshHeight)}});
    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    context->RenderbufferStorageFromLayer(layer);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glViewport(0, 0, kMeshWidth, kMeshHeight);
    const GLuint program = orvan::bench::raw_quad_detail::MakeProgram(true);
    glUseProgram(program);
    const float a = float(kMeshWidth) / float(kMeshHeight);
    const float s = 1.0f / 5.0f;
    const float vp[16] = {s / a, 0, 0, 0, 0, s, 0, 0, 0, 0, -0.002f, 0, 0, 0, -1.0f, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "u_VP"), 1, GL_FALSE, vp);
    glUniform1i(glGetUniformLocation(program, "u_tex"), 0);
    const GLuint texture = orvan::bench::raw_quad_detail::MakeChecker();
    std::vector<uint16_t> indices;
    for (int i = 0; i < kMeshParticles; ++i)
        for (int f = 0; f < 6; ++f)
            for (int k : {0, 1, 2, 0, 2, 3})
                indices.push_back(uint16_t(i * 24 + f * 4 + k));
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    orvan::bench::raw_quad_detail::SetLayout(static_cast<Vertex*>(nullptr));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    float cube[24][3];
    CubeCorners(cube);
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Vertex> vertices(size_t(kMeshParticles) * 24);
    std::vector<Clock::time_point> times;
    const int lastFrame = kMeshWarmFrames + kMeshTimedFrames;
    for (int frame = 0; frame <= lastFrame; ++frame)
    {
        for (int i = 0; i < kMeshParticles; ++i)
        {
            const float x = CubeX(i), y = CubeY(i);
            for (int v = 0; v < 24; ++v)
                vertices[size_t(i) * 24 + size_t(v)] = {x + cube[v][0] * kCubeSize, y + cube[v][1] * kCubeSize, cube[v][2] * kCubeSize, 0.0f, 0.0f, -1.0f,
                    128, 128, 128, 255, uvs[v % 4][0], uvs[v % 4][1]};
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
        glClearColor(64.0f / 255.0f, 128.0f / 255.0f, 191.0f / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        context->PresentRenderbuffer();
        glFlush();
        if (frame == lastFrame)
        {
            std::vector<uint8_t> pixels(size_t(kMeshWidth) * size_t(kMeshHeight) * 4);
            glReadPixels(0, 0, kMeshWidth, kMeshHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            drawnPixels = orvan::bench::CountPixelsUnlikeTheFirst(pixels);
        }
        times.push_back(Clock::now());
    }
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    host::gles::Context::SetCurrent(nullptr);
    return orvan::bench::MeanFrameInterval(times, kMeshWarmFrames);
}

void BM_ThousandMeshParticleFrameAgainstRawGles(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("orvan-mesh-particle-bench-" + std::to_string(getpid()));
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' particles '") + app + "' >/dev/null";
    if (std::system(made.c_str()) != 0)
        return state.SkipWithError("the sample data could not be written");
    orvan::bench::FrameSides sides;
    for (auto _ : state)
        sides = orvan::bench::MeasureFrameSidesInChildren(RunRawMeshFrames,
            [&app](size_t& shown, size_t& drawnPixels) { return RunPlayerMeshFrames(app, shown, drawnPixels); });
    std::filesystem::remove_all(folder);
    if (!sides.BothEnded())
        return state.SkipWithError("a run's process failed");
    const double raw = sides.raw->frameSeconds, player = sides.player->frameSeconds;
    const size_t particles = sides.player->shown, drawnPixels = sides.player->drawnPixels, rawDrawnPixels = sides.raw->drawnPixels;
    if (raw <= 0.0 || player <= 0.0 || particles < size_t(kMeshParticles))
        return state.SkipWithError("a run did not present its frames");
    // About 13 x 13 pixels a cube.
    if (drawnPixels < size_t(kMeshParticles) * 100 || rawDrawnPixels < size_t(kMeshParticles) * 100)
        return state.SkipWithError("a frame does not show the cubes");
    state.counters["ratio"] = player / raw;
    state.counters["subject_ns"] = player * 1e9;
    state.counters["baseline_ns"] = raw * 1e9;
    state.counters["particles"] = double(particles);
}
BENCHMARK(BM_ThousandMeshParticleFrameAgainstRawGles)->Iterations(1)->Unit(benchmark::kMillisecond);
}
