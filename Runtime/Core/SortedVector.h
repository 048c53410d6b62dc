#pragma once
// Sets and maps kept as a standard vector sorted by key, searched by binary search.
#include <algorithm>
#include <cstdint>
#include <utility>

// Inserts value unless it is already there; returns its position and whether it was inserted.
template<class TVector>
std::pair<typename TVector::iterator, bool> SortedVectorSetInsert(TVector& set, int32_t value)
{
    auto it = std::lower_bound(set.begin(), set.end(), value);
    if (it != set.end() && *it == value)
        return {it, false};
    return {set.insert(it, value), true};
}

// Entries are {key, value} pairs sorted by key; returns the entry of key, or end().
template<class TVector>
typename TVector::iterator SortedVectorMapFind(TVector& map, int32_t key)
{
    auto it = std::lower_bound(map.begin(), map.end(), key, [](const auto& entry, int32_t k) { return entry.first < k; });
    return (it != map.end() && it->first == key) ? it : map.end();
}
