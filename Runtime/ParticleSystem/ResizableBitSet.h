#pragma once
// A bit set that grows and shrinks: bits kept across a resize, new bits set to a fill value, the
// unused bits of the last word always clear.
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"

class ResizableBitSet
{
public:
    explicit ResizableBitSet(MemLabelId label);
    ResizableBitSet(const ResizableBitSet&) = delete;
    ResizableBitSet& operator=(const ResizableBitSet&) = delete;
    ~ResizableBitSet();

    // Keeps the first min(old, bitCount) bits; 0 frees the words. False (unchanged) when the
    // words cannot be allocated.
    bool Resize(uint64_t bitCount, bool fill);
    bool Test(uint64_t index) const { return (m_Words[index >> 5] >> (index & 31)) & 1u; }
    void Set(uint64_t index, bool value);
    void ClearAll();
    uint64_t GetBitCount() const { return m_BitCount; }
    uint64_t GetWordCount() const { return m_WordCount; }
    const uint32_t* GetWords() const { return m_Words; }

private:
    MemLabelId m_Label;
    uint32_t* m_Words = nullptr;
    uint64_t m_BitCount = 0;
    uint64_t m_WordCount = 0;
};
