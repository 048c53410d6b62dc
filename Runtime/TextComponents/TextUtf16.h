#pragma once
// An engine string's bytes as UTF-16 in a temporary buffer, for the layout.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/UnicodeConversion.h"

namespace TextRenderingPrivate
{
class Utf16Text
{
public:
    Utf16Text(const char* utf8, size_t bytes) : m_Units(kMemTempAlloc)
    {
        m_Units.resize_uninitialized(bytes);
        m_Units.resize_uninitialized(bytes == 0 ? 0 : ConvertUTF8toUTF16(utf8, bytes, m_Units.data()));
    }
    const uint16_t* Data() const { return m_Units.data(); }
    int Length() const { return int(m_Units.size()); }

private:
    dynamic_array<uint16_t> m_Units;
};
}
