// The sample sprite shader's two forms on a real Mesa OpenGL ES 3.0 context: the form for quads of one colour moves
// a vertex of colour alpha 0 outside the clip volume and keeps every other vertex where the plain form puts it, bit
// for bit, so quads of one colour blend into the same pixels through either form.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesMesaFixture.h"
#include "Tools/SampleData/SampleShaderTexts.h"

namespace
{
constexpr int kFormsTargetSize = 32;

struct SpriteFormVertex
{
    float position[3];
    uint8_t colour[4];
    float uv[2];
};

// Overlapping quads, two triangles each, every vertex of a quad in the quad's colour: opaque, half transparent, the
// faintest visible alpha, and alpha 0 over all of them. Off the pixel grid and turned, so rounding shows.
std::vector<SpriteFormVertex> SpriteFormQuads()
{
    struct Quad
    {
        float x, y, half, turn;
        uint8_t colour[4];
    };
    const Quad quads[] = {
        {-0.31f, -0.27f, 0.52f, 0.13f, {230, 40, 30, 255}},
        {0.17f, 0.11f, 0.47f, -0.41f, {40, 220, 60, 128}},
        {0.05f, -0.33f, 0.29f, 0.77f, {250, 250, 250, 1}},
        {0.0f, 0.0f, 0.83f, 0.05f, {30, 60, 240, 0}},
        {-0.42f, 0.38f, 0.33f, 1.1f, {200, 200, 20, 0}},
    };
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    std::vector<SpriteFormVertex> vertices;
    for (const Quad& quad : quads)
    {
        // Turned by a short polynomial instead of sin and cos, so the positions are the same on every machine.
        const float c = 1.0f - quad.turn * quad.turn * 0.5f, s = quad.turn - quad.turn * quad.turn * quad.turn / 6.0f;
        for (const auto& corner : corners)
        {
            SpriteFormVertex v{};
            v.position[0] = quad.x + quad.half * (corner[0] * c - corner[1] * s);
            v.position[1] = quad.y + quad.half * (corner[0] * s + corner[1] * c);
            std::memcpy(v.colour, quad.colour, 4);
            v.uv[0] = corner[0] * 0.5f + 0.5f;
            v.uv[1] = corner[1] * 0.5f + 0.5f;
            vertices.push_back(v);
        }
    }
    return vertices;
}

struct MesaSpriteShaderForms : GlesMesaFixture
{
    MesaSpriteShaderForms() : GlesMesaFixture("3.0", kGlesLevelES3) {}

    // The stage's part of the one text: its define right after the version line, as the device builds it.
    static std::string FormStageText(const std::string& text, const char* define)
    {
        const size_t versionEnd = text.find('\n') + 1;
        return text.substr(0, versionEnd) + "#define " + define + "\n" + text.substr(versionEnd);
    }

    GLuint CompileForm(GLenum kind, const std::string& text)
    {
        GlesApi& gl = *m_Api;
        const GLuint shader = gl.glCreateShader(kind);
        const char* source = text.c_str();
        gl.glShaderSource(shader, 1, &source, nullptr);
        gl.glCompileShader(shader);
        GLint status = GL_FALSE;
        gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
        char log[2048] = {};
        gl.glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        EXPECT_EQ(status, GL_TRUE) << log << "\n" << text;
        return shader;
    }

    // The linked program with the sprite layout's inputs at 0, 1 and 2; capturing gl_Position when asked.
    GLuint BuildForm(const char* text, bool capturePositions)
    {
        GlesApi& gl = *m_Api;
        const GLuint program = gl.glCreateProgram();
        const GLuint vertex = CompileForm(GL_VERTEX_SHADER, FormStageText(text, "VERTEX"));
        const GLuint fragment = CompileForm(GL_FRAGMENT_SHADER, FormStageText(text, "FRAGMENT"));
        gl.glAttachShader(program, vertex);
        gl.glAttachShader(program, fragment);
        gl.glBindAttribLocation(program, 0, "in_POSITION0");
        gl.glBindAttribLocation(program, 1, "in_COLOR0");
        gl.glBindAttribLocation(program, 2, "in_TEXCOORD0");
        const char* captured[] = {"gl_Position"};
        if (capturePositions)
            gl.glTransformFeedbackVaryings(program, 1, captured, GL_INTERLEAVED_ATTRIBS);
        gl.glLinkProgram(program);
        gl.glDeleteShader(vertex);
        gl.glDeleteShader(fragment);
        GLint status = GL_FALSE;
        gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
        EXPECT_EQ(status, GL_TRUE) << text;
        return program;
    }

