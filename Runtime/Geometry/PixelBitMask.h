#pragma once
// A grid of bits, row by row, 32 to a word. Reads outside the grid see a clear bit; writes
// outside it do nothing.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class PixelBitMask
{
public:
    PixelBitMask() = default;

    // Makes a width x height grid with every bit clear; false (and an empty grid) when a size is
    // negative or the bits cannot be allocated.
    bool Create(int32_t width, int32_t height);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }

    bool Get(int32_t x, int32_t y) const
    {
        if (!Contains(x, y))
            return false;
        const size_t bit = Index(x, y);
        return (m_Bits[bit >> 5] >> (bit & 31)) & 1u;
    }
    void Set(int32_t x, int32_t y)
    {
        if (Contains(x, y))
            m_Bits[Index(x, y) >> 5] |= 1u << (Index(x, y) & 31);
    }
    void Clear(int32_t x, int32_t y)
    {
        if (Contains(x, y))
            m_Bits[Index(x, y) >> 5] &= ~(1u << (Index(x, y) & 31));
    }
    void Toggle(int32_t x, int32_t y)
    {
        if (Contains(x, y))
            m_Bits[Index(x, y) >> 5] ^= 1u << (Index(x, y) & 31);
    }

    // The first set bit in index order at or after bit index `from`; false when there is none.
    bool FindFirstSet(size_t from, int32_t& x, int32_t& y) const;

    PixelBitMask(const PixelBitMask& other) = default;
    PixelBitMask& operator=(const PixelBitMask& other) = default;

private:
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_Width); }

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    dynamic_array<uint32_t> m_Bits{kMemDefault};
};
