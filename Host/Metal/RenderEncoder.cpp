// The state and draw commands of render encoders (and the buffer bindings every encoder kind has).
#include <cstdio>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/DepthStencilState.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Encoders.h"
#include "Host/Metal/RenderPipeline.h"
#include "Host/Metal/Texture.h"

namespace host::metal
{
namespace
{
// Turns encoder calls into log lines, after checking that the encoder can take them. Simple state
// setters go through RecordRender, which refuses anything but an open render encoder, and keep
// nothing. Buffers and the pipeline are also stored in the encoder, because CheckDraw compares
// them with the pass at each draw. A draw that passes is counted, logged and handed to
// GuardEncodedBytes; one that fails is reported as a validation error and leaves no other trace.
// Objects in use are retained on the command buffer, so callers may drop theirs after encoding.
constexpr const char* kStageNames[] = {"compute", "vertex", "fragment"};
// Indexed by the primitive type's value, so the order must match the enum. Callers compare with
// the last type first and print a question mark for anything beyond it.
constexpr const char* kPrimitiveNames[] = {"point", "line", "line-strip", "triangle", "triangle-strip"};

// Uses %g so that log lines stay short: 0.5 prints as 0.5, where std::to_string would give
// 0.500000. At most six significant digits are kept.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// A missing attachment counts as the invalid format, so it matches a pipeline that declares none
// in that place.
PixelFormat FormatOf(const std::shared_ptr<Texture>& texture)
{
    return texture ? texture->Format() : kPixelFormatInvalid;
}
}

// True only when the line was logged. Callers that store state or retain objects must do so only
// after a true result, or a refused command would still take effect.
bool CommandEncoder::RecordRender(const std::string& line)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (!Owners(buffer, device))
        return false;
    if (m_Kind != Kind::Render || m_Ended)
    {
        device->ReportValidationError(line + " on E" + std::to_string(m_Id) + ", which is not an open render encoder");
        return false;
    }
    device->Record(line + " on E" + std::to_string(m_Id));
    return true;
}

// Binds all of the range or none of it: each offset is checked before the first slot changes. A
// null entry clears its slot. An empty range or missing arrays are ignored without an error.
void CommandEncoder::SetBuffers(BindingStage stage, const std::shared_ptr<Buffer>* buffers, const uint64_t* offsets, uint32_t first,
                                uint32_t count)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (count == 0 || buffers == nullptr || offsets == nullptr || !Owners(buffer, device))
        return;
    // Compute encoders take only the compute stage and render encoders only the others; an encoder
    // of another kind takes no buffers here.
    const bool stageFits = m_Kind == Kind::Compute ? stage == kBindingStageCompute : m_Kind == Kind::Render && stage != kBindingStageCompute;
    // The stage test protects the name and slot tables indexed below. Comparing `count` with the
    // slots left after `first` avoids the sum first + count, which could wrap around; it relies on
    // `first` having been checked just before.
    if (m_Ended || !stageFits || stage > kBindingStageFragment || first >= kBufferSlotCount || count > kBufferSlotCount - first)
    {
        device->ReportValidationError("buffer binding " + std::to_string(first) + "+" + std::to_string(count) + " on E" +
                                      std::to_string(m_Id) + " that cannot take it");
        return;
    }
    std::string line = std::string(kStageNames[stage]) + " buffer" + (count > 1 ? "s " : " ") + std::to_string(first);
    if (count > 1)
        line += ".." + std::to_string(first + count - 1);
    for (uint32_t i = 0; i < count; ++i)
    {
        // An offset equal to the length is accepted. The offset of a null entry is not looked at.
        if (buffers[i] && offsets[i] > buffers[i]->Length())
        {
            device->ReportValidationError("buffer offset " + std::to_string(offsets[i]) + " past the end of B" +
                                          std::to_string(buffers[i]->Id()) + " on E" + std::to_string(m_Id));
            return;
        }
    }
    // Builds the log line while binding. Slots 2 and 3 of the vertex stage, given B7 at offset 0
    // and null, read "vertex buffers 2..3 B7+0,nil" before the encoder's number is added.
    for (uint32_t i = 0; i < count; ++i)
    {
        line += i == 0 ? " " : ",";
        line += buffers[i] ? "B" + std::to_string(buffers[i]->Id()) + "+" + std::to_string(offsets[i]) : std::string("nil");
        m_Buffers[stage][first + i] = buffers[i];
        m_Offsets[stage][first + i] = offsets[i];
        buffer->RetainUntilCompleted(buffers[i]);
    }
    device->Record(line + " on E" + std::to_string(m_Id));
}

