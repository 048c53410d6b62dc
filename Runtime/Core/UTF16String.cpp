/*
 * Holds text either in an owned buffer aligned to 16 bytes or as a borrowed pointer, and m_Owns
 * decides whether Clear frees it. Replacing the content clears the old state first, and copying a
 * view yields an owned buffer. A failed allocation leaves the object empty.
 */
#include "Runtime/Core/UTF16String.h"

#include <cstring>

#include "Runtime/Core/UtfConversion.h"
#include "Runtime/Memory/MemoryManager.h"

UTF16String::UTF16String(MemLabelId label)
    : m_Data(nullptr)
    , m_Length(0)
    , m_Owns(false)
    , m_Label(label)
{
}

UTF16String::UTF16String(const char* utf8, MemLabelId label)
    : UTF16String(label)
{
    if (utf8 != nullptr)
        Assign(utf8, std::strlen(utf8));
}

UTF16String::UTF16String(const UTF16String& other, MemLabelId label)
    : UTF16String(label)
{
    CopyUnits(other.m_Data, other.m_Length);
}

UTF16String::UTF16String(const UTF16String& other)
    : UTF16String(other, other.m_Label)
{
}

UTF16String::~UTF16String()
{
    Clear();
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    // Without this test, self-assignment would free the units it is about to copy.
    if (this != &other)
    {
        Clear();
        CopyUnits(other.m_Data, other.m_Length);
    }
    return *this;
}

void UTF16String::Assign(const char* utf8, size_t byteCount)
{
    // The old buffer goes first, so utf8 must not point into it.
    Clear();
    if (byteCount == 0 || byteCount > INT32_MAX)
        return;
    // A UTF-8 byte never gives more than one unit.
    uint16_t* buffer = static_cast<uint16_t*>(ORVAN_MALLOC_ALIGNED(m_Label, byteCount * sizeof(uint16_t), 16));
    if (buffer == nullptr)
        return;
    // Ownership is recorded before converting, so Clear frees the buffer even when the conversion
    // fails.
    m_Data = buffer;
    m_Owns = true;
    // Illegal UTF-8 leaves the buffer empty.
    if (!Utf8ToUtf16(utf8, static_cast<int32_t>(byteCount), buffer, &m_Length))
        m_Length = 0;
}

void UTF16String::AssignView(const uint16_t* units, int32_t length)
{
    Clear();
    if (units == nullptr || length <= 0)
        return;
    // The cast only lets views share the field with owned buffers. m_Owns stays false after Clear,
    // and the units must outlive this view.
    m_Data = const_cast<uint16_t*>(units);
    m_Length = length;
}

void UTF16String::Clear()
{
    if (m_Owns)
        ORVAN_FREE(m_Label, m_Data);
    m_Data = nullptr;
    m_Length = 0;
    m_Owns = false;
}

// Expects an object that holds nothing: m_Data is overwritten without being freed.
void UTF16String::CopyUnits(const uint16_t* units, int32_t length)
{
    if (units == nullptr || length <= 0)
        return;
    uint16_t* buffer = static_cast<uint16_t*>(ORVAN_MALLOC_ALIGNED(m_Label, static_cast<size_t>(length) * sizeof(uint16_t), 16));
    if (buffer == nullptr)
        return;
    std::memcpy(buffer, units, static_cast<size_t>(length) * sizeof(uint16_t));
    m_Data = buffer;
    m_Length = length;
    m_Owns = true;
}

bool IsAsciiText(const uint16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (units[i] >= 128)
            return false;
    }
    return true;
}
