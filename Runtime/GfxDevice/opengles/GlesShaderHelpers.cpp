/*
 * Wraps the life of shader and program objects: compile or link, check the result, log the
 * failure, delete. Compiling and linking do not report errors themselves; the matching check must
 * follow. A failed check deletes the object and overwrites the caller's handle with a marker that
 * the delete functions skip, so a later delete of it is harmless.
 */
#include <string>
#include <vector>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr GLuint kNoName = ~0u;

// Reads an info log by the length GL reports and keeps only what GL wrote.
template <typename GetLog>
std::string ReadInfoLog(GLint length, GetLog getLog)
{
    // The reported length counts the terminator, so a length of 120 normally comes back as 119
    // written characters. The extra zeroed byte and the two clamps below keep the result inside
    // the buffer whatever count is returned.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    GLsizei written = 0;
    getLog(length, &written, text.data());
    if (written < 0)
        written = 0;
    if (written > length)
        written = length;
    return std::string(text.data(), static_cast<size_t>(written));
}
}

GLuint GlesApi::CompileShader(int stage, const char* source)
{
    if (glCreateShader == nullptr)
        return 0;
    const GLuint shader = glCreateShader(TranslateShaderStage(stage));
    // One string with a null length array tells GL to read the source up to its terminating zero.
    Call(glShaderSource, shader, 1, &source, static_cast<const GLint*>(nullptr));
    Call(glCompileShader, shader);
    return shader;
}

bool GlesApi::CheckShader(GLuint& shader)
{
    // Starts as failure, so a query that writes nothing is not taken for a successful compile.
    GLint status = GL_FALSE;
    Call(glGetShaderiv, shader, static_cast<GLenum>(GL_COMPILE_STATUS), &status);
    if (status == GL_TRUE)
        return true;
    GLint length = 0;
    Call(glGetShaderiv, shader, static_cast<GLenum>(GL_INFO_LOG_LENGTH), &length);
    if (length > 0 && glGetShaderInfoLog != nullptr)
    {
        const std::string log = ReadInfoLog(length, [&](GLint size, GLsizei* written, char* out) { glGetShaderInfoLog(shader, size, written, out); });
        printf_console("%s\n", log.c_str());
    }
    else
        ErrorString("GLSL compilation failed, no infolog provided");
    // Comes after the log is read, since the log goes away with the shader.
    DeleteShader(shader);
    return false;
}

void GlesApi::DeleteShader(GLuint& shader)
{
    if (shader == 0 || shader == kNoName)
        return;
    Call(glDeleteShader, shader);
    shader = kNoName;
}

GLuint GlesApi::CreateProgram() { return glCreateProgram != nullptr ? glCreateProgram() : 0; }

// Attaches the stages that are present, 0 standing for an absent one, and leaves linking to
// LinkProgram. CreateComputeProgram, by contrast, links at once.
GLuint GlesApi::CreateProgram(GLuint vertex, GLuint hull, GLuint domain, GLuint geometry, GLuint fragment)
{
    const GLuint program = CreateProgram();
    // The hint takes effect at the next link, so it has to be set before the program is linked.
    if (Caps().gles.hasProgramBinaryHint)
        Call(glProgramParameteri, program, static_cast<GLenum>(GL_PROGRAM_BINARY_RETRIEVABLE_HINT), static_cast<GLint>(GL_TRUE));
    for (GLuint shader : {vertex, hull, domain, geometry, fragment})
    {
        if (shader != 0)
            Call(glAttachShader, program, shader);
    }
    return program;
}

GLuint GlesApi::CreateComputeProgram(GLuint compute)
{
    const GLuint program = CreateProgram();
    Call(glAttachShader, program, compute);
    Call(glLinkProgram, program);
    return program;
}

void GlesApi::LinkProgram(GLuint program) { Call(glLinkProgram, program); }

bool GlesApi::CheckProgram(GLuint& program)
{
    GLint status = GL_FALSE;
    Call(glGetProgramiv, program, static_cast<GLenum>(GL_LINK_STATUS), &status);
    if (status == GL_TRUE)
        return true;
    GLint length = 0;
    Call(glGetProgramiv, program, static_cast<GLenum>(GL_INFO_LOG_LENGTH), &length);
    if (length > 0 && glGetProgramInfoLog != nullptr)
    {
        const GLuint name = program;
        const std::string log = ReadInfoLog(length, [&](GLint size, GLsizei* written, char* out) { glGetProgramInfoLog(name, size, written, out); });
        ErrorString(FormatString("-------- GLSL link error: %s\n\n", log.c_str()).c_str());
    }
    else
        ErrorString("-------- GLSL link failed, no info log provided.");
    DeleteProgram(program);
    return false;
}

void GlesApi::DeleteProgram(GLuint& program)
{
    if (program == 0 || program == kNoName)
        return;
    // GL keeps a program alive while it is in use, so it is taken out of use first. The tracked
    // name is reset as well; otherwise a new program given the same name could be mistaken for the
    // one already in use.
    if (m_CurrentProgram == program)
    {
        m_CurrentProgram = 0;
        m_ProgramHasTessellation = false;
        Call(glUseProgram, 0u);
    }
    Call(glDeleteProgram, program);
    program = kNoName;
}

// A shader deleted while attached lives on until it is detached, so this is what lets GL free the
// stages of a linked program. The linked program itself keeps working.
void GlesApi::DetachShaders(GLuint program, GLuint vertex, GLuint hull, GLuint domain, GLuint geometry, GLuint fragment)
{
    for (GLuint shader : {vertex, hull, domain, geometry, fragment})
    {
        if (shader != 0)
            Call(glDetachShader, program, shader);
    }
}
