/*
 * Allocates the bit grid and scans it for set bits a whole word at a time. Creation empties the
 * grid first and stores the sizes last, so a failed call leaves a 0 x 0 grid in which the scan
 * finds nothing.
 */
#include "Runtime/Geometry/PixelBitMask.h"

#include <cstring>

bool PixelBitMask::Create(int32_t width, int32_t height)
{
    m_Width = 0;
    m_Height = 0;
    m_Bits.clear();
    if (width < 0 || height < 0)
        return false;
    const size_t bits = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t words = (bits + 31) / 32;
    if (!m_Bits.resize_uninitialized(words, true))
        return false;
    if (words != 0)
        std::memset(m_Bits.data(), 0, words * sizeof(uint32_t));
    m_Width = width;
    m_Height = height;
    return true;
}

bool PixelBitMask::FindFirstSet(size_t from, int32_t& x, int32_t& y) const
{
    const size_t bits = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    if (from >= bits)
        return false;
    size_t word = from >> 5;
    uint32_t value = m_Bits[word] & (~0u << (from & 31));
    while (value == 0)
    {
        if (++word >= m_Bits.size())
            return false;
        value = m_Bits[word];
    }
    // With width 10 and from 35, the scan starts in word 1 with its low 3 bits masked off; a hit
    // on bit 5 gives index 37, so x = 7 and y = 3.
    const size_t bit = word * 32 + static_cast<size_t>(__builtin_ctz(value));
    if (bit >= bits)
        return false;
    x = static_cast<int32_t>(bit % static_cast<size_t>(m_Width));
    y = static_cast<int32_t>(bit / static_cast<size_t>(m_Width));
    return true;
}
