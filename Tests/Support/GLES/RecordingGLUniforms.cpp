/*
 * Scripts a program's uniforms and uniform blocks and logs the uniform values sent to it. A test
 * stores its lists on the recorder, which also publishes their sizes as scripted integers; the
 * query entries then answer from those lists through RecordingGL::Current(). The setter entries
 * take no part in that: they pass their values to one template that writes them out as text. The
 * program argument is ignored by the queries, so all programs share the same script.
 */
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <type_traits>

#include "Tests/Support/GLES/RecordingGL.h"

namespace orvan::test
{
// Replaces the earlier list rather than adding to it, and keeps the active count in step so that a
// loop over the indices covers exactly the scripted uniforms.
void RecordingGL::SetUniforms(std::vector<ScriptedUniform> uniforms)
{
    m_Uniforms = std::move(uniforms);
    // The size is read from the member because the parameter has been moved from by now.
    SetInteger(GL_ACTIVE_UNIFORMS, static_cast<GLint>(m_Uniforms.size()));
}

// A block's index is its position in this list, which is also what a ScriptedUniform's block is
// answered as in FakeGetActiveUniformsiv.
void RecordingGL::SetUniformBlocks(std::vector<ScriptedUniformBlock> blocks)
{
    m_UniformBlocks = std::move(blocks);
    SetInteger(GL_ACTIVE_UNIFORM_BLOCKS, static_cast<GLint>(m_UniformBlocks.size()));
}

namespace
{
// Values are logged in full so tests see exactly what was sent.
template <typename T>
void RecordValues(const char* entry, GLint location, GLsizei count, int perElement, const T* values, const char* extra = "")
{
    // count is in elements and perElement in components, so values must hold count * perElement
    // numbers. A glUniform2fv at location 3 with two elements logs "glUniform2fv(3, 2, 1, 0.5, 2,
    // 4)".
    RecordingGL* gl = RecordingGL::Current();
    if (gl == nullptr)
        return;
    std::string text = std::string(entry) + "(" + std::to_string(location) + ", " + std::to_string(count) + extra;
    for (int i = 0; i < count * perElement; ++i)
    {
        if constexpr (std::is_integral_v<T>)
        {
            text += ", " + std::to_string(values[i]);
            continue;
        }
        // %g gives at most six significant digits, so 1.0f reads "1" and a third reads "0.333333".
        // The longest such text with its separator fits well within 32 characters.
        char number[32];
        std::snprintf(number, sizeof(number), ", %g", static_cast<double>(values[i]));
        text += number;
    }
    gl->Record(text + ")");
}

// The pointer leads into the recorder's own list, so a later SetUniforms makes it invalid. Of two
// entries with one name, the first is found.
const ScriptedUniform* FindScripted(const char* name)
{
    RecordingGL* gl = RecordingGL::Current();
    if (gl == nullptr)
        return nullptr;
    for (const ScriptedUniform& uniform : gl->Uniforms())
    {
        if (uniform.name == name)
            return &uniform;
    }
    return nullptr;
}

// On an index out of range, no recorder or no buffer room, the outputs are left as they were, so a
// caller shouldn't read them then.
void GL_APIENTRY FakeGetActiveUniform(GLuint, GLuint index, GLsizei bufferSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name)
{
    RecordingGL* gl = RecordingGL::Current();
    if (gl == nullptr || index >= gl->Uniforms().size() || bufferSize <= 0)
        return;
    const ScriptedUniform& uniform = gl->Uniforms()[index];
    // One byte is kept for the terminator: with a buffer of 4, "color" comes back as "col" and
    // length 3, which leaves the terminator out as GL does.
    const GLsizei count = std::min<GLsizei>(bufferSize - 1, static_cast<GLsizei>(uniform.name.size()));
    std::memcpy(name, uniform.name.data(), static_cast<size_t>(count));
    name[count] = '\0';
    if (length != nullptr)
        *length = count;
    *size = uniform.size;
    *type = uniform.type;
}

// Scripted names answer their location; otherwise the blit program's texture is 0 and all else 1.
GLint GL_APIENTRY FakeGetUniformLocation(GLuint, const GLchar* name)
{
    if (const ScriptedUniform* uniform = FindScripted(name))
        return uniform->location;
    return std::strcmp(name, "tex") == 0 ? 0 : 1;
}

// Each value starts at -1, which GL also uses for a uniform outside any named block. Unknown
// indices and queries other than offset and block index keep it.
void GL_APIENTRY FakeGetActiveUniformsiv(GLuint, GLsizei count, const GLuint* indices, GLenum name, GLint* values)
{
    RecordingGL* gl = RecordingGL::Current();
    for (GLsizei i = 0; i < count; ++i)
    {
        values[i] = -1;
        if (gl == nullptr || indices[i] >= gl->Uniforms().size())
            continue;
        const ScriptedUniform& uniform = gl->Uniforms()[indices[i]];
        if (name == GL_UNIFORM_OFFSET)
            values[i] = uniform.offset;
        else if (name == GL_UNIFORM_BLOCK_INDEX)
            values[i] = uniform.block;
    }
}

// Cuts names the same way as FakeGetActiveUniform.
void GL_APIENTRY FakeGetActiveUniformBlockName(GLuint, GLuint index, GLsizei bufferSize, GLsizei* length, GLchar* name)
{
    RecordingGL* gl = RecordingGL::Current();
    if (gl == nullptr || index >= gl->UniformBlocks().size() || bufferSize <= 0)
        return;
    const std::string& text = gl->UniformBlocks()[index].name;
    const GLsizei count = std::min<GLsizei>(bufferSize - 1, static_cast<GLsizei>(text.size()));
    std::memcpy(name, text.data(), static_cast<size_t>(count));
    name[count] = '\0';
    if (length != nullptr)
        *length = count;
}

// Answers the data size alone; for other queries or an unknown block, value keeps what the caller
// put there.
void GL_APIENTRY FakeGetActiveUniformBlockiv(GLuint, GLuint index, GLenum name, GLint* value)
{
    RecordingGL* gl = RecordingGL::Current();
    if (gl != nullptr && index < gl->UniformBlocks().size() && name == GL_UNIFORM_BLOCK_DATA_SIZE)
        *value = gl->UniformBlocks()[index].size;
}

// Logged but not kept, so it doesn't affect later block queries.
void GL_APIENTRY FakeUniformBlockBinding(GLuint program, GLuint index, GLuint binding)
{
    if (RecordingGL* gl = RecordingGL::Current())
        gl->Record("glUniformBlockBinding(" + std::to_string(program) + ", " + std::to_string(index) + ", " + std::to_string(binding) + ")");
}

// The number passed on must match the component count in the entry's name, since it decides how
// many values are read from v.
void GL_APIENTRY FakeUniform1fv(GLint l, GLsizei c, const GLfloat* v) { RecordValues("glUniform1fv", l, c, 1, v); }
void GL_APIENTRY FakeUniform2fv(GLint l, GLsizei c, const GLfloat* v) { RecordValues("glUniform2fv", l, c, 2, v); }
void GL_APIENTRY FakeUniform3fv(GLint l, GLsizei c, const GLfloat* v) { RecordValues("glUniform3fv", l, c, 3, v); }
void GL_APIENTRY FakeUniform1iv(GLint l, GLsizei c, const GLint* v) { RecordValues("glUniform1iv", l, c, 1, v); }
void GL_APIENTRY FakeUniform2iv(GLint l, GLsizei c, const GLint* v) { RecordValues("glUniform2iv", l, c, 2, v); }
void GL_APIENTRY FakeUniform3iv(GLint l, GLsizei c, const GLint* v) { RecordValues("glUniform3iv", l, c, 3, v); }
void GL_APIENTRY FakeUniform4iv(GLint l, GLsizei c, const GLint* v) { RecordValues("glUniform4iv", l, c, 4, v); }
// The unsigned type is kept through to the log, so 4294967295 doesn't appear as -1.
void GL_APIENTRY FakeUniform1uiv(GLint l, GLsizei c, const GLuint* v) { RecordValues("glUniform1uiv", l, c, 1, v); }
// The transpose flag is left out of the log. Each matrix adds 16 values in memory order, so a
// count of 2 logs 32.
void GL_APIENTRY FakeUniformMatrix4fv(GLint l, GLsizei c, GLboolean, const GLfloat* v) { RecordValues("glUniformMatrix4fv", l, c, 16, v); }
}

// Queries must be registered along with the setters, since the code under test finds locations
// through the one and writes through the other.
void AddRecordedUniformEntries(std::map<std::string, GlesProcAddress>& exports)
{
#define FAKE(name, function) exports[name] = reinterpret_cast<GlesProcAddress>(&function)
    FAKE("glGetActiveUniform", FakeGetActiveUniform);
    FAKE("glGetUniformLocation", FakeGetUniformLocation);
    FAKE("glGetActiveUniformsiv", FakeGetActiveUniformsiv);
    FAKE("glGetActiveUniformBlockName", FakeGetActiveUniformBlockName);
    FAKE("glGetActiveUniformBlockiv", FakeGetActiveUniformBlockiv);
    FAKE("glUniformBlockBinding", FakeUniformBlockBinding);
    FAKE("glUniform1fv", FakeUniform1fv);
    FAKE("glUniform2fv", FakeUniform2fv);
    FAKE("glUniform3fv", FakeUniform3fv);
    FAKE("glUniform1iv", FakeUniform1iv);
    FAKE("glUniform2iv", FakeUniform2iv);
    FAKE("glUniform3iv", FakeUniform3iv);
    FAKE("glUniform4iv", FakeUniform4iv);
    FAKE("glUniform1uiv", FakeUniform1uiv);
    FAKE("glUniformMatrix4fv", FakeUniformMatrix4fv);
#undef FAKE
}
}
