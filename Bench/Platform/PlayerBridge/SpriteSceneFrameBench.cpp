// The frame time of a 1,000-sprite scene in the real player on Mesa (llvmpipe): the camera-sprite
// stage with its "Sprite" copied 999 times over the view, every frame through the whole player
// loop and the forward path, against a raw GLES 3 program that clears, draws the same 1,000
// textured quads from one buffer and presents the same 750 x 1334 screen. Frames run back to back
// on the virtual clock; the frame time is the mean interval from a presented frame after the first
// few to the end of the last one, read back from the screen in both programs: Mesa draws behind
// the calls that queue its work, so a frame counts only once its pixels are there. The raw program
// submits each frame when it presents it, as the player's end of frame does. The player can start
// once per process, so the benchmark makes one iteration.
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
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
using Clock = std::chrono::steady_clock;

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

double MeanInterval(const std::vector<Clock::time_point>& times)
{
    if (times.size() < size_t(kWarmFrames + 2))
        return 0.0;
    const auto span = times.back() - times[size_t(kWarmFrames)];
    return std::chrono::duration<double>(span).count() / double(times.size() - size_t(kWarmFrames) - 1);
}

// Fills the stage with its copies on the first frame and notes when each frame is presented.
class SpriteSceneFrames final : public host::framesink::FrameConsumer
{
public:
    // Asked once when the frame is presented and again when it is handed out: a frame counts once.
    bool WantsFrame(int, uint64_t tick) const override
    {
        auto* self = const_cast<SpriteSceneFrames*>(this);
        if (tick != self->m_LastTick)
        {
            self->m_LastTick = tick;
            if (self->times.empty())
            {
                // The tick counts every frame the process presented, the raw program's too.
                self->m_FirstTick = tick;
                self->FillScene();
            }
            self->times.push_back(Clock::now());
        }
        // The last frame is read back: its time is when its pixels are there, and they show the sprites.
        return tick == self->m_FirstTick + uint64_t(kWarmFrames + kTimedFrames);
    }
    void Receive(const host::framesink::Frame& frame) override
    {
        times.back() = Clock::now();
        drawnPixels = CountDrawnPixels(frame.pixels);
    }

    std::vector<Clock::time_point> times;
    int sprites = 0;
    size_t drawnPixels = 0;

private:
    uint64_t m_LastTick = 0;
    uint64_t m_FirstTick = 0;
    void FillScene()
    {
        std::vector<Object*> objects;
        CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), objects, true);
        GameObject* sprite = nullptr;
        for (Object* object : objects)
            if (std::string(object->GetName()) == "Sprite")
                sprite = static_cast<GameObject*>(object);
        Transform* transform = sprite != nullptr ? sprite->GetTransformPtr() : nullptr;
        if (transform == nullptr)
            return;
        transform->SetLocalScale(Vector3f(kSpriteScale, kSpriteScale, 1.0f));
        transform->SetPosition(Vector3f(SpriteX(0), SpriteY(0), 0.0f));
        sprites = 1;
        for (int i = 1; i < kSprites; ++i)
            if (InstantiateAtPose(*sprite, Vector3f(SpriteX(i), SpriteY(i), 0.0f), Quaternionf(0, 0, 0, 1)) != nullptr)
                ++sprites;
    }
};

double RunPlayerFrames(const std::string& app, int& sprites, size_t& drawnPixels)
{
    auto frames = std::make_shared<SpriteSceneFrames>();
    host::framesink::HostFrameSink().AddConsumer(frames);
    const std::string count = std::to_string(kWarmFrames + kTimedFrames + 1);
    std::vector<std::string> arguments = {"orvan-player", "--host-bundle", app, "--host-frames", count};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int status = host::player::RunLauncher(static_cast<int>(arguments.size()), argv.data(), PlayerEntry);
    host::framesink::HostFrameSink().RemoveConsumer(frames.get());
    sprites = frames->sprites;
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
    uint8_t r, g, b, a;
    float u, v;
};

// The same quads as the player's sprites, in clip space of the stage's camera, drawn with a
// shader like the sample sprite shader and the same premultiplied blending.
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
                                "uniform highp mat4 u_VP; in highp vec4 a_pos; in lowp vec4 a_col; in highp vec2 a_uv;\n"
                                "out lowp vec4 v_col; out highp vec2 v_uv;\n"
                                "void main(){ v_col = a_col; v_uv = a_uv; gl_Position = u_VP * vec4(a_pos.xyz, 1.0); }\n"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER,
                                "#version 300 es\n"
                                "precision mediump float; uniform lowp sampler2D u_tex;\n"
                                "in lowp vec4 v_col; in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
                                "void main(){ vec4 c = texture(u_tex, v_uv) * v_col; c.rgb *= c.a; o_col = c; }\n"));
    glBindAttribLocation(program, 0, "a_pos");
    glBindAttribLocation(program, 1, "a_col");
    glBindAttribLocation(program, 2, "a_uv");
    glLinkProgram(program);
    glUseProgram(program);
    // Orthographic, half-height 1, at the screen's aspect.
    const float a = float(kWidth) / float(kHeight);
    const float vp[16] = {1.0f / a, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.002f, 0, 0, 0, -1.0f, 1};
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
    for (int i = 0; i < kSprites; ++i)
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
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    std::vector<QuadVertex> vertices(size_t(kSprites) * 4);
    std::vector<Clock::time_point> times;
    const float half = kSpriteScale * 0.5f;
    for (int frame = 0; frame < kWarmFrames + kTimedFrames + 1; ++frame)
    {
        // Written every frame, as a batching engine writes its sprites' vertices.
        for (int i = 0; i < kSprites; ++i)
        {
            const float x = SpriteX(i), y = SpriteY(i);
            const float corners[4][4] = {{-half, -half, 0, 0}, {-half, half, 0, 1}, {half, half, 1, 1}, {half, -half, 1, 0}};
            for (int c = 0; c < 4; ++c)
                vertices[size_t(i) * 4 + size_t(c)] = {x + corners[c][0], y + corners[c][1], 0.0f, 255, 255, 255, 255, corners[c][2], corners[c][3]};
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

void BM_ThousandSpriteFrameAgainstRawGles(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("orvan-sprite-bench-" + std::to_string(getpid()));
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app + "' >/dev/null";
    if (std::system(made.c_str()) != 0)
        return state.SkipWithError("the sample data could not be written");
    double raw = 0.0, player = 0.0;
    int sprites = 0;
    size_t drawnPixels = 0, rawDrawnPixels = 0;
    for (auto _ : state)
    {
        raw = RunRawFrames(rawDrawnPixels);
        player = RunPlayerFrames(app, sprites, drawnPixels);
    }
    std::filesystem::remove_all(folder);
    if (raw <= 0.0 || player <= 0.0 || sprites != kSprites)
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
