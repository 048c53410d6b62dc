// The shadow of the GL context state: every wrapper compares before it calls GL.
#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesCaps.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The position in this table is also the bit position in m_EnabledCapabilities, so the order must
// match the kGlesCap constants. The 18 entries fit one 32-bit mask.
const GLenum kCapabilities[kGlesCapabilityCount] = {
    GL_BLEND, GL_CULL_FACE, GL_DEBUG_OUTPUT, GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEPTH_TEST, GL_DITHER,
    GL_FRAMEBUFFER_SRGB, GL_LINE_SMOOTH, GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE,
    GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SCISSOR_TEST, GL_STENCIL_TEST,
    GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_PROGRAM_POINT_SIZE, GL_DEPTH_CLAMP,
};

// Indexed by buffer slot, from 0 up to kGlesBufferDrawIndirect. Higher slots stand for indexed
// binding points, whose target the caller hands to BindBufferBase.
const GLenum kPlainBufferTargets[6] = {
    GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER,
    GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
};

constexpr uint32_t kFeatureInstancing = 0x800;
constexpr uint32_t kFeatureCompute = 0x4000;
// An index format with another value is drawn with 16-bit indices.
constexpr int kIndexFormat32 = 4;
constexpr int kClipDistanceCount = 8;
// A shadow holding this value matches no real object name, so the next bind goes through to GL. It
// also replaces names that belong to another context.
constexpr GLuint kUnknown = ~0u;


bool HasFeature(const GraphicsCaps& caps, uint32_t bit) { return (caps.shaderCaps & bit) != 0; }

// While a buffer is bound, GL reads pointer arguments as byte offsets into it, so the offset only
// has to be dressed up as a pointer.
const void* OffsetPointer(uint64_t offset) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)); }
}

// An index outside the table gives 0, which names no GL capability.
GLenum GetGlesCapabilityEnum(int capabilityIndex)
{
    return capabilityIndex >= 0 && capabilityIndex < kGlesCapabilityCount ? kCapabilities[capabilityIndex] : 0;
}

// While the shadow is invalid the GL call is made whatever the bit says, yet the bit is still
// recorded. That is how InitDefaultState builds up the mask. An index out of range is ignored.
void GlesApi::Enable(int capabilityIndex)
{
    if (capabilityIndex < 0 || capabilityIndex >= kGlesCapabilityCount)
        return;
    // Index 4, for example, gives bit 0x10 here and GL_DEPTH_TEST from the table.
    const uint32_t bit = 1u << capabilityIndex;
    if (m_CacheValid && (m_EnabledCapabilities & bit) != 0)
        return;
    Call(glEnable, kCapabilities[capabilityIndex]);
    m_EnabledCapabilities |= bit;
}

// A clear bit means "off" only while the shadow is valid. During InitDefaultState the mask starts
// at 0, and glDisable must still reach GL.
void GlesApi::Disable(int capabilityIndex)
{
    if (capabilityIndex < 0 || capabilityIndex >= kGlesCapabilityCount)
        return;
    const uint32_t bit = 1u << capabilityIndex;
    if (m_CacheValid && (m_EnabledCapabilities & bit) == 0)
        return;
    Call(glDisable, kCapabilities[capabilityIndex]);
    m_EnabledCapabilities &= ~bit;
}

// Mode 0 turns culling off, 1 culls front faces and 2 culls back faces. The switch itself goes
// through Enable and Disable so that the capability mask stays in step: a change from 1 to 2 on a
// valid shadow issues glCullFace and nothing else.
void GlesApi::SetCullMode(uint32_t mode)
{
    if (m_CacheValid && m_CullMode == mode)
        return;
    m_CullMode = mode;
    if (mode == 0)
        Disable(kGlesCapCullFace);
    else if (mode == 1 || mode == 2)
    {
        Call(glCullFace, mode == 1 ? GL_FRONT : GL_BACK);
        Enable(kGlesCapCullFace);
    }
}

