// The frame time of 10,000 billboard particles in the real player on Mesa (llvmpipe): the
// particles stage with its "LoopingParticles" system given 10,000 long-lived particles on a grid
// over the view, every frame through the whole player loop (particle update, geometry jobs, the
// batched particle draws), against a raw GLES 3 program that writes the same quads on the CPU
// every frame (36-byte vertices: position, normal, colour, texture coordinate), uploads them and
// draws them with one 16-bit indexed call on the same 750 x 1334 screen. Timing as in the
// sprite-scene frame benchmark: the mean interval between presented frames after the first few,
// the last frame read back in both programs. The player can start once per process, so the
// benchmark makes one iteration.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Host/OpenGLES/Context.h"
#include "Host/OpenGLES/Egl.h"
#include "Host/Player/Launcher.h"
#include "Player/PlayerWiring.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemExplicitEmission.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ScriptParticle.h"
#include "Runtime/Transform/Transform.h"

namespace
{
using Clock = std::chrono::steady_clock;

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

// Pixels of a bottom-up RGBA frame that differ from its first (a corner no particle covers).
size_t CountDrawnPixels(std::span<const uint8_t> pixels)
{
    if (pixels.size() < 4)
        return 0;
    size_t drawn = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        if (pixels[i] != pixels[0] || pixels[i + 1] != pixels[1] || pixels[i + 2] != pixels[2])
            ++drawn;
    return drawn;
}

double MeanInterval(const std::vector<Clock::time_point>& times)
{
    if (times.size() < size_t(kWarmFrames + 2))
        return 0.0;
    const auto span = times.back() - times[size_t(kWarmFrames)];
    return std::chrono::duration<double>(span).count() / double(times.size() - size_t(kWarmFrames) - 1);
}

// Gives the stage its particles on the first frame and notes when each frame is presented.
class ParticleFrames final : public host::framesink::FrameConsumer
{
public:
    // Asked once when the frame is presented and again when it is handed out: a frame counts once.
    bool WantsFrame(int, uint64_t tick) const override
    {
        auto* self = const_cast<ParticleFrames*>(this);
        if (tick != self->m_LastTick)
        {
            self->m_LastTick = tick;
            if (self->times.empty())
            {
                // The tick counts every frame the process presented, the raw program's too.
                self->m_FirstTick = tick;
                self->FillParticles();
            }
            self->times.push_back(Clock::now());
        }
        // The last frame is read back: its time is when its pixels are there, and they show the particles.
        return tick == self->m_FirstTick + uint64_t(kWarmFrames + kTimedFrames);
    }
    void Receive(const host::framesink::Frame& frame) override
    {
        times.back() = Clock::now();
        drawnPixels = CountDrawnPixels(frame.pixels);
    }

