/*
 * Wraps the GL buffer calls so that callers name a buffer and the wrapper binds it first.
 * m_BoundBuffers mirrors what is bound at each plain target and each indexed point, which lets
 * redundant element array binds be skipped. The data, map and flush wrappers go through
 * BindBuffer, which picks the target from the caps, while copies use their own pair of targets.
 * DeleteBuffer clears a name from the mirror before the GL object goes, so the two stay in step.
 */
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceState.h"

GlesDeviceState* g_DeviceStateGLES = nullptr;

namespace
{
// Indexed by buffer slot, so the order must match the slot numbers. A bufferTargetMode of 2
// selects GL_COPY_WRITE_BUFFER and 1 selects GL_ARRAY_BUFFER.
const GLenum kPlainTargets[kGlesBufferDrawIndirect + 1] = {
    GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER,
    GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
};
// DeleteBuffer stores this in the caller's variable, so deleting the same variable again does
// nothing.
constexpr GLuint kDeletedBuffer = ~0u;

void MarkBuiltinsDirty()
{
    if (g_DeviceStateGLES != nullptr)
        g_DeviceStateGLES->builtinsDirty = true;
}
}

GLenum GlesApi::BindBuffer(GLuint name, int targetIndex)
{
    // Mali drivers want each buffer written through its own target; elsewhere one target serves all.
    const GraphicsCapsGLES& gles = Caps().gles;
    const int slot = gles.isMaliCopy ? targetIndex : gles.bufferTargetMode;
    // An index outside the plain targets binds nothing, and the caller gets GL_NONE as its target.
    if (slot < 0 || slot > kGlesBufferDrawIndirect)
        return GL_NONE;
    // The element array has its own path because changing it must also mark the device state's
    // builtins dirty.
    if (slot == kGlesBufferElementArray)
        BindElementArrayBuffer(name);
    else
        BindBufferSlot(slot, name);
    return kPlainTargets[slot];
}

void GlesApi::UnbindBuffer(int targetIndex)
{
    const GraphicsCapsGLES& gles = Caps().gles;
    const int slot = gles.isMaliCopy ? targetIndex : gles.bufferTargetMode;
    if (slot < 0 || slot > kGlesBufferDrawIndirect)
        return;
    m_BoundBuffers[slot] = 0;
    Call(glBindBuffer, kPlainTargets[slot], 0u);
}

void GlesApi::BindElementArrayBuffer(GLuint name)
{
    // The mirror is trusted only while m_CacheValid is set; otherwise the bind is issued even for
    // the same name.
    if (m_CacheValid && m_BoundBuffers[kGlesBufferElementArray] == name)
        return;
    m_BoundBuffers[kGlesBufferElementArray] = name;
    Call(glBindBuffer, static_cast<GLenum>(GL_ELEMENT_ARRAY_BUFFER), name);
    MarkBuiltinsDirty();
}

void GlesApi::BindUniformBufferBase(int point, GLuint name)
{
    // Points past the engine's slot range are ignored, since they would land in the slots of
    // another buffer kind.
    if (point < kGlesMaxUniformBufferPoints)
        BindBufferBase(kGlesBufferUniformFirst, GL_UNIFORM_BUFFER, point, name);
}

void GlesApi::BindTransformFeedbackBufferBase(int point, GLuint name)
{
    if (point < kGlesMaxTransformFeedbackPoints)
        BindBufferBase(kGlesBufferTransformFeedbackFirst, GL_TRANSFORM_FEEDBACK_BUFFER, point, name);
}

void GlesApi::BindShaderStorageBufferBase(int point, GLuint name)
{
    if (point < kGlesMaxShaderStoragePoints)
        BindBufferBase(kGlesBufferShaderStorageFirst, GL_SHADER_STORAGE_BUFFER, point, name);
}

void GlesApi::BindAtomicCounterBufferBase(int point, GLuint name)
{
    // Atomic counters take the last slots of the array, so their number is whatever remains after
    // the first one.
    if (point < kGlesBufferSlotCount - kGlesBufferAtomicCounterFirst)
        BindBufferBase(kGlesBufferAtomicCounterFirst, GL_ATOMIC_COUNTER_BUFFER, point, name);
}

GLuint GlesApi::CreateBuffer(int targetIndex, GLsizeiptr size, const void* data, GLenum glUsage)
{
    GLuint name = 0;
    Call(glGenBuffers, 1, &name);
    // glBufferData acts on the target rather than the name, so the bind must come first. Null data
    // allocates storage with undefined contents. The buffer stays bound on return.
    const GLenum target = BindBuffer(name, targetIndex);
    Call(glBufferData, target, size, data, glUsage);
    return name;
}

void GlesApi::BufferData(GLuint name, int targetIndex, GLsizeiptr size, const void* data, GLenum glUsage)
{
    Call(glBufferData, BindBuffer(name, targetIndex), size, data, glUsage);
}

