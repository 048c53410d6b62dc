#pragma once
// A byte range of a resource file that an asset's data is read from: the path, the first byte and
// the length (stored as "m_Source", then "m_Offset" and "m_Size", 64-bit each). Empty when the data did not come from a resource file.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

struct StreamedResource
{
    core::string m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    static const char* GetTypeString() { return "StreamedResource"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(m_Source, "m_Source");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Size, "m_Size");
    }

    bool operator==(const StreamedResource& other) const
    {
        return m_Offset == other.m_Offset && m_Size == other.m_Size && m_Source == other.m_Source;
    }
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }
};
