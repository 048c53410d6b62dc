/*
 * Looks up clone IDs by binary search over the pair list, so SortBySource must run after the last
 * Add and before either lookup.
 */
#include "Runtime/Cloning/CloneRemapTable.h"

#include <algorithm>

namespace
{
const ClonePair* LowerBound(const CloneRemapList& list, int32_t source)
{
    return std::lower_bound(list.begin(), list.end(), source, [](const ClonePair& pair, int32_t id) { return pair.source < id; });
}
}

CloneRemapList::CloneRemapList()
    : dynamic_array<ClonePair>(kMemTempAlloc)
{
    reserve(64);
}

void CloneRemapList::SortBySource()
{
    std::sort(begin(), end(), [](const ClonePair& a, const ClonePair& b) { return a.source < b.source; });
}

int32_t CloneRemapList::FindClone(int32_t source) const
{
    const ClonePair* found = LowerBound(*this, source);
    // LowerBound stops at the first source not below the one asked for, so equality must be
    // checked: with sources 10 and 30, asking for 20 lands on 30 and gives 0.
    return found != end() && found->source == source ? found->clone : 0;
}

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t instanceID, uint32_t)
{
    const ClonePair* found = LowerBound(m_List, instanceID);
    return found != m_List.end() && found->source == instanceID ? found->clone : instanceID;
}
