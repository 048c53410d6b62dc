/*
 * Hands out ids from one slot array in which the free slots form a linked list through their low
 * 24 bits.
 */
#include "Runtime/Core/RecycledIdAllocator.h"

#include "Runtime/Logging/LogAssert.h"

RecycledIdAllocator::RecycledIdAllocator(MemLabelId label)
    : m_Slots(label)
{
    Reset();
}

void RecycledIdAllocator::Reset()
{
    m_Slots.clear_dealloc();
    // Slot 0 is a placeholder, which lets a free head of 0 mean an empty list.
    m_Slots.push_back(0);
    m_FreeHead = 0;
}

uint32_t RecycledIdAllocator::Allocate()
{
    uint32_t index = m_FreeHead;
    if (index != 0)
    {
        m_FreeHead = m_Slots[index] & kIdMask;
    }
    else
    {
        if (m_Slots.size() > kIdMask)
        {
            ErrorString("RecycledIdAllocator: every 24-bit id is in use");
            return 0;
        }
        index = static_cast<uint32_t>(m_Slots.size());
        m_Slots.push_back(0);
    }
    // The first id is 0x01000001, and after a release slot 1 gives 0x02000001. The generation
    // wraps from 255 to 0, so a stale copy matches again after 256 reuses.
    const uint32_t generation = ((m_Slots[index] >> kGenerationShift) + 1) & 0xFF;
    m_Slots[index] = (generation << kGenerationShift) | index;
    return m_Slots[index];
}

void RecycledIdAllocator::Release(uint32_t id)
{
    const uint32_t index = id & kIdMask;
    if (index == 0 || index >= m_Slots.size())
        return;
    uint32_t& slot = m_Slots[index];
    // A free slot holds the next free index, never its own, which exposes a second release.
    if ((slot & kIdMask) != index)
    {
        ErrorString("RecycledIdAllocator: an id released twice is ignored");
        return;
    }
    // The generation stays in the slot so that the next Allocate can count on from it.
    slot = (slot & ~kIdMask) | m_FreeHead;
    m_FreeHead = index;
}