    std::vector<Clock::time_point> times;
    size_t particles = 0;
    size_t drawnPixels = 0;

private:
    uint64_t m_LastTick = 0;
    uint64_t m_FirstTick = 0;
    void FillParticles()
    {
        std::vector<Object*> objects;
        CollectLiveObjectsOfType(ParticleSystem::GetClassTypeStatic(), objects, true);
        ParticleSystem* system = nullptr;
        for (Object* object : objects)
            if (std::string(object->GetName()) == "LoopingParticles")
                system = static_cast<ParticleSystem*>(object);
        Transform* transform = system != nullptr ? system->GetGameObject().GetTransformPtr<Transform>() : nullptr;
        if (transform == nullptr)
            return;
        system->modules->initial.maxNumParticles = kParticles * 2;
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
        particles = system->GetParticleCount();
    }
};

double RunPlayerFrames(const std::string& app, size_t& particles, size_t& drawnPixels)
{
    auto frames = std::make_shared<ParticleFrames>();
    host::framesink::HostFrameSink().AddConsumer(frames);
    const std::string count = std::to_string(kWarmFrames + kTimedFrames + 1);
    std::vector<std::string> arguments = {"orvan-player", "--host-bundle", app, "--host-frames", count};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int status = host::player::RunLauncher(static_cast<int>(arguments.size()), argv.data(), PlayerEntry);
    host::framesink::HostFrameSink().RemoveConsumer(frames.get());
    particles = frames->particles;
    drawnPixels = frames->drawnPixels;
    return status == 0 ? MeanInterval(frames->times) : 0.0;
}

GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

struct QuadVertex
{
    float x, y, z;
    float nx, ny, nz;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 36, "the player's billboard vertex");

// The same quads as the player's particles, seen by the stage's camera, drawn with a shader like
// the sample sprite shader and the same premultiplied blending.
double RunRawFrames(size_t& drawnPixels)
{
    host::gles::ConfigureHostGpu(host::gles::HostGpu::Auto);
    auto context = host::gles::Context::Create(3);
    if (!context || !host::gles::Context::SetCurrent(context))
        return 0.0;
    auto layer = std::make_shared<host::quartzcore::GlesLayer>();
    layer->SetBounds({{0, 0}, {double(kWidth), double(kHeight)}});
    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    context->RenderbufferStorageFromLayer(layer);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glViewport(0, 0, kWidth, kHeight);

    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER,
                                "#version 300 es\n"
                                "uniform highp mat4 u_VP; in highp vec4 a_pos; in highp vec3 a_nrm; in lowp vec4 a_col; in highp vec2 a_uv;\n"
                                "out lowp vec4 v_col; out highp vec2 v_uv;\n"
                                "void main(){ v_col = a_col; v_uv = a_uv + a_nrm.xy * 0.0; gl_Position = u_VP * vec4(a_pos.xyz, 1.0); }\n"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER,
                                "#version 300 es\n"
                                "precision mediump float; uniform lowp sampler2D u_tex;\n"
                                "in lowp vec4 v_col; in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
                                "void main(){ vec4 c = texture(u_tex, v_uv) * v_col; c.rgb *= c.a; o_col = c; }\n"));
    glBindAttribLocation(program, 0, "a_pos");
    glBindAttribLocation(program, 1, "a_col");
    glBindAttribLocation(program, 2, "a_uv");
    glBindAttribLocation(program, 3, "a_nrm");
    glLinkProgram(program);
    glUseProgram(program);
    // Orthographic, half-height 5, at the screen's aspect.
    const float a = float(kWidth) / float(kHeight);
    const float vp[16] = {0.2f / a, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, -0.002f, 0, 0, 0, -1.0f, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "u_VP"), 1, GL_FALSE, vp);
    glUniform1i(glGetUniformLocation(program, "u_tex"), 0);

    uint8_t texels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i)
    {
        const uint8_t value = ((i % 4) + (i / 4)) % 2 == 0 ? 255 : 32;
        texels[i * 4] = texels[i * 4 + 1] = texels[i * 4 + 2] = value;
        texels[i * 4 + 3] = 255;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    std::vector<uint16_t> indices;
    for (int i = 0; i < kParticles; ++i)
        for (int corner : {0, 1, 2, 2, 3, 0})
            indices.push_back(uint16_t(i * 4 + corner));
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, nx)));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    std::vector<QuadVertex> vertices(size_t(kParticles) * 4);
    std::vector<Clock::time_point> times;
    const float half = kParticleSize * 0.5f;
    for (int frame = 0; frame < kWarmFrames + kTimedFrames + 1; ++frame)
    {
        // Written every frame, as the particle geometry jobs write their billboards.
        for (int i = 0; i < kParticles; ++i)
        {
            const float x = ParticleX(i), y = ParticleY(i);
            const float corners[4][4] = {{-half, -half, 0, 0}, {-half, half, 0, 1}, {half, half, 1, 1}, {half, -half, 1, 0}};
            for (int c = 0; c < 4; ++c)
                vertices[size_t(i) * 4 + size_t(c)] = {x + corners[c][0], y + corners[c][1], 0.0f, 0.0f, 0.0f, -1.0f, 255, 255, 255, 255, corners[c][2], corners[c][3]};
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(QuadVertex)), vertices.data(), GL_STREAM_DRAW);
        glClearColor(64.0f / 255.0f, 128.0f / 255.0f, 191.0f / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        context->PresentRenderbuffer();
        glFlush();
        if (frame == kWarmFrames + kTimedFrames)
        {
            std::vector<uint8_t> pixels(size_t(kWidth) * size_t(kHeight) * 4);
            glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            drawnPixels = CountDrawnPixels(pixels);
        }
        times.push_back(Clock::now());
    }
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    host::gles::Context::SetCurrent(nullptr);
    return MeanInterval(times);
}

void BM_TenThousandParticleFrameAgainstRawGles(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("orvan-particle-bench-" + std::to_string(getpid()));
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' particles '") + app + "' >/dev/null";
    if (std::system(made.c_str()) != 0)
        return state.SkipWithError("the sample data could not be written");
    double raw = 0.0, player = 0.0;
    size_t particles = 0;
    size_t drawnPixels = 0, rawDrawnPixels = 0;
    for (auto _ : state)
    {
        raw = RunRawFrames(rawDrawnPixels);
        player = RunPlayerFrames(app, particles, drawnPixels);
    }
    std::filesystem::remove_all(folder);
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
}
BENCHMARK(BM_TenThousandParticleFrameAgainstRawGles)->Iterations(1)->Unit(benchmark::kMillisecond);
}
