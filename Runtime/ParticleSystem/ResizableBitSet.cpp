/*
 * Stores bits in 32-bit words, bit i in word i / 32 at position i % 32. Resizing builds a new
 * block, merges the old bits into it and then swaps it in.
 */
#include "Runtime/ParticleSystem/ResizableBitSet.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

ResizableBitSet::ResizableBitSet(MemLabelId label)
    : m_Label(label)
{
}

ResizableBitSet::~ResizableBitSet()
{
    FreeWithLabel(m_Words, m_Label);
}

bool ResizableBitSet::Resize(uint64_t bitCount, bool fill)
{
    if (bitCount == 0)
    {
        FreeWithLabel(m_Words, m_Label);
        m_Words = nullptr;
        m_BitCount = m_WordCount = 0;
        return true;
    }
    const uint64_t wordCount = (bitCount + 31) / 32;
    uint32_t* words = static_cast<uint32_t*>(AllocateWithLabel(wordCount * sizeof(uint32_t), m_Label, alignof(uint32_t), __FILE__, __LINE__));
    if (words == nullptr)
        return false;
    // Fills everything first; the old bits then overwrite their part. Growing from 40 to 70 bits
    // with fill copies word 0, merges the low 8 bits of word 1 and leaves bits 40 to 69 set.
    std::memset(words, fill ? 0xFF : 0x00, wordCount * sizeof(uint32_t));
    const uint64_t kept = std::min(m_BitCount, bitCount);
    if (kept != 0)
    {
        const uint64_t fullWords = kept / 32;
        std::memcpy(words, m_Words, fullWords * sizeof(uint32_t));
        if (const uint64_t rest = kept % 32)
        {
            const uint32_t mask = (1u << rest) - 1u;
            words[fullWords] = (m_Words[fullWords] & mask) | (words[fullWords] & ~mask);
        }
    }
    // Clears what the fill or a shrink left past the end: for 70 bits the last word keeps its low
    // 6.
    if (const uint64_t tail = bitCount % 32)
        words[wordCount - 1] &= (1u << tail) - 1u;
    FreeWithLabel(m_Words, m_Label);
    m_Words = words;
    m_BitCount = bitCount;
    m_WordCount = wordCount;
    return true;
}

// The index must be below the bit count; it is not checked here.
void ResizableBitSet::Set(uint64_t index, bool value)
{
    const uint32_t bit = 1u << (index & 31);
    if (value)
        m_Words[index >> 5] |= bit;
    else
        m_Words[index >> 5] &= ~bit;
}

void ResizableBitSet::ClearAll()
{
    if (m_Words != nullptr)
        std::memset(m_Words, 0, m_WordCount * sizeof(uint32_t));
}