// Moves the offset of a slot that already holds a buffer and leaves the buffer itself alone. An
// empty slot is an error, since there is no length to check the offset against.
void CommandEncoder::SetBufferOffset(BindingStage stage, uint64_t offset, uint32_t index)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (!Owners(buffer, device))
        return;
    // The order matters: stage and index must be in range before the slot is read, and the slot
    // must be filled before its length is.
    if (m_Ended || stage > kBindingStageFragment || index >= kBufferSlotCount || !m_Buffers[stage][index] ||
        offset > m_Buffers[stage][index]->Length())
    {
        device->ReportValidationError("buffer offset " + std::to_string(offset) + " at " + std::to_string(index) + " on E" +
                                      std::to_string(m_Id) + " without a buffer it fits");
        return;
    }
    m_Offsets[stage][index] = offset;
    device->Record(std::string(kStageNames[stage]) + " buffer-offset " + std::to_string(index) + " +" + std::to_string(offset) +
                   " on E" + std::to_string(m_Id));
}

// A null pipeline is ignored without an error and the earlier one stays in force. The null test
// has to come first because the log line reads the pipeline's number.
void CommandEncoder::SetRenderPipelineState(const std::shared_ptr<RenderPipelineState>& pipeline)
{
    if (!pipeline || !RecordRender("pipeline P" + std::to_string(pipeline->Id())))
        return;
    m_Pipeline = pipeline;
    // The encoder refers to its command buffer weakly, so it must be locked, and may be gone,
    // before anything is retained on it.
    if (std::shared_ptr<CommandBuffer> buffer = m_Buffer.lock())
        buffer->RetainUntilCompleted(pipeline);
}

// This and the setters like it are logged with the enum's number and not stored, so no draw check
// depends on them.
void CommandEncoder::SetCullMode(CullMode mode) { RecordRender("cull " + std::to_string(mode)); }
void CommandEncoder::SetFrontFacingWinding(Winding winding) { RecordRender("winding " + std::to_string(winding)); }
void CommandEncoder::SetDepthBias(float bias, float slopeScale, float clamp)
{
    RecordRender("depth-bias " + Number(bias) + " " + Number(slopeScale) + " " + Number(clamp));
}
void CommandEncoder::SetDepthClipMode(DepthClipMode mode) { RecordRender("depth-clip " + std::to_string(mode)); }
void CommandEncoder::SetTriangleFillMode(TriangleFillMode mode) { RecordRender("fill " + std::to_string(mode)); }

void CommandEncoder::SetDepthStencilState(const std::shared_ptr<DepthStencilState>& state)
{
    // The null test comes after the recording on purpose: a nil state is a valid command that must
    // appear in the log, but it leaves nothing to retain.
    if (!RecordRender("depth-stencil " + (state ? "D" + std::to_string(state->Id()) : std::string("nil"))) || !state)
        return;
    if (std::shared_ptr<CommandBuffer> buffer = m_Buffer.lock())
        buffer->RetainUntilCompleted(state);
}

void CommandEncoder::SetStencilReferenceValue(uint32_t value) { RecordRender("stencil-ref " + std::to_string(value)); }

void CommandEncoder::SetViewport(const Viewport& v)
{
    RecordRender("viewport " + Number(v.originX) + " " + Number(v.originY) + " " + Number(v.width) + " " + Number(v.height) + " " +
                 Number(v.znear) + " " + Number(v.zfar));
}

void CommandEncoder::SetScissorRect(const ScissorRect& r)
{
    RecordRender("scissor " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
                 std::to_string(r.height));
}

