#pragma once
// Text as UTF-16 code units, for code that measures and draws text or receives it from managed
// code: either an owned converted copy or a view of characters that live elsewhere. The units are
// not NUL-terminated.
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"

class UTF16String
{
public:
    explicit UTF16String(MemLabelId label = kMemUTF16String);
    // The empty text gives no buffer.
    UTF16String(const char* utf8, MemLabelId label);
    UTF16String(const UTF16String& other, MemLabelId label);
    UTF16String(const UTF16String& other);
    ~UTF16String();

    // Copies the units; keeps this object's label.
    UTF16String& operator=(const UTF16String& other);
    // Converts byteCount bytes of UTF-8 into an owned buffer.
    void Assign(const char* utf8, size_t byteCount);
    // Views length units that live elsewhere (a managed string's characters), copying nothing;
    // null or an empty text gives the empty text.
    void AssignView(const uint16_t* units, int32_t length);

    const uint16_t* GetData() const { return m_Data; }
    int32_t GetLength() const { return m_Length; }
    bool OwnsData() const { return m_Owns; }
    MemLabelId GetMemoryLabel() const { return m_Label; }

private:
    void Clear();
    void CopyUnits(const uint16_t* units, int32_t length);

    uint16_t* m_Data;
    int32_t m_Length;
    bool m_Owns;
    MemLabelId m_Label;
};

// True when every unit is below 128.
bool IsAsciiText(const uint16_t* units, size_t count);