// Does nothing outside a desktop context, as core GL ES has no polygon mode. The offset capability
// follows the mode because GL offsets polygons drawn as lines only under GL_POLYGON_OFFSET_LINE.
void GlesApi::SetWireframe(bool on)
{
    if (!Caps().gles.isDesktopContext)
        return;
    if (m_CacheValid && m_Wireframe == on)
        return;
    m_Wireframe = on;
    if (on)
        Enable(kGlesCapPolygonOffsetLine);
    else
        Disable(kGlesCapPolygonOffsetLine);
    if (glPolygonMode != nullptr)
        Call(glPolygonMode, GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
}

// Touches only the planes whose bit changed. With a valid shadow of 0b0011 and a mask of 0b0110
// the difference is 0b0101: plane 0 is disabled, plane 2 is enabled and plane 1 is left alone.
void GlesApi::SetClipDistances(uint32_t mask)
{
    if (!Caps().gles.hasClipDistance)
        return;
    // An unknown shadow differs in every bit.
    const uint32_t changed = m_CacheValid ? (mask ^ m_ClipDistances) : ~0u;
    for (int bit = 0; bit < kClipDistanceCount; ++bit)
    {
        if ((changed >> bit) & 1u)
        {
            if ((mask >> bit) & 1u)
                Call(glEnable, GL_CLIP_DISTANCE0 + bit);
            else
                Call(glDisable, GL_CLIP_DISTANCE0 + bit);
        }
    }
    m_ClipDistances = mask;
}

// State objects are compared by address, so one that has been applied must not be edited in place:
// its new values would not reach GL while the reference stays the same. InitDefaultState clears
// the remembered pointer, which lets the next call through. A null state is ignored.
void GlesApi::ApplyStencilState(const GlesTranslatedStencilState* state, uint32_t reference)
{
    // Same state object and reference as last time: nothing to do, whatever the cache says.
    if (state == nullptr || (state == m_StencilState && reference == m_StencilReference))
        return;
    m_StencilState = state;
    m_StencilReference = reference;
    // The values further down are sent even with the test off, so that GL matches the remembered
    // state object in full.
    if (state->source.stencilEnable != 0)
        Enable(kGlesCapStencilTest);
    else
        Disable(kGlesCapStencilTest);
    const GLint ref = static_cast<GLint>(reference);
    // Front and back faces have their own compare function and operations, but share the reference
    // and both masks.
    Call(glStencilFuncSeparate, GL_FRONT, state->frontCompare, ref, state->source.readMask);
    Call(glStencilOpSeparate, GL_FRONT, state->frontFail, state->frontDepthFail, state->frontPass);
    Call(glStencilFuncSeparate, GL_BACK, state->backCompare, ref, state->source.readMask);
    Call(glStencilOpSeparate, GL_BACK, state->backFail, state->backDepthFail, state->backPass);
    Call(glStencilMask, state->source.writeMask);
}

// InitDefaultState stores -1, which no real count equals, so the first call after it reaches GL.
void GlesApi::SetPatchVertices(int count)
{
    if (m_CacheValid && m_PatchVertices == count)
        return;
    m_PatchVertices = count;
    if (glPatchParameteri != nullptr)
        Call(glPatchParameteri, GL_PATCH_VERTICES, count);
}

// The tessellation flag is stored before the early return because PrimitiveMode reads it for later
// draws. It has to follow the caller even when the program name has not changed.
void GlesApi::UseProgram(GLuint program, bool hasTessellation)
{
    m_ProgramHasTessellation = hasTessellation;
    if (m_CacheValid && m_CurrentProgram == program)
        return;
    m_CurrentProgram = program;
    Call(glUseProgram, program);
}

// GL contexts do not share vertex arrays, so the shadow pairs the name with its context. The same
// number from another context is a different object and counts as a change.
void GlesApi::BindVertexArray(GLuint name, GlesPlatformContext context)
{
    const GlesContextObject request{name, context};
    if (m_CacheValid && m_VertexArray == request)
        return;
    m_VertexArray = request;
    if (glBindVertexArray == nullptr)
        return;
    // A non-zero name from another context becomes kUnknown; passed as it is, it could select an
    // unrelated vertex array that has the same number here. Name 0 exists in every context and
    // passes unchanged.
    Call(glBindVertexArray, name != 0 && context != m_CurrentContext ? kUnknown : name);
}

// Swaps foreign names as BindVertexArray does, so the answer is not about a local object with the
// same number. GL also says false for a name that was generated but not bound yet.
bool GlesApi::IsVertexArray(GLuint name, GlesPlatformContext context) const
{
    if (glIsVertexArray == nullptr)
        return false;
    return glIsVertexArray(name != 0 && context != m_CurrentContext ? kUnknown : name) == GL_TRUE;
}

// Tags the new name with the current context, which BindVertexArray and IsVertexArray compare
// later. Without the entry point the name stays 0, the default vertex array.
GlesContextObject GlesApi::GenVertexArray()
{
    GLuint name = 0;
    if (glGenVertexArrays != nullptr)
        Call(glGenVertexArrays, 1, &name);
    return {name, m_CurrentContext};
}

// m_EnabledAttributes holds one bit per attribute and works like the capability mask in Enable.
void GlesApi::EnableVertexAttribArray(int index)
{
    if (index < 0 || index >= kGlesMaxVertexAttributes)
        return;
    const uint32_t bit = 1u << index;
    if (m_CacheValid && (m_EnabledAttributes & bit) != 0)
        return;
    Call(glEnableVertexAttribArray, static_cast<GLuint>(index));
    m_EnabledAttributes |= bit;
}

// The record is reset even when the array was already off, so that the next SetVertexAttrib for
// this index is compared with an empty record and not with an old stream.
void GlesApi::DisableVertexAttrib(int index)
{
    if (index < 0 || index >= kGlesMaxVertexAttributes)
        return;
    const uint32_t bit = 1u << index;
    if (!m_CacheValid || (m_EnabledAttributes & bit) != 0)
        Call(glDisableVertexAttribArray, static_cast<GLuint>(index));
    m_EnabledAttributes &= ~bit;
    m_VertexAttributes[index] = GlesVertexAttribRecord{};
}

// Points an attribute at a vertex stream, or gives it a constant when the stride is 0. In the
// constant case the offset is no address: it picks one of the fixed values below. An index or
// format out of range is ignored, since both are used as array indices.
void GlesApi::SetVertexAttrib(int index, GLuint buffer, int format, int dimension, uint32_t stride, uint64_t offset)
{
    if (index < 0 || index >= kGlesMaxVertexAttributes || format < 0 || format >= kGlesVertexFormatCount)
        return;
    // This has to come before the comparison, because the disabling path clears the record. A
    // repeated constant is therefore compared with an empty record, not with its own last value.
    if (stride != 0)
        EnableVertexAttribArray(index);
    else
        DisableVertexAttrib(index);

    const GlesVertexAttribRecord record{buffer, static_cast<uint16_t>(format), static_cast<uint8_t>(dimension), stride, offset};
    if (m_CacheValid && m_VertexAttributes[index] == record)
        return;
    m_VertexAttributes[index] = record;

    // glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so the bind must come first.
    BindBufferSlot(kGlesBufferArray, buffer);
    const GlesVertexFormatDesc& desc = m_Translation->vertexFormats[format];
    if (stride != 0)
    {
        // Only the "I" call delivers integers to the shader unchanged; the other one converts them
        // to floating point.
        if (desc.integer && glVertexAttribIPointer != nullptr)
            Call(glVertexAttribIPointer, static_cast<GLuint>(index), dimension, desc.type, static_cast<GLsizei>(stride), OffsetPointer(offset));
        else
            Call(glVertexAttribPointer, static_cast<GLuint>(index), dimension, desc.type, desc.normalized ? GL_TRUE : GL_FALSE,
                static_cast<GLsizei>(stride), OffsetPointer(offset));
        return;
    }

    // No stream: a constant value the shaders expect for a missing channel.
    GLfloat value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // A non-zero format gives (0,0,1,0) for offset 0, (1,0,0,1) for 4, (1,1,1,1) for 8 and zeros
    // for other offsets. Format 0 gives (0,0,-1,0) for offset 0 and (1,0,0,-1) otherwise.
    if (format != 0)
    {
        if (offset == 0)
            value[2] = 1.0f;
        else if (offset == 4)
            value[0] = value[3] = 1.0f;
        else if (offset == 8)
            value[0] = value[1] = value[2] = value[3] = 1.0f;
    }
    else if (offset == 0)
        value[2] = -1.0f;
    else
    {
        value[0] = 1.0f;
        value[3] = -1.0f;
    }
    // GL uses this value only while the attribute's array is disabled, which DisableVertexAttrib
    // has seen to above.
    Call(glVertexAttrib4fv, static_cast<GLuint>(index), value);
}

// Serves the plain targets only; a slot past kGlesBufferDrawIndirect is an indexed point and is
// ignored here.
void GlesApi::BindBufferSlot(int slot, GLuint buffer)
{
    if (slot < 0 || slot > kGlesBufferDrawIndirect)
        return;
    if (m_CacheValid && m_BoundBuffers[slot] == buffer)
        return;
    m_BoundBuffers[slot] = buffer;
    Call(glBindBuffer, kPlainBufferTargets[slot], buffer);
}

// Indexed targets have runs of slots in the same m_BoundBuffers table as the plain ones. If a run
// began at slot 6, its point 3 would be shadowed in slot 9.
void GlesApi::BindBufferBase(int firstSlot, GLenum target, int point, GLuint buffer)
{
    const int slot = firstSlot + point;
    if (point < 0 || slot >= kGlesBufferSlotCount || glBindBufferBase == nullptr)
        return;
    if (m_CacheValid && m_BoundBuffers[slot] == buffer)
        return;
    m_BoundBuffers[slot] = buffer;
    Call(glBindBufferBase, target, static_cast<GLuint>(point), buffer);
}

// The unit is added to GL_TEXTURE0 without a range check, so callers have to pass a valid one;
// BindTextureOnUnit checks before it calls.
void GlesApi::SetActiveTextureUnit(int unit)
{
    if (m_CacheValid && m_ActiveTextureUnit == static_cast<uint32_t>(unit))
        return;
    m_ActiveTextureUnit = static_cast<uint32_t>(unit);
    Call(glActiveTexture, GL_TEXTURE0 + static_cast<GLenum>(unit));
}

// The shadow keeps one texture and target per unit, so a change of either causes a bind. On a hit
// the active unit is not switched, and callers cannot count on `unit` being active afterwards.
void GlesApi::BindTextureOnUnit(int unit, GLenum target, GLuint texture)
{
    if (unit < 0 || unit >= kGlesMaxTextureUnits)
        return;
    if (m_CacheValid && m_BoundTextures[unit] == texture && m_BoundTargets[unit] == target)
        return;
    SetActiveTextureUnit(unit);
    Call(glBindTexture, target, texture);
    m_BoundTextures[unit] = texture;
    m_BoundTargets[unit] = target;
}

// Takes the unit directly, so the active texture unit plays no part. Sampler 0 hands control back
// to the parameters of the texture itself.
void GlesApi::BindSampler(int unit, GLuint sampler)
{
    if (unit < 0 || unit >= kGlesMaxTextureUnits || glBindSampler == nullptr)
        return;
    if (m_CacheValid && m_BoundSamplers[unit] == sampler)
        return;
    m_BoundSamplers[unit] = sampler;
    Call(glBindSampler, static_cast<GLuint>(unit), sampler);
}

// Name 0 matches a bound 0 whatever the context. Other names match only together with their
// context, because framebuffer objects are not shared between contexts.
void GlesApi::BindFramebuffer(int index, GLuint name, GlesPlatformContext context)
{
    if (index < 0 || index > 1)
        return;
    // Compared even while the cache is invalid; a reset stores "no framebuffer" to force a bind.
    const GlesContextObject& bound = m_FramebufferBindings[index];
    if ((name == 0 && bound.name == 0) || (name == bound.name && context == bound.context))
        return;
    const GLenum target = m_Translation->framebufferTargets[index];
    m_FramebufferBindings[index] = {name, context};
    // GL_FRAMEBUFFER sets the draw and the read binding at once, so both shadows take the new
    // value. A stale second entry could cause a needed bind to be skipped later.
    if (target == GL_FRAMEBUFFER)
        m_FramebufferBindings[1 - index] = {name, context};
    Call(glBindFramebuffer, target, name != 0 && context != m_CurrentContext ? kUnknown : name);
}

// With tessellation stages GL accepts only patches, so the requested primitive is overridden. The
// flag comes from UseProgram, which must therefore run before the draw.
GLenum GlesApi::PrimitiveMode(int primitive) const
{
    return m_ProgramHasTessellation ? GL_PATCHES : TranslatePrimitiveType(primitive);
}

// An instance count of 0 or 1 takes the plain path and draws once.
void GlesApi::DrawArrays(int primitive, GLint first, GLsizei count, GLsizei instances)
{
    const GLenum mode = PrimitiveMode(primitive);
    if (instances > 1 && HasFeature(Caps(), kFeatureInstancing) && glDrawArraysInstanced != nullptr)
        Call(glDrawArraysInstanced, mode, first, count, instances);
    else
        Call(glDrawArrays, mode, first, count);
}

// The index offset counts bytes into the bound element array buffer. No index buffer is bound
// here, so the caller must have done that.
void GlesApi::DrawElements(int primitive, uint64_t indexOffset, GLsizei indexCount, GLint baseVertex, GLsizei instances, int indexFormat)
{
    const bool wide = indexFormat == kIndexFormat32;
    if (wide && !Caps().has32BitIndexBuffer)
    {
        DebugStringToFile("OpenGL: GPU does not support 32 bit mesh index buffers; skipped draw call", __FILE__, __LINE__, kScriptingWarning);
        return;
    }
    const GLenum mode = PrimitiveMode(primitive);
    const GLenum type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const void* indices = OffsetPointer(indexOffset);
    const bool instanced = instances > 1 && HasFeature(Caps(), kFeatureInstancing);
    // GL adds the base vertex to each index it fetches: indices 0, 1, 2 with a base of 100 read
    // vertices 100, 101, 102.
    if (baseVertex != 0 && Caps().gles.hasDrawBaseVertex)
    {
        if (instanced && glDrawElementsInstancedBaseVertex != nullptr)
            Call(glDrawElementsInstancedBaseVertex, mode, indexCount, type, indices, instances, baseVertex);
        else if (glDrawElementsBaseVertex != nullptr)
            Call(glDrawElementsBaseVertex, mode, indexCount, type, indices, baseVertex);
        return;
    }
    if (instanced && glDrawElementsInstanced != nullptr)
        Call(glDrawElementsInstanced, mode, indexCount, type, indices, instances);
    else
        Call(glDrawElements, mode, indexCount, type, indices);
}

void GlesApi::DrawArraysIndirect(int primitive, GLuint buffer, uint64_t offset)
{
    // GL reads the draw parameters from the buffer bound to this target, so the bind has to
    // precede the draw.
    BindBufferSlot(kGlesBufferDrawIndirect, buffer);
    if (glDrawArraysIndirect != nullptr)
        Call(glDrawArraysIndirect, PrimitiveMode(primitive), OffsetPointer(offset));
}

void GlesApi::DrawElementsIndirect(int primitive, GLuint buffer, uint64_t offset, int indexFormat)
{
    BindBufferSlot(kGlesBufferDrawIndirect, buffer);
    if (glDrawElementsIndirect != nullptr)
        glDrawElementsIndirect(PrimitiveMode(primitive), indexFormat == kIndexFormat32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
            OffsetPointer(offset));
}

void GlesApi::DispatchCompute(GLuint x, GLuint y, GLuint z)
{
    if (glDispatchCompute != nullptr)
        Call(glDispatchCompute, x, y, z);
}

void GlesApi::DispatchComputeIndirect(GLuint buffer, uint64_t offset)
{
    BindBufferSlot(kGlesBufferDispatchIndirect, buffer);
    // The group counts come from the buffer bound above; this call takes its byte offset as an
    // integer, not as a pointer.
    if (glDispatchComputeIndirect != nullptr)
        Call(glDispatchComputeIndirect, static_cast<GLintptr>(offset));
}

// Both entry points are tested first, so that feedback is not begun without a way to end it. The
// output buffers and the program must already be bound.
void GlesApi::DrawTransformFeedback(int primitive, GLsizei vertexCount)
{
    if (glBeginTransformFeedback == nullptr || glEndTransformFeedback == nullptr)
        return;
    // The begin call accepts only points, lines or triangles. It therefore gets the translated
    // primitive directly, while the draw may use GL_PATCHES through PrimitiveMode.
    Call(glBeginTransformFeedback, TranslatePrimitiveType(primitive));
    Call(glDrawArrays, PrimitiveMode(primitive), 0, vertexCount);
    Call(glEndTransformFeedback);
}

// glClear obeys the write masks, which is how alphaOnly keeps the colour channels intact. For the
// same reason a depth or stencil clear needs its own mask open when this is called.
void GlesApi::Clear(GLbitfield flags, const float colour[4], bool alphaOnly, int stencil, float depth)
{
    if (flags == 0)
        return;
    if (alphaOnly)
        Call(glColorMask, GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    if ((flags & GL_COLOR_BUFFER_BIT) != 0)
        Call(glClearColor, colour[0], colour[1], colour[2], colour[3]);
    if ((flags & GL_DEPTH_BUFFER_BIT) != 0)
    {
        if (Caps().gles.hasClearDepthf || glClearDepth == nullptr)
            Call(glClearDepthf, depth);
        else
            Call(glClearDepth, depth);
    }
    if ((flags & GL_STENCIL_BUFFER_BIT) != 0)
        Call(glClearStencil, stencil);
    Call(glClear, flags);
    // The mask goes back to all four channels and not to an earlier value, so a caller that uses a
    // narrower mask must set it again.
    if (alphaOnly)
        Call(glColorMask, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Kind 0 hands the queued commands to the driver without waiting, kind 1 blocks until they have
// completed, and other values do nothing.
void GlesApi::Submit(int kind)
{
    if (kind == 0)
        Call(glFlush);
    else if (kind == 1)
        Call(glFinish);
}

// Brings GL and the shadow to one agreed state. While m_CacheValid is false, most wrappers call GL
// without comparing but still record the value, so the flag may turn true only at the very end.
// The context must be current on the calling thread, which is stored as the owner.
void GlesApi::InitDefaultState(const GlesContextObject& defaultFramebuffer, const GlesContextObject& defaultVertexArray)
{
    const GraphicsCaps& caps = Caps();
    const GraphicsCapsGLES& gles = caps.gles;
    const GlesContextLevel level = gles.level;

    // 1.
    m_CacheValid = false;
    m_OwnerThread = pthread_self();
    m_EnabledCapabilities = 0;

    // 2. Capabilities.
    Call(glDisable, GL_DEPTH_TEST);
    // The mask was zeroed above, so these bits already read "off"; the calls are made for the sake
    // of GL.
    Disable(kGlesCapBlend);
    Disable(kGlesCapSampleAlphaToCoverage);
    Disable(kGlesCapStencilTest);
    Disable(kGlesCapPolygonOffsetFill);
    Disable(kGlesCapScissorTest);
    if (gles.hasFramebufferSRGBEnable)
        Disable(kGlesCapFramebufferSRGB);
    Enable(kGlesCapDither);
    if (IsGlesDesktopLevel(level) && caps.hasMultisample)
        Enable(kGlesCapMultisample);
    if (gles.hasSeamlessCubemapEnable)
        Enable(kGlesCapTextureCubeMapSeamless);
    if (gles.hasProgramPointSize)
        Enable(kGlesCapProgramPointSize);

    // 3. Depth, colour, blend and stencil defaults.
    Call(glDepthMask, GL_FALSE);
    // The depth test ends up enabled, but with GL_ALWAYS and depth writes off it rejects no
    // fragment and leaves the depth buffer unchanged.
    Enable(kGlesCapDepthTest);
    Call(glDepthFunc, GL_ALWAYS);
    Call(glColorMask, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Call(glBlendFuncSeparate, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    Call(glBlendEquationSeparate, GL_FUNC_ADD, GL_FUNC_ADD);
    Call(glStencilFuncSeparate, GL_FRONT, GL_ALWAYS, 0, 255);
    Call(glStencilOpSeparate, GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
    Call(glStencilFuncSeparate, GL_BACK, GL_ALWAYS, 0, 255);
    Call(glStencilOpSeparate, GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
    Call(glStencilMask, 255);
    // The values above did not go through ApplyStencilState, so its remembered pointer has to go.
    // Otherwise applying the same object again would be skipped while GL holds these defaults.
    m_StencilState = nullptr;

    // 4. Rasterizer.
    SetCullMode(2);
    Call(glFrontFace, GL_CW);
    if (gles.isDesktopContext)
        SetWireframe(false);
    SetClipDistances(0);

    // 5. Samplers.
    for (GLuint& sampler : m_BoundSamplers)
        sampler = kUnknown;
    if (gles.hasSamplerObjects)
    {
        const int units = std::min(caps.maxTextureUnits, kGlesMaxTextureUnits);
        for (int unit = 0; unit < units; ++unit)
            BindSampler(unit, 0);
    }

    // 6. Buffers.
    for (int slot = 0; slot <= kGlesBufferDrawIndirect; ++slot)
        m_BoundBuffers[slot] = kUnknown;
    BindBufferSlot(kGlesBufferArray, 0);
    BindBufferSlot(kGlesBufferElementArray, 0);
    if (gles.hasDrawIndirect)
        BindBufferSlot(kGlesBufferDrawIndirect, 0);
    if (gles.hasCopyBuffer)
    {
        BindBufferSlot(kGlesBufferCopyRead, 0);
        BindBufferSlot(kGlesBufferCopyWrite, 0);
    }
    // Unbinds the points that both the context and the shadow table have, then marks them unknown,
    // so that the next BindBufferBase on them reaches GL even for buffer 0.
    auto unbindPoints = [this](int firstSlot, GLenum target, int count, int maximum) {
        count = std::clamp(count, 0, maximum);
        for (int point = 0; point < count; ++point)
        {
            BindBufferBase(firstSlot, target, point, 0);
            m_BoundBuffers[firstSlot + point] = kUnknown;
        }
    };
    if (gles.hasUniformBuffer)
        unbindPoints(kGlesBufferUniformFirst, GL_UNIFORM_BUFFER, gles.maxUniformBufferBindings, kGlesMaxUniformBufferPoints);
    if ((caps.gpuSkinningCaps & 1u) != 0)
        unbindPoints(kGlesBufferTransformFeedbackFirst, GL_TRANSFORM_FEEDBACK_BUFFER, gles.maxTransformFeedbackBuffers, kGlesMaxTransformFeedbackPoints);
    if (HasFeature(Caps(), kFeatureCompute))
    {
        unbindPoints(kGlesBufferShaderStorageFirst, GL_SHADER_STORAGE_BUFFER, gles.maxShaderStorageBufferBindings, kGlesMaxShaderStoragePoints);
        unbindPoints(kGlesBufferAtomicCounterFirst, GL_ATOMIC_COUNTER_BUFFER, gles.maxAtomicCounterBufferBindings, kGlesMaxAtomicCounterPoints);
        BindBufferSlot(kGlesBufferDispatchIndirect, 0);
    }

    // 7. Program.
    m_CurrentProgram = 0;
    m_ProgramHasTessellation = false;
    Call(glUseProgram, 0);
    m_PatchVertices = -1;

    // 8. Texture units, last to first so unit 0 ends active.
    m_ActiveTextureUnit = kUnknown;
    for (int unit = std::min(caps.maxTextureUnits, kGlesMaxTextureUnits) - 1; unit >= 0; --unit)
        BindTextureOnUnit(unit, GL_TEXTURE_2D, 0);

    // 9. Pixel transfer.
    if (level >= kGlesLevelES3 && level <= kGlesLevelGL45)
        Call(glPixelStorei, GL_UNPACK_ROW_LENGTH, 0);
    // Alignment 1 means rows without padding. With GL's default of 4, a row of 5 pixels at 3 bytes
    // each would be taken as 16 bytes instead of 15.
    Call(glPixelStorei, GL_PACK_ALIGNMENT, 1);
    Call(glPixelStorei, GL_UNPACK_ALIGNMENT, 1);

    // 10. Framebuffers.
    m_FramebufferBindings[0] = GlesContextObject{};
    m_FramebufferBindings[1] = GlesContextObject{};
    BindFramebuffer(0, defaultFramebuffer.name, defaultFramebuffer.context);
    BindFramebuffer(1, 0, m_CurrentContext);

    // 11. Vertex array.
    m_DefaultVertexArray = defaultVertexArray;
    if (gles.hasVertexArrayObject)
    {
        m_VertexArray = GlesContextObject{};
        BindVertexArray(defaultVertexArray.name, defaultVertexArray.context);
    }

    // 12. Attribute arrays.
    const int attributes = std::clamp(gles.maxVertexAttribs, 0, kGlesMaxVertexAttributes);
    // Attribute enables belong to the bound vertex array, so this loop has to follow step 11 to
    // act on the default one.
    for (int index = 0; index < attributes; ++index)
        DisableVertexAttrib(index);

    // 13.
    m_CacheValid = true;
}
