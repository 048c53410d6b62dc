#pragma once
// A byte range of a resource file that an asset's data is read from: the path, the first byte and
// the length. Empty when the data did not come from a resource file.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

struct StreamedResource
{
    core::string m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    bool operator==(const StreamedResource& other) const
    {
        return m_Offset == other.m_Offset && m_Size == other.m_Size && m_Source == other.m_Source;
    }
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }
};
