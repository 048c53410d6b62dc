#pragma once
// Values quantised to a few bits each and packed back to back, lowest bit first: floats over their
// range, unsigned integers at the width of the largest, and unit quaternions in 32 bits. Meshes
// and animation curves store their compressed data in these.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

struct PackedBitVector
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data{kMemGeometry};

    // Chunk c starts at source + c × stride bytes and holds itemsPerChunk floats. Bit sizes above
    // 24 pack with 24; widening adds ceil(log2(range)) bits for ranges above 1.
    void PackFloats(const float* source, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t chunkCount, uint32_t bitSize, bool widenForRange);
    // chunkCount -1: every whole chunk. False, writing nothing, when the items asked for are not
    // all stored or the bytes are fewer than the items need.
    bool UnpackFloats(float* destination, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t firstItem, int32_t chunkCount) const;

    void PackInts(const uint32_t* values, uint32_t count);
    void PackInts(const uint16_t* values, uint32_t count);
    // m_NumItems values; false, writing nothing, when the bytes are too few or the bit size is above 32.
    bool UnpackInts(uint32_t* destination) const;
    bool UnpackInts(uint16_t* destination) const;

    // count quaternions of four floats (x, y, z, w).
    void PackQuats(const float* quaternions, uint32_t count);
    bool UnpackQuats(float* destination) const;

    // Whether the bytes hold `items` values of the bit size.
    bool Holds(uint64_t items, uint32_t bitsPerItem) const;
};
