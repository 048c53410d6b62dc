// The device's compute slots: random-write targets, compute programs and dispatches, each
// dispatch preceded by the memory barriers its reads need.
#include <algorithm>
#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBarriers.h"
#include "Runtime/GfxDevice/opengles/GlesComputeProgram.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr uint32_t kComputeShaderCap = 0x4000;
constexpr uint32_t kRandomWriteCap = 0x8000;
constexpr int kComputeStage = 5;

// The linear format of an sRGB one an image cannot have; 0 for formats images take as they are.
GLenum LinearImageFormat(GLenum format)
{
    if (format == GL_SRGB8)
        return GL_RGB8;
    return format == GL_SRGB8_ALPHA8 ? GL_RGBA8 : 0;
}

// Valid slots run from 0 to kRandomWriteSlotCount - 1. A bad index is only logged, and both
// setters then return with every slot unchanged.
bool RandomWriteIndexValid(int index)
{
    if (index >= 0 && index < GlesDeviceState::kRandomWriteSlotCount)
        return true;
    WarningString("Random write target index out of bounds");
    return false;
}
}

void GfxDeviceGLES::BindWritableTexture(int index, TextureID texture)
{
    if (!RandomWriteIndexValid(index))
        return;
    m_State.randomWriteTextures[index] = texture;
    m_State.randomWriteBuffers[index] = 0;
    // The highest index only grows here and bounds the loops that bind and unbind. Setting slot 3
    // and then slot 1 leaves it at 3, so slot 3 is still visited.
    m_State.highestRandomWriteIndex = std::max(m_State.highestRandomWriteIndex, index);
}

void GfxDeviceGLES::BindWritableBuffer(int index, ComputeBufferID buffer)
{
    if (!RandomWriteIndexValid(index))
        return;
    m_State.randomWriteBuffers[index] = buffer;
    // A slot holds a buffer or a texture, never both. The draw-time loop tests the texture first,
    // so a texture id left here would hide the buffer.
    m_State.randomWriteTextures[index] = 0;
    m_State.highestRandomWriteIndex = std::max(m_State.highestRandomWriteIndex, index);
}

void GfxDeviceGLES::UnbindWritableResources()
{
    for (int i = 0; i <= m_State.highestRandomWriteIndex && i < GlesDeviceState::kRandomWriteSlotCount; ++i)
    {
        m_State.randomWriteTextures[i] = 0;
        m_State.randomWriteBuffers[i] = 0;
    }
    m_State.highestRandomWriteIndex = -1;
}

bool GfxDeviceGLES::HasWritableResources()
{
    // Binding id 0 still raises the index, so this stays true until UnbindWritableResources puts
    // it back to -1.
    return m_State.highestRandomWriteIndex != -1;
}

// The pointer handed back is a GlesComputeProgram under another type, and it lives until
// DisposeComputeProgram. Null stands for no compute support, no data, or a failed compile or link.
ComputeProgram* GfxDeviceGLES::BuildComputeProgram(const uint8_t* data, size_t size, const char*)
{
    if ((m_Api.Caps().shaderCaps & kComputeShaderCap) == 0 || data == nullptr)
        return nullptr;
    // The data comes with a length; the string copy adds the terminating zero that the C string
    // passed to CompileShader needs.
    const std::string source(reinterpret_cast<const char*>(data), size);
    GLuint shader = m_Api.CompileShader(kComputeStage, source.c_str());
    if (shader == 0 || !m_Api.CheckShader(shader))
        return nullptr;
    GLuint program = m_Api.CreateComputeProgram(shader);
    m_Api.LinkProgram(program);
    m_Api.DeleteShader(shader);
    if (!m_Api.CheckProgram(program))
    {
        ErrorString("ERROR: Unable to link compute shader!");
        return nullptr;
    }
    GlesComputeProgram* record = ORVAN_NEW(GlesComputeProgram, kMemGfxDevice, program);
    return reinterpret_cast<ComputeProgram*>(record);
}

// Takes the address of the handle so that it can be cleared, which turns a second call through the
// same handle into a no-op.
void GfxDeviceGLES::DisposeComputeProgram(ComputeProgram** program)
{
    if (program == nullptr || *program == nullptr)
        return;
    GlesComputeProgram* record = AsGlesComputeProgram(*program);
    m_Api.DeleteProgram(record->program);
    ORVAN_DELETE(record, kMemGfxDevice);
    *program = nullptr;
}

