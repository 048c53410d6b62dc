/*
 * Keeps a text as a single pointer, either to a common string that is shared for free or to heap
 * characters with a count placed just before them. An assignment looks for a common string first
 * and builds a heap text only when none matches. Copies share the pointer and raise the count, and
 * the release that takes it to zero frees the block.
 */
#include "Runtime/Core/ConstantString.h"

#include <atomic>
#include <cstdint>

#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Precedes the characters of a heap text.
struct HeapTextHeader
{
    std::atomic<int32_t> count;
    MemLabelId label;
};
static_assert(sizeof(HeapTextHeader) == 8);

// Valid for heap texts only, since a common string has no header in front of it.
HeapTextHeader* HeaderOf(const char* text)
{
    return reinterpret_cast<HeapTextHeader*>(const_cast<char*>(text) - sizeof(HeapTextHeader));
}

const char* MakeHeapText(const char* text, size_t length, MemLabelId label)
{
    // A text of 5 characters asks for 14 bytes: 8 of header, 5 of text and the zero.
    char* block = static_cast<char*>(ORVAN_MALLOC_ALIGNED(label, length + 1 + sizeof(HeapTextHeader), 16));
    if (block == nullptr)
        return nullptr;
    HeapTextHeader* header = new (block) HeapTextHeader;
    header->count.store(1, std::memory_order_relaxed);
    header->label = label;
    char* characters = block + sizeof(HeapTextHeader);
    std::memcpy(characters, text, length);
    characters[length] = '\0';
    return characters;
}
}

ConstantString::ConstantString()
    : m_Text(GetEmptyCommonString())
{
}

ConstantString::ConstantString(const char* text, MemLabelId label)
    : m_Text(nullptr)
{
    ConstantStringAssign(text, label);
}

ConstantString::ConstantString(const ConstantString& other)
    : m_Text(nullptr)
{
    ConstantStringCopy(other);
}

ConstantString& ConstantString::operator=(const ConstantString& other)
{
    // Copying onto itself would let Release null the pointer that is read next.
    if (this != &other)
        ConstantStringCopy(other);
    return *this;
}

bool ConstantString::IsCommon() const
{
    return IsCommonString(m_Text);
}

void ConstantString::Release()
{
    if (IsHeap())
    {
        HeapTextHeader* header = HeaderOf(m_Text);
        // fetch_sub returns the count before the subtraction, so 1 means this was the last holder.
        if (header->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            // Copied out first, because the label lives in the block being freed.
            MemLabelId label = header->label;
            header->~HeapTextHeader();
            ORVAN_FREE(label, header);
        }
    }
    m_Text = nullptr;
}

void ConstantString::ConstantStringAssign(const char* text, MemLabelId label)
{
    ConstantStringAssign(text ? text : "", text ? std::strlen(text) : 0, label);
}

void ConstantString::ConstantStringAssign(const char* text, size_t length, MemLabelId label)
{
    // Look up before releasing: the text may be our own.
    const char* common = FindCommonString(text, length);
    if (common != nullptr && std::strlen(common) != length)
        common = nullptr; // a pointer into the middle of the block with a shorter length
    // If the allocation fails this is null: the old text is still released and c_str() then reads
    // as empty.
    const char* assigned = common ? common : MakeHeapText(text, length, label);
    Release();
    m_Text = assigned;
}

void ConstantString::ConstantStringCopy(const ConstantString& other)
{
    if (other.IsHeap())
        HeaderOf(other.m_Text)->count.fetch_add(1, std::memory_order_relaxed);
    Release();
    m_Text = other.m_Text;
}

void ConstantString::ConstantStringReset()
{
    Release();
    m_Text = GetEmptyCommonString();
}

void ConstantString::ConstantStringDestroy()
{
    Release();
}
