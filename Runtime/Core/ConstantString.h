#pragma once
// Shared, immutable text for names many objects carry (object, type and field names). One pointer:
// into the common-string block (never counted or freed), or to a reference-counted heap copy.
// Copies and releases of one heap text may run on several threads; one ConstantString is not
// itself synchronised.
#include <cstddef>
#include <cstring>

#include "Runtime/Memory/MemLabel.h"

class ConstantString
{
public:
    // Empty text (the common empty string).
    ConstantString();
    ConstantString(const char* text, MemLabelId label);
    ConstantString(const ConstantString& other);
    ConstantString& operator=(const ConstantString& other);
    ~ConstantString() { ConstantStringDestroy(); }

    // Releases the current text, then shares the common string with the same text if there is
    // one, else makes a heap copy with count 1 under the label.
    void ConstantStringAssign(const char* text, MemLabelId label);
    void ConstantStringAssign(const char* text, size_t length, MemLabelId label);
    void ConstantStringCopy(const ConstantString& other);
    // Releases and points at the empty common string.
    void ConstantStringReset();
    // Releases and leaves no string.
    void ConstantStringDestroy();

    const char* c_str() const { return m_Text ? m_Text : ""; }
    const char* GetRaw() const { return m_Text; }
    size_t length() const { return std::strlen(c_str()); }
    bool empty() const { return c_str()[0] == '\0'; }
    bool IsCommon() const;
    bool IsHeap() const { return m_Text != nullptr && !IsCommon(); }

    bool operator==(const char* text) const { return std::strcmp(c_str(), text ? text : "") == 0; }
    bool operator==(const ConstantString& other) const { return m_Text == other.m_Text || *this == other.c_str(); }

private:
    void Release();

    const char* m_Text;
};
