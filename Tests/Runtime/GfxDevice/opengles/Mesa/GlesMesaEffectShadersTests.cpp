// The sample data's sprite effect shaders on a real Mesa OpenGL ES 3.0 context: every row's GLSL ES 3.00 and
// GLSL ES 1.00 texts compile and link, and each program reads every property its effect writes into the shader
// (a uniform the program does not use would be a setting the effect writes for nothing).
#include <string>
#include <vector>

#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesMesaFixture.h"
#include "Tools/SampleData/EffectShaders.h"

namespace
{
struct MesaEffectShaders : GlesMesaFixture
{
    MesaEffectShaders() : GlesMesaFixture("3.0", kGlesLevelES3) {}

    // The stage's part of the one text: its define right after the version line, as the device builds it.
    static std::string StageText(const std::string& text, const char* define)
    {
        const size_t versionEnd = text.find('\n') + 1;
        return text.substr(0, versionEnd) + "#define " + define + "\n" + text.substr(versionEnd);
    }

    // Zero, with the compiler's log added to failure, when the stage does not compile.
    GLuint Compile(GLenum kind, const std::string& text, std::string& failure)
    {
        GlesApi& gl = *m_Api;
        const GLuint shader = gl.glCreateShader(kind);
        const char* source = text.c_str();
        gl.glShaderSource(shader, 1, &source, nullptr);
        gl.glCompileShader(shader);
        GLint status = GL_FALSE;
        gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
        if (status == GL_TRUE)
            return shader;
        char log[2048] = {};
        gl.glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        failure += log;
        gl.glDeleteShader(shader);
        return 0;
    }

    // The linked program, or zero with the reason in failure.
    GLuint Build(const std::string& text, std::string& failure)
    {
        GlesApi& gl = *m_Api;
        const GLuint vertex = Compile(GL_VERTEX_SHADER, StageText(text, "VERTEX"), failure);
        const GLuint fragment = Compile(GL_FRAGMENT_SHADER, StageText(text, "FRAGMENT"), failure);
        if (vertex == 0 || fragment == 0)
        {
            if (vertex != 0)
                gl.glDeleteShader(vertex);
            if (fragment != 0)
                gl.glDeleteShader(fragment);
            return 0;
        }
        const GLuint program = gl.glCreateProgram();
        gl.glAttachShader(program, vertex);
        gl.glAttachShader(program, fragment);
        gl.glLinkProgram(program);
        gl.glDeleteShader(vertex);
        gl.glDeleteShader(fragment);
        GLint status = GL_FALSE;
        gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
        if (status == GL_TRUE)
            return program;
        char log[2048] = {};
        gl.glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
        failure += log;
        gl.glDeleteProgram(program);
        return 0;
    }
};
}

TEST_F(MesaEffectShaders, EveryEffectsTextsBuildInBothLanguagesAndReadEveryPropertyTheEffectWrites)
{
    GlesApi& gl = *m_Api;
    const std::vector<orvan::sample::EffectShaderRow>& rows = orvan::sample::EffectShaderRows();
    // Effects 1 to 24, 72 to 80, 101 to 104, 25 to 35, 37, 38, 97 to 100, 105 to 108, 81 to 96, 110 to 116,
    // 142 to 150, 39 to 47, 64 to 71, 48 to 55, 125 to 132, 56 to 63, 117 to 124 and 133 to 141 (36 shares 35's
    // shader, 109 108's).
    ASSERT_EQ(rows.size(), 148u);
    for (const orvan::sample::EffectShaderRow& row : rows)
    {
        for (const auto& [language, text] : {std::pair<const char*, std::string>{"GLSL ES 3.00", orvan::sample::EffectShaderGles3(row)},
                 {"GLSL ES 1.00", orvan::sample::EffectShaderGles2(row)}})
        {
            SCOPED_TRACE(std::string("effect ") + std::to_string(row.effect) + ", " + language);
            std::string failure;
            GLuint program = Build(text, failure);
            ASSERT_NE(program, 0u) << failure << "\n" << text;
            for (const char* name : {"_MainTex", "orvan_ObjectToWorld", "orvan_MatrixVP"})
                EXPECT_NE(gl.glGetUniformLocation(program, name), -1) << name;
            for (const orvan::sample::EffectShaderProperty& property : row.properties)
                EXPECT_NE(gl.glGetUniformLocation(program, property.name), -1) << property.name << "\n" << text;
            EXPECT_EQ(gl.glGetUniformLocation(program, "_Time") != -1, row.readsTime);
            gl.glDeleteProgram(program);
        }
    }
}
