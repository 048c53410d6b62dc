// The recording fake's uniform-index, program-resource and image-unit queries, answered from the
// scripted uniforms, atomic-counter buffers and storage blocks.
#include <algorithm>
#include <cstring>
#include <string>

#include "Tests/Support/GLES/RecordingGL.h"

namespace orvan::test
{
namespace
{
// Answers program queries from the lists scripted on the current RecordingGL, using list positions
// as GL indices. An index from the uniform-index query can therefore be passed to the resource
// query to find a counter's buffer, and that buffer's index then leads to its binding. The program
// argument is ignored, so all programs give the same answers, and none of these queries is logged.
const std::vector<ScriptedResource>* ResourcesOf(const RecordingGL& gl, GLenum interface)
{
    if (interface == GL_ATOMIC_COUNTER_BUFFER)
        return &gl.AtomicCounterBuffers();
    if (interface == GL_SHADER_STORAGE_BLOCK)
        return &gl.StorageBlocks();
    return nullptr;
}

void GL_APIENTRY FakeGetUniformIndices(GLuint, GLsizei count, const GLchar* const* names, GLuint* indices)
{
    RecordingGL* gl = RecordingGL::Current();
    for (GLsizei i = 0; i < count; ++i)
    {
        // Set first, so a name that matches no uniform, or a call without a current fake, reports
        // GL_INVALID_INDEX.
        indices[i] = GL_INVALID_INDEX;
        if (gl == nullptr)
            continue;
        const auto& uniforms = gl->Uniforms();
        // The search does not stop at a match, so with duplicate names the last one wins.
        for (size_t u = 0; u < uniforms.size(); ++u)
            if (uniforms[u].name == names[i])
                indices[i] = static_cast<GLuint>(u);
    }
}

void GL_APIENTRY FakeGetProgramInterfaceiv(GLuint, GLenum interface, GLenum name, GLint* value)
{
    RecordingGL* gl = RecordingGL::Current();
    const std::vector<ScriptedResource>* resources = gl != nullptr ? ResourcesOf(*gl, interface) : nullptr;
    // An interface without a scripted list counts as 0; for any other property the caller's value
    // stays unchanged.
    if (name == GL_ACTIVE_RESOURCES)
        *value = resources != nullptr ? static_cast<GLint>(resources->size()) : 0;
}

void GL_APIENTRY FakeGetProgramResourceName(GLuint, GLenum interface, GLuint index, GLsizei bufferSize, GLsizei* length, GLchar* name)
{
    RecordingGL* gl = RecordingGL::Current();
    const std::vector<ScriptedResource>* resources = gl != nullptr ? ResourcesOf(*gl, interface) : nullptr;
    // In these cases neither the name nor the length is written, so callers should initialise
    // both.
    if (resources == nullptr || index >= resources->size() || bufferSize <= 0)
        return;
    const std::string& text = (*resources)[index].name;
    // The terminator takes one byte: "Counters" in a buffer of 5 becomes "Coun" with length 4.
    const GLsizei count = std::min<GLsizei>(bufferSize - 1, static_cast<GLsizei>(text.size()));
    std::memcpy(name, text.data(), static_cast<size_t>(count));
    name[count] = '\0';
    if (length != nullptr)
        *length = count;
}

void GL_APIENTRY FakeGetProgramResourceiv(GLuint, GLenum interface, GLuint index, GLsizei count, const GLenum* properties, GLsizei bufferSize,
    GLsizei* length, GLint* values)
{
    RecordingGL* gl = RecordingGL::Current();
    if (gl == nullptr)
        return;
    // Never writes past the caller's array: 3 properties with room for 2 give 2 values and a
    // length of 2.
    const GLsizei written = std::min(count, bufferSize);
    for (GLsizei i = 0; i < written; ++i)
    {
        // A property that is not handled below, or an index out of range, answers -1.
        values[i] = -1;
        if (interface == GL_UNIFORM && properties[i] == GL_ATOMIC_COUNTER_BUFFER_INDEX && index < gl->Uniforms().size())
            values[i] = gl->Uniforms()[index].atomicBuffer;
        const std::vector<ScriptedResource>* resources = ResourcesOf(*gl, interface);
        if (resources != nullptr && properties[i] == GL_BUFFER_BINDING && index < resources->size())
            values[i] = (*resources)[index].binding;
    }
    if (length != nullptr)
        *length = written;
}

void GL_APIENTRY FakeGetUniformiv(GLuint, GLint location, GLint* value)
{
    RecordingGL* gl = RecordingGL::Current();
    *value = 0;
    if (gl == nullptr)
        return;
    // Block members all have location -1, so only real locations pick out one uniform; an unknown
    // location answers 0.
    for (const ScriptedUniform& uniform : gl->Uniforms())
        if (uniform.location == location)
            *value = uniform.imageUnit;
}
}

void AddRecordedResourceEntries(std::map<std::string, GlesProcAddress>& exports)
{
#define FAKE(name, function) exports[name] = reinterpret_cast<GlesProcAddress>(&function)
    FAKE("glGetUniformIndices", FakeGetUniformIndices);
    FAKE("glGetProgramInterfaceiv", FakeGetProgramInterfaceiv);
    FAKE("glGetProgramResourceName", FakeGetProgramResourceName);
    FAKE("glGetProgramResourceiv", FakeGetProgramResourceiv);
    FAKE("glGetUniformiv", FakeGetUniformiv);
#undef FAKE
}
}
