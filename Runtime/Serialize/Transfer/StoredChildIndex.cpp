#include "Runtime/Serialize/Transfer/StoredChildIndex.h"

#include <cstring>

namespace
{
uint32_t HashName(const char* name)
{
    uint32_t hash = 2166136261u;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != 0; ++c)
        hash = (hash ^ *c) * 16777619u;
    return hash;
}
}

void StoredChildIndex::Build(TypeTreeIterator parent, size_t firstPosition)
{
    m_Children.clear();
    m_Names.clear();
    for (TypeTreeIterator child = parent.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        m_Children.push_back(child);
        m_Names.push_back(child.Name());
    }
    positions.clear();
    positions.push_back(firstPosition);

    size_t slotCount = 16;
    while (slotCount < m_Children.size() * 2)
        slotCount *= 2;
    m_Slots.assign(slotCount, 0);
    m_NextSameName.assign(m_Children.size(), kNone);
    // Last to first, so each name's slot ends on its first child and the chain runs forward.
    for (size_t i = m_Children.size(); i-- > 0;)
    {
        const char* name = m_Names[i];
        for (size_t slot = HashName(name) & (slotCount - 1);; slot = (slot + 1) & (slotCount - 1))
        {
            if (m_Slots[slot] == 0)
            {
                m_Slots[slot] = static_cast<uint32_t>(i) + 1;
                break;
            }
            if (std::strcmp(m_Names[m_Slots[slot] - 1], name) == 0)
            {
                m_NextSameName[i] = m_Slots[slot] - 1;
                m_Slots[slot] = static_cast<uint32_t>(i) + 1;
                break;
            }
        }
    }
}

uint32_t StoredChildIndex::FindFirst(const char* name) const
{
    if (m_Slots.empty())
        return kNone;
    const size_t mask = m_Slots.size() - 1;
    for (size_t slot = HashName(name) & mask; m_Slots[slot] != 0; slot = (slot + 1) & mask)
        if (std::strcmp(m_Names[m_Slots[slot] - 1], name) == 0)
            return m_Slots[slot] - 1;
    return kNone;
}