void GfxDeviceGLES::RunComputeKernel(ComputeProgram** program, int groupsX, int groupsY, int groupsZ)
{
    if (program == nullptr || *program == nullptr)
        return;
    m_Api.UseProgram(AsGlesComputeProgram(*program)->program, false);
    // The mask is set before the pending barriers are issued, and both come before the dispatch: a
    // barrier issued later would not order this kernel's reads after earlier shader writes.
    m_State.relevantBarriers = kGlesBarriersForDispatch;
    IssuePendingBarriers(m_State, m_Api);
    m_Api.DispatchCompute(static_cast<GLuint>(groupsX), static_cast<GLuint>(groupsY), static_cast<GLuint>(groupsZ));
}

void GfxDeviceGLES::BindImageTexture(int unit, TextureID texture, int mip)
{
    GlesTextureRecord* record = FindGlesTextureRecord(texture);
    if (record == nullptr || record->name == 0 || m_Api.glBindImageTexture == nullptr)
        return;
    GLuint name = record->name;
    GLenum format = record->internalFormat;
    // sRGB formats cannot be images: a linear view of the same storage stands in.
    const GLenum linear = LinearImageFormat(format);
    if (linear != 0)
    {
        if (!m_Api.Caps().gles.hasTextureView || m_Api.glTextureView == nullptr)
            return;
        if (record->linearView == 0)
        {
            record->linearView = m_Api.GenTexture();
            // A cube map has 6 layers, one for each face. A 3D texture counts as 1, because its
            // depth slices are not layers to GL.
            const GLuint layers = record->target == GL_TEXTURE_CUBE_MAP ? 6u : (record->target == GL_TEXTURE_3D ? 1u : record->depth);
            m_Api.glTextureView(record->linearView, record->target, record->name, linear, static_cast<GLuint>(mip), 1, 0, layers);
        }
        name = record->linearView;
        format = linear;
    }
    // The use is noted against the previous write before the new stamp replaces it. In the other
    // order this bind would be compared with its own write.
    NoteBarrierUse(m_State, kGlesBarrierShaderImage, record->lastWriteStamp);
    record->lastWriteStamp = NextWriteStamp(m_State);
    // GL_TRUE binds all layers of the level at once. A view numbers its levels from 0, so the mip
    // applies only when the texture itself is bound.
    m_Api.glBindImageTexture(static_cast<GLuint>(unit), name, name == record->name ? mip : 0, GL_TRUE, 0, GL_READ_WRITE, format);
}

void GfxDeviceGLES::BindRandomWriteTargetsForDraw()
{
    if ((m_Api.Caps().shaderCaps & kRandomWriteCap) == 0)
        return;
    const ProgramParameterSet* parameters = m_State.currentProgramParameters;
    for (int i = 0; i <= m_State.highestRandomWriteIndex && i < GlesDeviceState::kRandomWriteSlotCount; ++i)
    {
        if (m_State.randomWriteTextures[i] != 0)
        {
            BindImageTexture(i, m_State.randomWriteTextures[i], 0);
            continue;
        }
        if (m_State.randomWriteBuffers[i] == 0)
            continue;
        // The counter the program declares for this slot, as GL binding | byte offset << 16.
        int32_t counter = -1;
        // The counter stays -1 without program parameters, without an entry for this slot, or when
        // extraB is negative; BindComputeBuffer then skips its counter step.
        if (parameters != nullptr && static_cast<size_t>(i) < parameters->buffers.size() && parameters->buffers[static_cast<size_t>(i)].extraB >= 0)
        {
            const ProgramBufferParam& declared = parameters->buffers[static_cast<size_t>(i)];
            // Binding 1 with byte offset 8 packs into 0x00080001, which BindCounterSlot splits
            // again into binding 1 and slot 2.
            counter = static_cast<int32_t>((static_cast<uint32_t>(declared.extraA) << 16) | static_cast<uint32_t>(declared.extraB));
        }
        BindComputeBuffer(m_State.randomWriteBuffers[i], i, counter, false, true);
    }
}
