/*
 * Keeps an array of GUIDs sorted and free of duplicates by finding each position with a binary
 * search, which works only while every change preserves the order.
 */
#include "Runtime/GI/Enlighten/SortedGuidVector.h"

#include <algorithm>

size_t SortedGuidVector::LowerBound(const SystemGuid& guid) const
{
    return size_t(std::lower_bound(m_Guids.begin(), m_Guids.end(), guid, Geo::GeoGuidLess) - m_Guids.begin());
}

bool SortedGuidVector::Contains(const SystemGuid& guid) const
{
    const size_t at = LowerBound(guid);
    return at < m_Guids.size() && m_Guids[at] == guid;
}

bool SortedGuidVector::Insert(const SystemGuid& guid)
{
    const size_t at = LowerBound(guid);
    if (at < m_Guids.size() && m_Guids[at] == guid)
        return false;
    if (!m_Guids.push_back(guid))
        return false;
    // The new GUID was appended at the end; rotating moves it to its place and shifts the larger
    // ones up by one.
    std::rotate(m_Guids.begin() + at, m_Guids.end() - 1, m_Guids.end());
    return true;
}

bool SortedGuidVector::Erase(const SystemGuid& guid)
{
    const size_t at = LowerBound(guid);
    if (at >= m_Guids.size() || !(m_Guids[at] == guid))
        return false;
    std::copy(m_Guids.begin() + at + 1, m_Guids.end(), m_Guids.begin() + at);
    m_Guids.pop_back();
    return true;
}