    // The quads, the two matrices (turned, scaled and moved off the grid), "_Color" and a 4 x 4 texture of mixed
    // alpha, bound for program; the vertex count.
    GLsizei BindScene(GLuint program, float tintAlpha)
    {
        GlesApi& gl = *m_Api;
        const std::vector<SpriteFormVertex> vertices = SpriteFormQuads();
        if (m_Vertices == 0)
        {
            gl.glGenVertexArrays(1, &m_VertexArray);
            gl.glGenBuffers(1, &m_Vertices);
            gl.glGenTextures(1, &m_Texture);
        }
        gl.glBindVertexArray(m_VertexArray);
        gl.glBindBuffer(GL_ARRAY_BUFFER, m_Vertices);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(SpriteFormVertex)), vertices.data(), GL_STATIC_DRAW);
        gl.glEnableVertexAttribArray(0);
        gl.glEnableVertexAttribArray(1);
        gl.glEnableVertexAttribArray(2);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteFormVertex), nullptr);
        gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteFormVertex), reinterpret_cast<const void*>(12));
        gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteFormVertex), reinterpret_cast<const void*>(16));
        uint8_t texels[4 * 4 * 4];
        for (int i = 0; i < 16; ++i)
        {
            const uint8_t texel[4] = {uint8_t(40 + i * 13), uint8_t(250 - i * 11), uint8_t(i * 17), uint8_t(i % 3 == 0 ? 0 : 60 + i * 12)};
            std::memcpy(texels + i * 4, texel, 4);
        }
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, m_Texture);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.glUseProgram(program);
        const float objectToWorld[16] = {0.93f, 0.21f, 0, 0, -0.19f, 0.87f, 0, 0, 0, 0, 1, 0, 0.013f, -0.029f, 0.1f, 1};
        const float viewProjection[16] = {1.07f, 0, 0, 0, 0, 0.97f, 0, 0, 0, 0, -0.1f, 0, 0.0031f, 0.0017f, 0, 1};
        const float tint[4] = {0.9f, 1.0f, 0.8f, tintAlpha};
        gl.glUniformMatrix4fv(gl.glGetUniformLocation(program, "orvan_ObjectToWorld"), 1, GL_FALSE, objectToWorld);
        gl.glUniformMatrix4fv(gl.glGetUniformLocation(program, "orvan_MatrixVP"), 1, GL_FALSE, viewProjection);
        gl.glUniform4fv(gl.glGetUniformLocation(program, "_Color"), 1, tint);
        gl.glUniform1i(gl.glGetUniformLocation(program, "_MainTex"), 0);
        return GLsizei(vertices.size());
    }

    // Every pixel after the quads are blended as the sprite pass blends them (premultiplied) over a clear colour.
    std::vector<uint8_t> DrawnPixels(const char* text, float tintAlpha)
    {
        GlesApi& gl = *m_Api;
        const GLuint program = BuildForm(text, false);
        const GLsizei count = BindScene(program, tintAlpha);
        gl.glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glEnable(GL_BLEND);
        gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.glDrawArrays(GL_TRIANGLES, 0, count);
        std::vector<uint8_t> pixels(size_t(kFormsTargetSize) * kFormsTargetSize * 4);
        gl.glReadPixels(0, 0, kFormsTargetSize, kFormsTargetSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glDeleteProgram(program);
        return pixels;
    }

    // The clip-space position of every vertex as the program's vertex stage writes it.
    std::vector<float> CapturedPositions(const char* text, float tintAlpha)
    {
        GlesApi& gl = *m_Api;
        const GLuint program = BuildForm(text, true);
        const GLsizei count = BindScene(program, tintAlpha);
        GLuint captured = 0;
        gl.glGenBuffers(1, &captured);
        gl.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, captured);
        gl.glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, GLsizeiptr(count) * 16, nullptr, GL_STATIC_READ);
        gl.glEnable(GL_RASTERIZER_DISCARD);
        gl.glBeginTransformFeedback(GL_TRIANGLES);
        gl.glDrawArrays(GL_TRIANGLES, 0, count);
        gl.glEndTransformFeedback();
        gl.glDisable(GL_RASTERIZER_DISCARD);
        std::vector<float> positions(size_t(count) * 4);
        if (const void* mapped = gl.glMapBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0, GLsizeiptr(count) * 16, GL_MAP_READ_BIT))
            std::memcpy(positions.data(), mapped, positions.size() * sizeof(float));
        gl.glUnmapBuffer(GL_TRANSFORM_FEEDBACK_BUFFER);
        gl.glDeleteBuffers(1, &captured);
        gl.glDeleteProgram(program);
        return positions;
    }

    GLuint m_VertexArray = 0;
    GLuint m_Vertices = 0;
    GLuint m_Texture = 0;
};

