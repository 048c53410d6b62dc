// The commands of compute encoders: the pipeline and the dispatches, checked and recorded.
#include <string>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/ComputePipeline.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Encoders.h"

namespace host::metal
{
namespace
{
constexpr uint64_t kLoggedBytes = 16;

// Up to 16 bytes from `offset`, two hex digits each, a space after every fourth.
std::string HexBytes(const uint8_t* bytes, uint64_t offset, uint64_t length)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // Both bounds matter: from offset 60 of a 64-byte buffer the loop stops after four bytes, and
    // an offset at or past the length gives an empty string.
    for (uint64_t i = 0; i < kLoggedBytes && offset + i < length; ++i)
    {
        // Testing i against 0 keeps a space off the front, so the bytes 01 02 03 04 05 come out as
        // "01020304 05".
        if (i != 0 && i % 4 == 0)
            text += ' ';
        text += kDigits[bytes[offset + i] >> 4];
        text += kDigits[bytes[offset + i] & 15];
    }
    return text;
}

std::string Grid(const GridSize& size)
{
    return std::to_string(size.x) + "x" + std::to_string(size.y) + "x" + std::to_string(size.z);
}
}

void CommandEncoder::SetComputePipelineState(const std::shared_ptr<ComputePipelineState>& pipeline)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    // A null pipeline returns here without a validation error, and the pipeline set earlier stays
    // in place.
    if (!pipeline || !Owners(buffer, device))
        return;
    const std::string line = "compute-pipeline C" + std::to_string(pipeline->Id()) + " on E" + std::to_string(m_Id);
    if (m_Kind != Kind::Compute || m_Ended)
    {
        device->ReportValidationError(line + ", which is not an open compute encoder");
        return;
    }
    // The encoder keeps the pipeline for the check in RecordDispatch. The command buffer is given
    // a reference as well, because it may run after the caller has dropped its own.
    m_ComputePipeline = pipeline;
    buffer->RetainUntilCompleted(pipeline);
    device->Record(line);
}

// Both kinds of dispatch end here. The start of `line` is more than log text: with a null
// `indirect`, the prefix "dispatch-indirect" is what tells a missing argument buffer from a direct
// dispatch, so a caller must keep that wording. `threads` is the size of one threadgroup; the
// number of groups arrives only as text.
void CommandEncoder::RecordDispatch(const std::string& line, const GridSize& threads, const std::shared_ptr<Buffer>& indirect, uint64_t offset)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (!Owners(buffer, device))
        return;
    // The first test that fails names the problem. Indirect arguments take 12 bytes, three 32-bit
    // group counts, at an offset divisible by 4. The offset is compared with the length before the
    // unsigned subtraction, which could otherwise wrap. In a 64-byte buffer offset 52 passes,
    // while 56 leaves 8 bytes and is refused.
    std::string problem;
    if (m_Kind != Kind::Compute || m_Ended)
        problem = "not an open compute encoder";
    else if (!m_ComputePipeline)
        problem = "dispatch without a compute pipeline";
    else if (threads.x == 0 || threads.y == 0 || threads.z == 0)
        problem = "a threadgroup without threads";
    else if (indirect == nullptr && line.rfind("dispatch-indirect", 0) == 0)
        problem = "no indirect buffer";
    else if (indirect != nullptr && (offset % 4 != 0 || offset > indirect->Length() || indirect->Length() - offset < 12))
        problem = "indirect arguments outside their buffer";
    // A refused dispatch is neither counted nor recorded, and it retains nothing.
    if (!problem.empty())
    {
        device->ReportValidationError(line + " on E" + std::to_string(m_Id) + ": " + problem);
        return;
    }
    ++m_DispatchCount;
    if (indirect)
        buffer->RetainUntilCompleted(indirect);
    device->Record(line + " on E" + std::to_string(m_Id));
    // What the kernel starts from: the first bytes of each buffer it has bound, as the CPU left them.
    for (uint32_t slot = 0; slot < kBufferSlotCount; ++slot)
        if (const std::shared_ptr<Buffer>& bound = m_Buffers[kBindingStageCompute][slot]; bound && bound->Contents() != nullptr)
            device->Record("compute bytes " + std::to_string(slot) + " B" + std::to_string(bound->Id()) + "+" +
                           std::to_string(m_Offsets[kBindingStageCompute][slot]) + " " +
                           HexBytes(static_cast<const uint8_t*>(bound->Contents()), m_Offsets[kBindingStageCompute][slot], bound->Length()) +
                           " on E" + std::to_string(m_Id));
    // The range to guard is 12 bytes for an indirect dispatch and 0 for a direct one.
    GuardEncodedBytes(line, kBindingStageCompute, kBindingStageCompute, indirect, offset, indirect ? 12 : 0);
}

void CommandEncoder::DispatchThreadgroups(const GridSize& groups, const GridSize& threadsPerGroup)
{
    RecordDispatch("dispatch " + Grid(groups) + " threads " + Grid(threadsPerGroup), threadsPerGroup, nullptr, 0);
}

void CommandEncoder::DispatchThreadgroupsIndirect(const std::shared_ptr<Buffer>& indirect, uint64_t offset, const GridSize& threadsPerGroup)
{
    // A missing buffer is written as "nil" rather than dereferenced, so that RecordDispatch can
    // refuse it with a readable line.
    RecordDispatch("dispatch-indirect " + (indirect ? "B" + std::to_string(indirect->Id()) : std::string("nil")) + "+" + std::to_string(offset) +
                       " threads " + Grid(threadsPerGroup),
                   threadsPerGroup, indirect, offset);
}
}
