/*
 * Implements buffers with their own CPU storage and heaps that only keep a byte budget.
 * Heap::NewBuffer reserves the rounded size under the heap's mutex before building the buffer,
 * which holds its heap alive by shared pointer. That size returns once through GiveBack, from
 * MakeAliasable or, failing that, from the destructor.
 */
#include "Host/Metal/Buffer.h"

#include "Host/Metal/Device.h"

namespace host::metal
{
SizeAndAlign HeapSizeAndAlign(size_t length)
{
    // Rounds up to a multiple of kAlignment: 300 becomes 555 / 256 * 256 = 512, while 256 stays
    // 256.
    const size_t aligned = (length + Heap::kAlignment - 1) / Heap::kAlignment * Heap::kAlignment;
    return {aligned, Heap::kAlignment};
}

Buffer::Buffer(uint32_t id, size_t length, uint32_t options, std::shared_ptr<Heap> heap)
    : m_Id(id), m_Length(length), m_Options(options), m_Heap(std::move(heap))
{
    // Rounds up to whole 64-byte blocks, so 100 bytes take two; length 0 takes none and Contents
    // then returns null.
    m_Memory.blocks.resize((length + sizeof(Block) - 1) / sizeof(Block));
}

Buffer::~Buffer()
{
    // An aliasable buffer has already returned its space.
    if (m_Heap && !IsAliasable())
        m_Heap->GiveBack(HeapSizeAndAlign(m_Length).size);
}

std::string Buffer::Label() const
{
    std::lock_guard lock(m_Mutex);
    return m_Label;
}

void Buffer::SetLabel(std::string label)
{
    std::lock_guard lock(m_Mutex);
    m_Label = std::move(label);
}

void Buffer::MakeAliasable()
{
    // The exchange lets just the first call past, so repeated or concurrent calls can't return the
    // space twice.
    if (!m_Heap || m_Aliasable.exchange(true, std::memory_order_acq_rel))
        return;
    m_Heap->GiveBack(HeapSizeAndAlign(m_Length).size);
}

Heap::Heap(std::weak_ptr<Device> device, uint32_t id, const HeapDescriptor& descriptor)
    : m_Device(std::move(device)), m_Id(id), m_Descriptor(descriptor)
{
}

size_t Heap::UsedSize() const
{
    std::lock_guard lock(m_Mutex);
    return m_Used;
}

uint32_t Heap::SetPurgeableState(uint32_t state)
{
    if (state == kPurgeableStateKeepCurrent)
        return m_PurgeableState.load();
    return m_PurgeableState.exchange(state);
}

std::string Heap::Label() const
{
    std::lock_guard lock(m_Mutex);
    return m_Label;
}

void Heap::SetLabel(std::string label)
{
    std::lock_guard lock(m_Mutex);
    m_Label = std::move(label);
}

std::shared_ptr<Buffer> Heap::NewBuffer(size_t length, uint32_t options)
{
    std::shared_ptr<Device> device = m_Device.lock();
    if (!device || length == 0)
        return nullptr;
    const size_t reserved = HeapSizeAndAlign(length).size;
    {
        std::lock_guard lock(m_Mutex);
        // m_Used never exceeds the heap size, so this subtraction can't wrap, whereas m_Used +
        // reserved could.
        if (reserved > m_Descriptor.size - m_Used)
        {
            device->Record("heap buffer nil on H" + std::to_string(m_Id) + " length " + std::to_string(length));
            return nullptr;
        }
        m_Used += reserved;
    }
    auto buffer = std::make_shared<Buffer>(device->NextObjectId(), length, options, shared_from_this());
    device->Record("buffer B" + std::to_string(buffer->Id()) + " length " + std::to_string(length) + " options " +
                   std::to_string(options) + " on H" + std::to_string(m_Id));
    return buffer;
}

void Heap::GiveBack(size_t length)
{
    std::lock_guard lock(m_Mutex);
    m_Used = length > m_Used ? 0 : m_Used - length;
}
}