struct SpriteFormCase
{
    const char* name;
    const char* plain;
    const char* oneColourQuads;
    float tintAlpha;
};

std::vector<SpriteFormCase> SpriteFormCases()
{
    const orvan::sample::SampleShaderTexts& plain = orvan::sample::SpriteShaderTexts();
    const orvan::sample::SampleShaderTexts& quads = orvan::sample::OneColourQuadSpriteShaderTexts();
    return {
        {"GLSL ES 3.00", plain.gles3, quads.gles3, 1.0f},
        {"GLSL ES 1.00", plain.gles2, quads.gles2, 1.0f},
        {"GLSL ES 3.00, a material tint of alpha 0", plain.gles3, quads.gles3, 0.0f},
    };
}
}

TEST_F(MesaSpriteShaderForms, QuadsOfOneColourBlendIntoTheSamePixelsThroughEitherForm)
{
    MakeColorTarget(kFormsTargetSize, kFormsTargetSize);
    for (const SpriteFormCase& form : SpriteFormCases())
    {
        SCOPED_TRACE(form.name);
        const std::vector<uint8_t> plain = DrawnPixels(form.plain, form.tintAlpha);
        EXPECT_EQ(DrawnPixels(form.oneColourQuads, form.tintAlpha), plain);
        // The scene shows: with a visible tint the quads cover some of the clear colour, with a tint of alpha 0 none.
        size_t drawn = 0;
        for (size_t i = 0; i < plain.size(); i += 4)
            drawn += plain[i] != 51 || plain[i + 1] != 102 || plain[i + 2] != 153;
        if (form.tintAlpha > 0.0f)
            EXPECT_GT(drawn, plain.size() / 16);
        else
            EXPECT_EQ(drawn, 0u);
    }
    EXPECT_TRUE(m_Api->CheckErrors("sprite forms", __FILE__, __LINE__));
}

TEST_F(MesaSpriteShaderForms, AVertexOfColourAlphaZeroLeavesTheClipVolumeAndEveryOtherKeepsItsPosition)
{
    // A complete framebuffer to draw against, though nothing is rasterised.
    MakeColorTarget(kFormsTargetSize, kFormsTargetSize);
    const std::vector<SpriteFormVertex> vertices = SpriteFormQuads();
    for (const float tintAlpha : {1.0f, 0.0f})
    {
        SCOPED_TRACE(tintAlpha);
        const orvan::sample::SampleShaderTexts& plainTexts = orvan::sample::SpriteShaderTexts();
        const std::vector<float> plain = CapturedPositions(plainTexts.gles3, tintAlpha);
        const std::vector<float> quads = CapturedPositions(orvan::sample::OneColourQuadSpriteShaderTexts().gles3, tintAlpha);
        ASSERT_EQ(plain.size(), vertices.size() * 4);
        ASSERT_EQ(quads.size(), plain.size());
        for (size_t v = 0; v < vertices.size(); ++v)
        {
            SCOPED_TRACE(v);
            const bool transparent = vertices[v].colour[3] == 0 || tintAlpha == 0.0f;
            const float outside[4] = {2.0f, 2.0f, 2.0f, 1.0f};
            const float* expected = transparent ? outside : &plain[v * 4];
            EXPECT_EQ(std::memcmp(&quads[v * 4], expected, 4 * sizeof(float)), 0)
                << quads[v * 4] << ", " << quads[v * 4 + 1] << ", " << quads[v * 4 + 2] << ", " << quads[v * 4 + 3];
        }
    }
    EXPECT_TRUE(m_Api->CheckErrors("sprite form positions", __FILE__, __LINE__));
}
