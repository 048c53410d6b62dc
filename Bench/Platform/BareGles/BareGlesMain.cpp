// The benchmarks' own bare EGL + GLES 3 program, the baseline the player is held against, with nothing of the
// engine: a surfaceless Mesa context on llvmpipe drawing into its own framebuffer.
//   orvan-bare-gles frames COUNT FRAMES [--moving]
//       draws the sprites stage's COUNT quads (the same grid, the same 4 x 4 checker, the same premultiplied
//       blending) from one buffer written every frame, with glFinish per frame, and prints
//       "median frame M ms" over the FRAMES frames
//   orvan-bare-gles [--host-frames 1] [--host-capture-frames 1] --host-capture FOLDER
//       starts, draws one frame of one quad, reads it back and writes FOLDER/frame-000001.png, as the player's
//       first captured frame is written
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Tools/SampleData/SpriteGridLayout.h"

namespace
{
using orvan::sample::kStageViewHeight;
using orvan::sample::kStageViewWidth;

// SetUpDrawing describes this layout to GL by sizeof and offsetof: 8 bytes of position, 4 of
// color, 8 of texture coordinates, so 20 bytes a vertex and 80 a quad. DrawFrame fills it by
// position, so reordering the fields means changing its initializer too.
struct QuadVertex
{
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

bool StartContext()
{
    // The same software rasterizer the player's host picks.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // The variable is set before this first EGL call because Mesa consults it when it picks a
    // driver.
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor) || !eglBindAPI(EGL_OPENGL_ES_API))
        return false;
    // EGL_SURFACE_TYPE defaults to windows, which a surfaceless display does not offer, so the
    // pbuffer bit is asked for even though no pbuffer is made.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs == 0)
        return false;
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    // Without a surface there is no default framebuffer to draw into; SetUpDrawing has to bind its
    // own before the first draw.
    return context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
}

GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The framebuffer, the sprite program, the checker and the quads' buffers, bound and ready to draw.
void SetUpDrawing(int count)
{
    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kStageViewWidth, kStageViewHeight);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    // A context first made current without a surface starts with an empty viewport, so nothing
    // would show without this call.
    glViewport(0, 0, kStageViewWidth, kStageViewHeight);

    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER,
        "#version 300 es\n"
        "uniform highp vec2 u_scale; in highp vec2 a_pos; in lowp vec4 a_col; in highp vec2 a_uv;\n"
        "out lowp vec4 v_col; out highp vec2 v_uv;\n"
        "void main(){ v_col = a_col; v_uv = a_uv; gl_Position = vec4(a_pos * u_scale, 0.0, 1.0); }\n"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER,
        "#version 300 es\n"
        "precision mediump float; uniform lowp sampler2D u_tex;\n"
        "in lowp vec4 v_col; in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
        "void main(){ vec4 c = texture(u_tex, v_uv) * v_col; c.rgb *= c.a; o_col = c; }\n"));
    // Locations bound here take effect only at the link below, and they must match the attribute
    // indices 0, 1 and 2 used for the vertex pointers.
    glBindAttribLocation(program, 0, "a_pos");
    glBindAttribLocation(program, 1, "a_col");
    glBindAttribLocation(program, 2, "a_uv");
    glLinkProgram(program);
    glUseProgram(program);
    const float halfHeight = orvan::sample::kStageCameraHalfHeight;
    // The scale takes the camera's half extents to 1 in clip space. With a half height of 5 and a
    // view twice as wide as high, x = 10 lands on the right edge.
    const float halfWidth = halfHeight * float(kStageViewWidth) / float(kStageViewHeight);
    glUniform2f(glGetUniformLocation(program, "u_scale"), 1.0f / halfWidth, 1.0f / halfHeight);
    glUniform1i(glGetUniformLocation(program, "u_tex"), 0);

    uint8_t texels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i)
    {
        // Column plus row decides the shade: texel 1 gives 1 + 0, odd, so 32; texel 5 gives 1 + 1,
        // even, so 255.
        const uint8_t value = ((i % 4) + (i / 4)) % 2 == 0 ? 255 : 32;
        texels[i * 4] = texels[i * 4 + 1] = texels[i * 4 + 2] = value;
        texels[i * 4 + 3] = 255;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Two triangles share each quad's diagonal, so quad 1 uses vertices 4, 5, 6 and 6, 7, 4. The
    // 32-bit type must agree with GL_UNSIGNED_INT in DrawFrame; 16 bits would reach only 16,384
    // quads.
    std::vector<uint32_t> indices;
    for (int i = 0; i < count; ++i)
        for (int corner : {0, 1, 2, 2, 3, 0})
            indices.push_back(uint32_t(i * 4 + corner));
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    // This buffer stays bound after the return: the attribute pointers below refer to it, and
    // DrawFrame uploads into whatever is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    for (GLuint attribute : {0u, 1u, 2u})
        glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnable(GL_BLEND);
    // The fragment shader has already multiplied the color by its alpha, so the source factor is
    // one; GL_SRC_ALPHA would apply alpha twice.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Expects SetUpDrawing to have run with the same count, and vertices to hold exactly four entries
// per quad, since they are written by index.
void DrawFrame(std::vector<QuadVertex>& vertices, int count, int frame, bool moving)
{
    // Each row is an x and y offset from the quad's center, then u and v, going round the unit
    // square in the order the indices rely on.
    static constexpr float kCorners[4][4] = {{-0.5f, -0.5f, 0, 0}, {-0.5f, 0.5f, 0, 1}, {0.5f, 0.5f, 1, 1}, {0.5f, -0.5f, 1, 0}};
    for (int i = 0; i < count; ++i)
    {
        orvan::sample::GridSpot spot = orvan::sample::SpriteGridSpot(i, count);
        if (moving)
            spot = orvan::sample::MovedSpot(spot, i, frame);
        for (int c = 0; c < 4; ++c)
            vertices[size_t(i) * 4 + size_t(c)] = {spot.x + kCorners[c][0], spot.y + kCorners[c][1], 255, 255, 255, 255,
                kCorners[c][2], kCorners[c][3]};
    }
    // The whole buffer is specified anew even when nothing moves, so the upload is part of every
    // frame's time.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(QuadVertex)), vertices.data(), GL_STREAM_DRAW);
    glClearColor(64.0f / 255.0f, 128.0f / 255.0f, 191.0f / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawElements(GL_TRIANGLES, GLsizei(count) * 6, GL_UNSIGNED_INT, nullptr);
    // Waits for the rasterizing to end; otherwise the clock in RunFrames could stop while drawing
    // was still pending.
    glFinish();
}

// Text that atoi reads as 0 is turned away here, which also keeps the median from indexing an
// empty list. Context and setup stay outside the timed span.
int RunFrames(int count, int frames, bool moving)
{
    if (count < 1 || frames < 1 || !StartContext())
        return 1;
    SetUpDrawing(count);
    std::vector<QuadVertex> vertices(size_t(count) * 4);
    std::vector<double> seconds;
    for (int frame = 0; frame < frames; ++frame)
    {
        const auto start = std::chrono::steady_clock::now();
        DrawFrame(vertices, count, frame, moving);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Only the middle element needs its sorted place. For an even number it is the upper of the
    // two middle ones: index 2 of 4 frames.
    std::nth_element(seconds.begin(), seconds.begin() + std::ptrdiff_t(seconds.size() / 2), seconds.end());
    std::printf("median frame %.3f ms\n", seconds[seconds.size() / 2] * 1e3);
    return 0;
}

bool WriteRgbaPng(const std::filesystem::path& path, const std::vector<uint8_t>& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(kStageViewWidth);
    image.height = png_uint_32(kStageViewHeight);
    image.format = PNG_FORMAT_RGBA;
    image.flags = PNG_IMAGE_FLAG_FAST;
    // GL reads rows from the bottom up, while a PNG starts at the top; the negative stride tells
    // libpng that the buffer is bottom-up.
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), -png_int_32(kStageViewWidth) * 4, nullptr) != 0;
}

int RunFirstFrame(const std::filesystem::path& folder)
{
    if (!StartContext())
        return 1;
    SetUpDrawing(1);
    std::vector<QuadVertex> vertices(4);
    DrawFrame(vertices, 1, 0, false);
    std::vector<uint8_t> pixels(size_t(kStageViewWidth) * size_t(kStageViewHeight) * 4);
    // Four bytes a pixel always meet GL's default row alignment of 4, so the rows are packed as
    // tightly as the vector's size assumes.
    glReadPixels(0, 0, kStageViewWidth, kStageViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Written aside and renamed, so a watcher sees the whole file or none.
    const std::filesystem::path partial = folder / "frame-000001.png.partial";
    if (!WriteRgbaPng(partial, pixels))
        return 1;
    std::filesystem::rename(partial, folder / "frame-000001.png", error);
    return error ? 1 : 0;
}
}

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "frames") == 0)
        return RunFrames(std::atoi(argv[2]), std::atoi(argv[3]), argc >= 5 && std::strcmp(argv[4], "--moving") == 0);
    // Other options are passed over wherever they stand, and the loop's bound guarantees that an
    // argument follows the match. Bad usage exits with 2, a failed run with 1.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--host-capture") == 0)
            return RunFirstFrame(argv[i + 1]);
    std::fprintf(stderr, "usage: %s frames COUNT FRAMES [--moving] | --host-capture FOLDER\n", argv[0]);
    return 2;
}