void GlesApi::BufferSubData(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr size, const void* data)
{
    Call(glBufferSubData, BindBuffer(name, targetIndex), offset, size, data);
}

void* GlesApi::MapBufferRange(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    const GLenum target = BindBuffer(name, targetIndex);
    // Null means that the driver refused the mapping or that the context has no such entry point.
    return glMapBufferRange != nullptr ? glMapBufferRange(target, offset, length, access) : nullptr;
}

void GlesApi::UnmapBuffer(GLuint name, int targetIndex)
{
    // Other buffers may have been bound since the mapping, so the buffer is bound again before its
    // target is unmapped.
    const GLenum target = BindBuffer(name, targetIndex);
    if (glUnmapBuffer != nullptr)
        glUnmapBuffer(target);
}

void GlesApi::FlushMappedBufferRange(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr length)
{
    // GL counts the offset from the start of the mapped range, not of the buffer, and the range
    // must have been mapped with GL_MAP_FLUSH_EXPLICIT_BIT.
    Call(glFlushMappedBufferRange, BindBuffer(name, targetIndex), offset, length);
}

void GlesApi::CopyBufferData(GLuint source, GLuint destination, GLintptr sourceOffset, GLintptr destinationOffset, GLsizeiptr size)
{
    // Source and destination need two different targets. BindBuffer could put both on the same
    // one, so the copy slots are bound directly.
    BindBufferSlot(kGlesBufferCopyWrite, destination);
    BindBufferSlot(kGlesBufferCopyRead, source);
    Call(glCopyBufferSubData, static_cast<GLenum>(GL_COPY_READ_BUFFER), static_cast<GLenum>(GL_COPY_WRITE_BUFFER), sourceOffset,
        destinationOffset, size);
}

void GlesApi::ClearBufferRange(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr length)
{
    // The whole range is overwritten, so the driver may drop its old contents instead of
    // preserving them.
    void* bytes = MapBufferRange(name, targetIndex, offset, length, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (bytes != nullptr)
    {
        std::memset(bytes, 0, static_cast<size_t>(length));
        UnmapBuffer(name, targetIndex);
        return;
    }
    // Contexts without mapping still get their zeros.
    if (glMapBufferRange == nullptr && length > 0)
    {
        const std::vector<unsigned char> zeros(static_cast<size_t>(length), 0);
        BufferSubData(name, targetIndex, offset, length, zeros.data());
    }
}

void GlesApi::DeleteBuffer(GLuint& name)
{
    if (name == 0 || name == kDeletedBuffer)
        return;
    const GraphicsCaps& caps = Caps();
    auto unbindPlain = [&](int slot) {
        // GL can hand out a deleted name again. If 7 stayed in the mirror, binding a new buffer 7
        // as element array would be skipped as redundant.
        if (m_BoundBuffers[slot] == name)
        {
            m_BoundBuffers[slot] = 0;
            Call(glBindBuffer, kPlainTargets[slot], 0u);
        }
    };
    unbindPlain(kGlesBufferArray);
    if (m_BoundBuffers[kGlesBufferElementArray] == name)
    {
        m_BoundBuffers[kGlesBufferElementArray] = 0;
        Call(glBindBuffer, static_cast<GLenum>(GL_ELEMENT_ARRAY_BUFFER), 0u);
        MarkBuiltinsDirty();
    }
    // Targets that the context may lack are touched only when the caps report them, as an unknown
    // target is a GL error.
    if (caps.gles.hasCopyBuffer)
    {
        unbindPlain(kGlesBufferCopyRead);
        unbindPlain(kGlesBufferCopyWrite);
    }
    if ((caps.shaderCaps & 0x4000u) != 0)
        unbindPlain(kGlesBufferDispatchIndirect);
    if (caps.gles.hasDrawIndirect)
        unbindPlain(kGlesBufferDrawIndirect);
    struct Points { int first; int count; GLenum target; };
    const Points indexed[] = {
        {kGlesBufferUniformFirst, kGlesMaxUniformBufferPoints, GL_UNIFORM_BUFFER},
        {kGlesBufferTransformFeedbackFirst, kGlesMaxTransformFeedbackPoints, GL_TRANSFORM_FEEDBACK_BUFFER},
        {kGlesBufferShaderStorageFirst, kGlesMaxShaderStoragePoints, GL_SHADER_STORAGE_BUFFER},
        {kGlesBufferAtomicCounterFirst, kGlesBufferSlotCount - kGlesBufferAtomicCounterFirst, GL_ATOMIC_COUNTER_BUFFER},
    };
    // One buffer can sit at several indexed points at once, so the search goes on after a match.
    for (const Points& points : indexed)
        for (int point = 0; point < points.count; ++point)
            if (m_BoundBuffers[points.first + point] == name)
            {
                m_BoundBuffers[points.first + point] = 0;
                Call(glBindBufferBase, points.target, static_cast<GLuint>(point), 0u);
            }
    Call(glDeleteBuffers, 1, &name);
    name = kDeletedBuffer;
}