// Returns the first mismatch found between pipeline, pass and bound buffers, or an empty string
// when the draw may go ahead. Callers run it only on an open render encoder.
std::string CommandEncoder::CheckDraw() const
{
    if (!m_Pipeline)
        return "draw without a render pipeline";
    const RenderPipelineDescriptor& d = m_Pipeline->Descriptor();
    // Empty slots are compared too. A pipeline that declares a colour format where the pass has no
    // texture is refused, and so is a pass texture the pipeline does not declare.
    for (int i = 0; i < RenderPassDescriptor::kColorAttachmentCount; ++i)
        if (FormatOf(m_Pass.colorAttachments[i].texture) != d.colorAttachments[i].pixelFormat)
            return "colour attachment " + std::to_string(i) + " has format " + std::to_string(FormatOf(m_Pass.colorAttachments[i].texture)) +
                   ", pipeline P" + std::to_string(m_Pipeline->Id()) + " " + std::to_string(d.colorAttachments[i].pixelFormat);
    if (FormatOf(m_Pass.depthAttachment.texture) != d.depthAttachmentPixelFormat)
        return "depth attachment has format " + std::to_string(FormatOf(m_Pass.depthAttachment.texture)) + ", pipeline P" +
               std::to_string(m_Pipeline->Id()) + " " + std::to_string(d.depthAttachmentPixelFormat);
    if (FormatOf(m_Pass.stencilAttachment.texture) != d.stencilAttachmentPixelFormat)
        return "stencil attachment has format " + std::to_string(FormatOf(m_Pass.stencilAttachment.texture)) + ", pipeline P" +
               std::to_string(m_Pipeline->Id()) + " " + std::to_string(d.stencilAttachmentPixelFormat);
    // The first colour texture decides the pass's sample count, and the depth texture does when
    // there is no colour. If neither exists the count stays 0 and the comparison is skipped. A
    // depth-only pass with 4 samples is refused by a pipeline built for 1.
    uint32_t samples = 0;
    for (const ColorAttachment& color : m_Pass.colorAttachments)
        if (color.texture && samples == 0)
            samples = color.texture->SampleCount();
    if (samples == 0 && m_Pass.depthAttachment.texture)
        samples = m_Pass.depthAttachment.texture->SampleCount();
    if (samples != 0 && samples != d.sampleCount)
        return "pass has " + std::to_string(samples) + " samples, pipeline P" + std::to_string(m_Pipeline->Id()) + " " +
               std::to_string(d.sampleCount);
    // Layout i describes the vertex buffer in slot i. A stride of 0 marks a layout that is not in
    // use and needs no buffer.
    for (uint32_t i = 0; i < d.vertexDescriptor.layouts.size(); ++i)
        if (d.vertexDescriptor.layouts[i].stride != 0 && !m_Buffers[kBindingStageVertex][i])
            return "vertex buffer layout " + std::to_string(i) + " has no buffer";
    return {};
}

// The only draw here that passes its vertex range on to GuardEncodedBytes; indexed and indirect
// draws pass the buffer range they read instead.
void CommandEncoder::DrawPrimitives(PrimitiveType type, uint32_t vertexStart, uint32_t vertexCount, uint32_t instanceCount)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (!Owners(buffer, device))
        return;
    const std::string line = std::string("draw ") + (type <= kPrimitiveTypeTriangleStrip ? kPrimitiveNames[type] : "?") + " start " +
                             std::to_string(vertexStart) + " count " + std::to_string(vertexCount) + " instances " +
                             std::to_string(instanceCount);
    if (const std::string problem = m_Kind == Kind::Render && !m_Ended ? CheckDraw() : "not an open render encoder"; !problem.empty())
    {
        device->ReportValidationError(line + " on E" + std::to_string(m_Id) + ": " + problem);
        return;
    }
    ++m_DrawCount;
    device->Record(line + " on E" + std::to_string(m_Id));
    GuardEncodedBytes(line, kBindingStageVertex, kBindingStageFragment, nullptr, 0, 0, vertexStart, vertexCount);
}

