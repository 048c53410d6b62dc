#pragma once
// Kit identifiers kept in key order without duplicates (the albedo queues).
#include <cstddef>

#include "Kits/GIKit/GeoGuid.h"
#include "Runtime/Core/DynamicArray.h"

using SystemGuid = Geo::GeoGuid;

class SortedGuidVector
{
public:
    // False when the GUID is already there (or the array cannot grow).
    bool Insert(const SystemGuid& guid);
    // False when the GUID is not there.
    bool Erase(const SystemGuid& guid);
    bool Contains(const SystemGuid& guid) const;
    void Clear() { m_Guids.clear_dealloc(); }

    const dynamic_array<SystemGuid, 16>& Guids() const { return m_Guids; }
    size_t size() const { return m_Guids.size(); }

private:
    size_t LowerBound(const SystemGuid& guid) const;

    dynamic_array<SystemGuid, 16> m_Guids{kMemGI};
};
