#include "Runtime/GfxDevice/opengles/BufferGLES.h"

#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"

namespace
{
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
    if (slot != nullptr && (slot->GetCapacity() < size || slot->IsInFlight()))
    {
        pool.Release(slot);
        slot = nullptr;
    }
    if (slot == nullptr)
        slot = pool.Acquire(size, usage, IsComputeKind());
    if (usage == kDataBufferVertexStreamOut)
        slot->EnsureStorage(size);
    return slot;
}

void BufferGLES::Initialize(const void* data)
{
    const uint64_t size = GetDesc().size;
    GetDataBuffer(m_DataBuffer, size, m_Usage);
    if ((GetDesc().target & 0xFFu) >= kGfxBufferTargetWithCounterMin)
        GetDataBuffer(m_CounterBuffer, 4, kDataBufferCompute);
    if (data != nullptr)
        GetDataBuffer(m_DataBuffer, size, m_Usage)->Upload(0, size, data);
}
