#include "Runtime/Serialize/Transfer/StoredChildIndex.h"

namespace
{
// Names are short and share prefixes ("m_"): a shift-and-add hash mixes each byte in one cheap
// step; the table is sized to stay at most half full.
uint32_t HashName(const char* name)
{
    uint32_t hash = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != 0; ++c)
        hash = (hash << 5) + hash + *c;
    return hash ^ (hash >> 7);
}
}

void StoredChildIndex::Build(const TypeTree& tree, uint32_t parent, size_t firstPosition)
{
    m_Children.clear();
    m_Names.clear();
    // The children are the nodes one level down, up to the end of the parent's subtree.
    const int childLevel = tree.m_Nodes[parent].m_Level + 1;
    for (size_t i = size_t(parent) + 1; i < tree.m_Nodes.size() && tree.m_Nodes[i].m_Level >= childLevel; ++i)
    {
        if (tree.m_Nodes[i].m_Level != childLevel)
            continue;
        m_Children.push_back(static_cast<uint32_t>(i));
        m_Names.push_back(tree.GetFieldName(tree.m_Nodes[i]));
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
            if (TypeTreeNamesEqual(m_Names[m_Slots[slot] - 1], name))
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
        if (TypeTreeNamesEqual(m_Names[m_Slots[slot] - 1], name))
            return m_Slots[slot] - 1;
    return kNone;
}
