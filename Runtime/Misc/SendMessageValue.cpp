/*
 * Gives texts and argument trees value semantics: each object owns its heap storage, a copy
 * allocates its own, and destruction frees it. Assignment in both classes frees the old storage
 * and then copies, skipping self-assignment because the source would otherwise be freed first.
 * Nested arrays are copied and destroyed by recursion through the elements' own assignment and
 * destructor. A failed allocation leaves an empty text or an array without elements.
 */
#include "Runtime/Misc/SendMessageValue.h"

#include <cstring>
#include <new>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Sits directly in front of the first element: a block of three 48-byte elements takes 16 + 3 * 48
// = 160 bytes, and the elements begin at offset 16.
struct ElementBlockHeader
{
    uint64_t elementSize;
    uint64_t count;
};
static_assert(sizeof(ElementBlockHeader) == 16);
}  // namespace

SendMessageText::SendMessageText(const char* characters, int64_t length)
{
    if (characters == nullptr)
        return;
    Assign(characters, length < 0 ? std::strlen(characters) : static_cast<size_t>(length));
}

SendMessageText::SendMessageText(const SendMessageText& other)
{
    Assign(other.m_Characters, other.m_Length);
}

SendMessageText& SendMessageText::operator=(const SendMessageText& other)
{
    if (this != &other)
    {
        Free();
        Assign(other.m_Characters, other.m_Length);
    }
    return *this;
}

SendMessageText::~SendMessageText()
{
    Free();
}

void SendMessageText::Assign(const char* characters, size_t length)
{
    // Returning early leaves the members as they are, so callers must start from an empty text,
    // either new or just freed. The limit keeps length + 1 within 32 bits.
    if (characters == nullptr || length == 0 || length > UINT32_MAX - 1)
        return;
    char* block = static_cast<char*>(ORVAN_MALLOC(kMemString, length + 1));
    if (block == nullptr)
        return;
    std::memcpy(block, characters, length);
    block[length] = '\0';
    m_Characters = block;
    m_Length = static_cast<uint32_t>(length);
}

void SendMessageText::Free()
{
    if (m_Characters != nullptr)
        ORVAN_FREE(kMemString, m_Characters);
    m_Characters = nullptr;
    m_Length = 0;
}

SendMessageValue::SendMessageValue(const SendMessageValue& other)
{
    CopyFrom(other);
}

SendMessageValue& SendMessageValue::operator=(const SendMessageValue& other)
{
    if (this != &other)
    {
        FreeElements();
        CopyFrom(other);
    }
    return *this;
}

SendMessageValue::~SendMessageValue()
{
    FreeElements();
}

SendMessageValue SendMessageValue::MakeInteger(int32_t value)
{
    SendMessageValue v;
    v.kind = kSendMessageInteger;
    v.integer = value;
    return v;
}

SendMessageValue SendMessageValue::MakeFloat(float value)
{
    SendMessageValue v;
    v.kind = kSendMessageFloat;
    v.floatValue = value;
    return v;
}

SendMessageValue SendMessageValue::MakeString(const SendMessageText& text)
{
    SendMessageValue v;
    v.kind = kSendMessageString;
    v.integer = -1;
    v.floatValue = -1.0f;
    v.text = text;
    return v;
}

bool SendMessageValue::MakeArray(uint32_t count)
{
    FreeElements();
    kind = kSendMessageArray;
    if (count == 0)
        return true;
    void* block = ORVAN_MALLOC(kMemManager, sizeof(ElementBlockHeader) + static_cast<size_t>(count) * sizeof(SendMessageValue));
    if (block == nullptr)
        return false;
    new (block) ElementBlockHeader{sizeof(SendMessageValue), count};
    m_Elements = reinterpret_cast<SendMessageValue*>(static_cast<char*>(block) + sizeof(ElementBlockHeader));
    for (uint32_t i = 0; i < count; ++i)
        new (m_Elements + i) SendMessageValue();
    m_ElementCount = count;
    return true;
}

void SendMessageValue::CopyFrom(const SendMessageValue& other)
{
    kind = other.kind;
    integer = other.integer;
    floatValue = other.floatValue;
    text = other.text;
    if (other.m_ElementCount != 0 && MakeArray(other.m_ElementCount))
    {
        // MakeArray has set the kind to array; the source's kind is put back because it is a
        // public field that need not agree with the elements.
        kind = other.kind;
        for (uint32_t i = 0; i < m_ElementCount; ++i)
            m_Elements[i] = other.m_Elements[i];
    }
}

void SendMessageValue::FreeElements()
{
    if (m_Elements == nullptr)
        return;
    // Elements are destroyed last to first, each freeing its own nested block, before the shared
    // block goes. The address handed back is the header's, not m_Elements.
    for (uint32_t i = m_ElementCount; i > 0; --i)
        m_Elements[i - 1].~SendMessageValue();
    ORVAN_FREE(kMemManager, reinterpret_cast<char*>(m_Elements) - sizeof(ElementBlockHeader));
    m_Elements = nullptr;
    m_ElementCount = 0;
}
