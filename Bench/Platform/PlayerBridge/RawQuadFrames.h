#pragma once
// The raw GLES 3 side of the in-process player frame benchmarks: a program that writes the same textured quads as
// the player on the CPU every frame, uploads them, clears, draws them with one 16-bit indexed call, presents the
// screen and reads the last frame back; and the mean frame interval both sides are timed by. Frames are timed from
// a presented frame after the first few to the end of the last one: Mesa draws behind the calls that queue its
// work, so a frame counts only once its pixels are there.
#include <GLES3/gl3.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Host/OpenGLES/Context.h"
#include "Host/OpenGLES/Egl.h"

namespace orvan::bench {

using FrameClock = std::chrono::steady_clock;

inline double MeanFrameInterval(const std::vector<FrameClock::time_point>& times, int warmFrames)
{
    if (times.size() < size_t(warmFrames + 2))
        return 0.0;
    const auto span = times.back() - times[size_t(warmFrames)];
    return std::chrono::duration<double>(span).count() / double(times.size() - size_t(warmFrames) - 1);
}

// Quads as the player draws them, in the world space of an orthographic camera of the given half-height.
struct RawQuadScene {
    int quads = 0;
    float quadSize = 0.0f;
    float viewHalfHeight = 1.0f;
    int width = 0;
    int height = 0;
    int warmFrames = 0;
    int timedFrames = 0;
    std::function<float(int)> x;
    std::function<float(int)> y;
    // True: the particles' 36-byte vertices (position, normal, colour, texture coordinate); false: the sprites' 24.
    bool withNormal = false;
    // Pixels of the last, bottom-up RGBA frame that show a quad.
    std::function<size_t(std::span<const uint8_t>)> countDrawn;
};

namespace raw_quad_detail {

struct SpriteVertex {
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(SpriteVertex) == 24, "the player's sprite vertex");

struct ParticleVertex {
    float x, y, z;
    float nx, ny, nz;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(ParticleVertex) == 36, "the player's billboard vertex");

inline GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// A shader like the sample sprite shader; the normal is read, as the player's billboard layout carries one.
inline GLuint MakeProgram(bool withNormal)
{
    const GLuint program = glCreateProgram();
    const std::string vertex = std::string("#version 300 es\n"
                                           "uniform highp mat4 u_VP; in highp vec4 a_pos; in lowp vec4 a_col; in highp vec2 a_uv;\n") +
                               (withNormal ? "in highp vec3 a_nrm;\n" : "") +
                               "out lowp vec4 v_col; out highp vec2 v_uv;\n"
                               "void main(){ v_col = a_col; v_uv = a_uv" +
                               (withNormal ? " + a_nrm.xy * 0.0" : "") + "; gl_Position = u_VP * vec4(a_pos.xyz, 1.0); }\n";
    glAttachShader(program, Compile(GL_VERTEX_SHADER, vertex.c_str()));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER,
                                    "#version 300 es\n"
                                    "precision mediump float; uniform lowp sampler2D u_tex;\n"
                                    "in lowp vec4 v_col; in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
                                    "void main(){ vec4 c = texture(u_tex, v_uv) * v_col; c.rgb *= c.a; o_col = c; }\n"));
    glBindAttribLocation(program, 0, "a_pos");
    glBindAttribLocation(program, 1, "a_col");
    glBindAttribLocation(program, 2, "a_uv");
    if (withNormal)
        glBindAttribLocation(program, 3, "a_nrm");
    glLinkProgram(program);
    return program;
}

// A 4 x 4 grey checker, point-sampled.
inline GLuint MakeChecker()
{
    uint8_t texels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i) {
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
    return texture;
}

inline void SetLayout(SpriteVertex*)
{
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, x)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
}

inline void SetLayout(ParticleVertex*)
{
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, nx)));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, x)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, u)));
}

inline SpriteVertex Corner(SpriteVertex*, float x, float y, float u, float v) { return {x, y, 0.0f, 255, 255, 255, 255, u, v}; }
inline ParticleVertex Corner(ParticleVertex*, float x, float y, float u, float v)
{
    return {x, y, 0.0f, 0.0f, 0.0f, -1.0f, 255, 255, 255, 255, u, v};
}

template<class Vertex>
double RunFrames(const RawQuadScene& scene, size_t& drawnPixels)
{
    host::gles::ConfigureHostGpu(host::gles::HostGpu::Auto);
    auto context = host::gles::Context::Create(3);
    if (!context || !host::gles::Context::SetCurrent(context))
        return 0.0;
    auto layer = std::make_shared<host::quartzcore::GlesLayer>();
    layer->SetBounds({{0, 0}, {double(scene.width), double(scene.height)}});
    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    context->RenderbufferStorageFromLayer(layer);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glViewport(0, 0, scene.width, scene.height);

    const GLuint program = MakeProgram(scene.withNormal);
    glUseProgram(program);
    // Orthographic at the screen's aspect.
    const float a = float(scene.width) / float(scene.height);
    const float s = 1.0f / scene.viewHalfHeight;
    const float vp[16] = {s / a, 0, 0, 0, 0, s, 0, 0, 0, 0, -0.002f, 0, 0, 0, -1.0f, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "u_VP"), 1, GL_FALSE, vp);
    glUniform1i(glGetUniformLocation(program, "u_tex"), 0);
    const GLuint texture = MakeChecker();

    std::vector<uint16_t> indices;
    for (int i = 0; i < scene.quads; ++i)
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
    SetLayout(static_cast<Vertex*>(nullptr));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    std::vector<Vertex> vertices(size_t(scene.quads) * 4);
    std::vector<FrameClock::time_point> times;
    const float half = scene.quadSize * 0.5f;
    const int lastFrame = scene.warmFrames + scene.timedFrames;
    for (int frame = 0; frame <= lastFrame; ++frame) {
        // Written every frame, as the engine writes its sprites' and particles' vertices.
        for (int i = 0; i < scene.quads; ++i) {
            const float x = scene.x(i), y = scene.y(i);
            const float corners[4][4] = {{-half, -half, 0, 0}, {-half, half, 0, 1}, {half, half, 1, 1}, {half, -half, 1, 0}};
            for (int c = 0; c < 4; ++c)
                vertices[size_t(i) * 4 + size_t(c)] =
                    Corner(static_cast<Vertex*>(nullptr), x + corners[c][0], y + corners[c][1], corners[c][2], corners[c][3]);
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
        glClearColor(64.0f / 255.0f, 128.0f / 255.0f, 191.0f / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        context->PresentRenderbuffer();
        glFlush();
        if (frame == lastFrame) {
            std::vector<uint8_t> pixels(size_t(scene.width) * size_t(scene.height) * 4);
            glReadPixels(0, 0, scene.width, scene.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            drawnPixels = scene.countDrawn(pixels);
        }
        times.push_back(FrameClock::now());
    }
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    host::gles::Context::SetCurrent(nullptr);
    return MeanFrameInterval(times, scene.warmFrames);
}

}  // namespace raw_quad_detail

// Seconds per frame (0 when GLES could not start), and the last frame's drawn pixels.
inline double RunRawQuadFrames(const RawQuadScene& scene, size_t& drawnPixels)
{
    return scene.withNormal ? raw_quad_detail::RunFrames<raw_quad_detail::ParticleVertex>(scene, drawnPixels)
                            : raw_quad_detail::RunFrames<raw_quad_detail::SpriteVertex>(scene, drawnPixels);
}

}  // namespace orvan::bench