void CommandEncoder::DrawIndexedPrimitives(PrimitiveType type, uint32_t indexCount, IndexType indexType,
                                           const std::shared_ptr<Buffer>& indexBuffer, uint64_t indexBufferOffset, uint32_t instanceCount)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (!Owners(buffer, device))
        return;
    // Any index type other than 32-bit is treated as 16-bit.
    const uint64_t indexBytes = indexType == kIndexTypeUInt32 ? 4 : 2;
    const std::string line = std::string("draw-indexed ") + (type <= kPrimitiveTypeTriangleStrip ? kPrimitiveNames[type] : "?") +
                             " count " + std::to_string(indexCount) + " type " + std::to_string(indexBytes * 8) + " " +
                             (indexBuffer ? "B" + std::to_string(indexBuffer->Id()) : std::string("nil")) + "+" +
                             std::to_string(indexBufferOffset) + " instances " + std::to_string(instanceCount);
    std::string problem = m_Kind == Kind::Render && !m_Ended ? CheckDraw() : "not an open render encoder";
    if (problem.empty() && !indexBuffer)
        problem = "no index buffer";
    // The offset is compared with the length before it is subtracted, as the unsigned difference
    // would otherwise wrap. The byte count is computed in 64 bits, because 0x40000000 indices of 4
    // bytes would come to 0 in 32. With 100 bytes and offset 40, 30 indices of 16 bits just fit
    // and 31 do not.
    if (problem.empty() && (indexBufferOffset % indexBytes != 0 || indexBufferOffset > indexBuffer->Length() ||
                            uint64_t{indexCount} * indexBytes > indexBuffer->Length() - indexBufferOffset))
        problem = "indices outside B" + std::to_string(indexBuffer->Id()) + " of " + std::to_string(indexBuffer->Length()) + " bytes";
    if (!problem.empty())
    {
        device->ReportValidationError(line + " on E" + std::to_string(m_Id) + ": " + problem);
        return;
    }
    ++m_DrawCount;
    buffer->RetainUntilCompleted(indexBuffer);
    device->Record(line + " on E" + std::to_string(m_Id));
    GuardEncodedBytes(line, kBindingStageVertex, kBindingStageFragment, indexBuffer, indexBufferOffset, uint64_t{indexCount} * indexBytes);
}

// Shared end of both indirect draws. It checks that the whole argument block lies inside the
// buffer at a multiple of 4, but does not read the arguments, so the log shows where they are and
// not their values.
void CommandEncoder::RecordIndirect(const std::string& line, const std::shared_ptr<Buffer>& indirect, uint64_t offset, uint64_t argumentBytes)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (!Owners(buffer, device))
        return;
    std::string problem = m_Kind == Kind::Render && !m_Ended ? CheckDraw() : "not an open render encoder";
    if (problem.empty() && (!indirect || offset % 4 != 0 || offset > indirect->Length() || argumentBytes > indirect->Length() - offset))
        problem = "indirect arguments outside their buffer";
    if (!problem.empty())
    {
        device->ReportValidationError(line + " on E" + std::to_string(m_Id) + ": " + problem);
        return;
    }
    ++m_DrawCount;
    buffer->RetainUntilCompleted(indirect);
    device->Record(line + " on E" + std::to_string(m_Id));
    GuardEncodedBytes(line, kBindingStageVertex, kBindingStageFragment, indirect, offset, argumentBytes);
}

// The 16 bytes are Metal's four 32-bit arguments for a plain indirect draw.
void CommandEncoder::DrawPrimitivesIndirect(PrimitiveType type, const std::shared_ptr<Buffer>& indirect, uint64_t offset)
{
    RecordIndirect(std::string("draw-indirect ") + (type <= kPrimitiveTypeTriangleStrip ? kPrimitiveNames[type] : "?") + " " +
                       (indirect ? "B" + std::to_string(indirect->Id()) : std::string("nil")) + "+" + std::to_string(offset),
                   indirect, offset, 16);
}

// Metal's indexed arguments hold one 32-bit value more than the plain ones, hence 20 bytes.
void CommandEncoder::DrawIndexedPrimitivesIndirect(PrimitiveType type, IndexType indexType, const std::shared_ptr<Buffer>& indexBuffer,
                                                   uint64_t indexBufferOffset, const std::shared_ptr<Buffer>& indirect, uint64_t offset)
{
    if (!indexBuffer)
    {
        // The null argument buffer makes RecordIndirect refuse the draw in any case, so it is
        // reported there and never counted.
        RecordIndirect("draw-indexed-indirect without an index buffer", nullptr, 0, 0);
        return;
    }
    RecordIndirect(std::string("draw-indexed-indirect ") + (type <= kPrimitiveTypeTriangleStrip ? kPrimitiveNames[type] : "?") + " type " +
                       std::to_string(indexType == kIndexTypeUInt32 ? 32 : 16) + " B" + std::to_string(indexBuffer->Id()) + "+" +
                       std::to_string(indexBufferOffset) + " " + (indirect ? "B" + std::to_string(indirect->Id()) : std::string("nil")) +
                       "+" + std::to_string(offset),
                   indirect, offset, 20);
}
}
