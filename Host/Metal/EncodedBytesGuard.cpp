// The strict "CPU write after encode" check: what a draw or dispatch reads is fingerprinted when it
// is encoded and again when its command buffer runs on the GPU timeline.
#include <algorithm>
#include <string>
#include <vector>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Encoders.h"
#include "Host/Metal/RenderPipeline.h"

namespace host::metal
{
namespace
{
constexpr uint64_t kBoundBytesChecked = 64;

// 64-bit FNV-1a: each byte is xored in before the multiply, so both its value and its position
// affect the result. A length of zero returns the starting constant.
uint64_t Fingerprint(const uint8_t* bytes, uint64_t length)
{
    uint64_t hash = 14695981039346656037ull;
    for (uint64_t i = 0; i < length; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

struct GuardedRange
{
    // Shared ownership keeps the buffer's memory there until the queued check has run, even if the
    // caller drops the buffer right after encoding.
    std::shared_ptr<Buffer> buffer;
    uint64_t offset;
    uint64_t length;
    uint64_t fingerprint;
};
}

void CommandEncoder::GuardEncodedBytes(const std::string& command, BindingStage firstStage, BindingStage lastStage,
                                       const std::shared_ptr<Buffer>& extra, uint64_t extraOffset, uint64_t extraLength, uint32_t vertexStart,
                                       uint32_t vertexCount)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (!Owners(buffer, device) || !device->ChecksCpuWritesAfterEncode())
        return;
    std::vector<GuardedRange> ranges;
    auto guard = [&ranges](const std::shared_ptr<Buffer>& b, uint64_t offset, uint64_t length) {
        // An offset at or past the end has to leave here, because the unsigned subtraction below
        // would wrap. A range that starts inside is cut at the end: offset 80 and length 64 in a
        // 100-byte buffer hash 20 bytes.
        if (!b || b->Contents() == nullptr || offset >= b->Length())
            return;
        length = std::min(length, b->Length() - offset);
        ranges.push_back({b, offset, length, Fingerprint(static_cast<const uint8_t*>(b->Contents()) + offset, length)});
    };
    // Bound buffers hold at least their first 64 bytes for the command (constant buffers are laid
    // out 64 bytes apart); a vertex stream may be shorter, so only the vertices drawn count.
    const VertexDescriptor* vertices = m_Pipeline && m_Kind == Kind::Render ? &m_Pipeline->Descriptor().vertexDescriptor : nullptr;
    for (uint32_t stage = firstStage; stage <= lastStage; ++stage)
        for (uint32_t slot = 0; slot < kBufferSlotCount; ++slot)
        {
            const uint32_t stride = stage == kBindingStageVertex && vertices != nullptr ? vertices->layouts[slot].stride : 0;
            // A slot without a stride is hashed as a plain buffer. A per-vertex stream with stride
            // 16, vertexStart 3 and vertexCount 4 hashes 64 bytes, starting 48 past its bound
            // offset. With vertexCount 0, the default, or another step function the stream is
            // skipped.
            if (stride == 0)
                guard(m_Buffers[stage][slot], m_Offsets[stage][slot], kBoundBytesChecked);
            else if (vertexCount != 0 && vertices->layouts[slot].stepFunction == kVertexStepFunctionPerVertex)
                guard(m_Buffers[stage][slot], m_Offsets[stage][slot] + uint64_t{stride} * vertexStart, uint64_t{stride} * vertexCount);
        }
    guard(extra, extraOffset, extraLength);
    if (ranges.empty())
        return;
    std::weak_ptr<Device> owner = device;
    const std::string where = command + " on E" + std::to_string(m_Id);
    // The device is held weakly, so once it is gone nothing is hashed or reported. `where` already
    // carries the encoder's id, so the work does not need the encoder itself.
    buffer->AddWork([ranges = std::move(ranges), owner, where] {
        std::shared_ptr<Device> checked = owner.lock();
        for (const GuardedRange& range : ranges)
            if (checked && Fingerprint(static_cast<const uint8_t*>(range.buffer->Contents()) + range.offset, range.length) != range.fingerprint)
                checked->ReportValidationError("B" + std::to_string(range.buffer->Id()) + "+" + std::to_string(range.offset) +
                                               " changed on the CPU after " + where + " was encoded");
    });
}
}
