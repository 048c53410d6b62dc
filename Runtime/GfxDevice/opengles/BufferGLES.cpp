/*
 * Backs an engine buffer with pooled GL storage and carries CPU writes into it. The description
 * fixes the pool usage in the constructor, and Initialize takes the first GL buffer. A write is a
 * BeginWrite and EndWrite pair sharing the staging fields: Begin returns mapped GL memory or a
 * pointer into the CPU copy, and End flushes or uploads what was written. GetDataBuffer may
 * replace the GL buffer on the way, so its pointer must not be kept across writes.
 */
#include "Runtime/GfxDevice/opengles/BufferGLES.h"

#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Both tables are indexed by desc.usage, 0 to 4; at 3 an index buffer is dynamic while a vertex
// buffer is stream-out.
const uint32_t kIndexUsages[] = {kDataBufferIndexStatic, kDataBufferIndexDynamic, kDataBufferIndexStream,
    kDataBufferIndexDynamic, kDataBufferIndexDynamic};
const uint32_t kVertexUsages[] = {kDataBufferVertexStatic, kDataBufferVertexDynamic, kDataBufferVertexStream,
    kDataBufferVertexStreamOut, kDataBufferVertexDynamic};
}

uint32_t BufferGLES::ChooseUsage(const GfxBufferDesc& desc)
{
    // A compute kind keeps the compute usage even where compute is off: it is still a plain GL buffer.
    if ((desc.target & kGfxBufferTargetComputeMask) != 0)
        return kDataBufferCompute;
    const bool knownMode = desc.usage >= 0 && desc.usage <= 4;
    // Index wins over vertex when both bits are set. Usage 2 gives kDataBufferIndexStream, while 7
    // lies outside the table and gives kDataBufferIndexDynamic.
    if ((desc.target & kGfxBufferTargetIndex) != 0)
        return knownMode ? kIndexUsages[desc.usage] : kDataBufferIndexDynamic;
    if ((desc.target & kGfxBufferTargetVertex) != 0)
        return knownMode ? kVertexUsages[desc.usage] : kDataBufferVertexDynamic;
    return kDataBufferVertexStatic;
}

BufferGLES::BufferGLES(const GfxBufferDesc& desc)
    : GfxBuffer(desc)
    , m_Usage(ChooseUsage(desc))
{
}

BufferGLES::~BufferGLES()
{
    GlesBufferPool& pool = GlesBufferPool::Get();
    pool.Release(m_DataBuffer);
    pool.Release(m_CounterBuffer);
}

DataBufferGLES* BufferGLES::GetDataBuffer(DataBufferGLES*& slot, uint64_t size, uint32_t usage)
{
    GlesBufferPool& pool = GlesBufferPool::Get();
    // A buffer that is too small or still in flight is swapped, not waited for, and its contents
    // are not copied to the new one.
    if (slot != nullptr && (slot->GetCapacity() < size || slot->IsInFlight()))
    {
        pool.Release(slot);
        slot = nullptr;
    }
    if (slot == nullptr)
        slot = pool.Acquire(size, usage, IsComputeKind());
    // Other usages can wait for Upload or Map to create storage; this one gets it now.
    if (usage == kDataBufferVertexStreamOut)
        slot->EnsureStorage(size);
    return slot;
}

void BufferGLES::Initialize(const void* data)
{
    const uint64_t size = GetDesc().size;
    GetDataBuffer(m_DataBuffer, size, m_Usage);
    // Only the low byte of the target is compared; kinds from the minimum up get a separate 4-byte
    // counter buffer.
    if ((GetDesc().target & 0xFFu) >= kGfxBufferTargetWithCounterMin)
        GetDataBuffer(m_CounterBuffer, 4, kDataBufferCompute);
    if (data != nullptr)
        GetDataBuffer(m_DataBuffer, size, m_Usage)->Upload(0, size, data);
    if (IsComputeKind() && m_Compute == nullptr)
        m_Compute = std::make_unique<GlesComputeBufferRecord>();
}

void* BufferGLES::BeginWrite(uint64_t offset, uint64_t size)
{
    const uint64_t total = GetDesc().size;
    if (offset > total)
        size = 0;
    else if (size == 0)
        size = total - offset;
    // Subtracting keeps the test from wrapping: in a 1024-byte buffer, offset 256 with size 0 has
    // become 768 bytes and passes, while offset 256 with size 800 fails against 768.
    if (offset > total || size > total - offset)
    {
        ErrorString(FormatString("BufferGLES: write of %llu bytes at offset %llu is outside the %llu-byte buffer",
            static_cast<unsigned long long>(size), static_cast<unsigned long long>(offset),
            static_cast<unsigned long long>(total)).c_str());
        return nullptr;
    }
    const GlesApi* api = GetCurrentGlesApi();
    const GraphicsCaps& caps = api != nullptr ? api->Caps() : GetGraphicsCaps();
    if (caps.gles.hasMapBufferRange)
    {
        const GLbitfield unsynchronised = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        DataBufferGLES* data = nullptr;
        GLbitfield access = unsynchronised;
        switch (GetDesc().usage)
        {
            case kGfxBufferModeDynamic:
                data = GetDataBuffer(offset + size);
                data->EnsureStorage(offset + size);
                access |= GL_MAP_INVALIDATE_RANGE_BIT;
                break;
            case kGfxBufferModeSubUpdates:
                data = GetDataBuffer(total);
                break;
            case kGfxBufferModeCircular:
                data = GetDataBuffer(total);
                // A write at 0 starts on fresh storage, so the unsynchronised mapping cannot touch
                // data that earlier draws still read; later offsets add to the same storage.
                if (offset == 0)
                    data->Reallocate();
                break;
            default:
                return nullptr;
        }
        void* mapped = data->Map(offset, size, access);
        if (mapped == nullptr)
            return nullptr;
        stagingMapped = true;
        stagingOffset = offset;
        stagingLength = size;
        return mapped;
    }
    staging.resize(static_cast<size_t>(total));
    stagingMapped = false;
    stagingOffset = offset;
    stagingLength = size;
    return staging.data() + offset;
}

uint64_t BufferGLES::EndWrite(uint64_t bytesWritten)
{
    // Never past what Begin handed out.
    const uint64_t bytes = std::min(bytesWritten, stagingLength);
    if (stagingMapped)
    {
        if (m_DataBuffer != nullptr)
        {
            // Flush offsets count from the start of the mapped range, hence 0 and not
            // stagingOffset.
            m_DataBuffer->FlushMapped(0, bytes);
            m_DataBuffer->Unmap();
        }
        stagingMapped = false;
    }
    else if (stagingOffset + bytes <= staging.size())
    {
        if (m_DataBuffer == nullptr)
            GetDataBuffer(GetDesc().size);
        m_DataBuffer->EnsureStorage(stagingOffset + bytes);
        m_DataBuffer->Upload(stagingOffset, bytes, staging.data() + stagingOffset);
        // Swapping with an empty vector gives the memory back, which clear would keep.
        if (GetDesc().usage == kGfxBufferModeImmutable)
            std::vector<uint8_t>().swap(staging);
    }
    stagingLength = 0;
    return bytes;
}
