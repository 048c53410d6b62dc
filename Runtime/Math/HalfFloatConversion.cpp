/*
 * Converts floats to halves through a table indexed by the float's exponent, and halves to floats
 * by bit arithmetic alone. Loops fetch the table once and pass it to FloatToHalfWithTable, which
 * does not check that it has been built.
 */
#include "Runtime/Math/HalfFloatConversion.h"

#include <cstring>

#include "Runtime/Math/HalfFloatTable.h"

const uint32_t* GetReadyHalfFloatTable()
{
    // Start-up builds the table; code running without the engine's start-up builds it here once.
    static const uint32_t* table = [] {
        // Entry 127 serves exponent 0 and is nonzero once built, so zero means the table still has
        // its static zeros.
        if (GetHalfFloatTable()[127] == 0)
            BuildHalfFloatTable();
        return GetHalfFloatTable();
    }();
    return table;
}

uint16_t FloatToHalfWithTable(float value, const uint32_t* table)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000);
    const uint32_t exponent = (bits >> 23) & 0xFF;
    const uint32_t mantissa = bits & 0x7FFFFF;
    // NaNs bypass the table, since rounding could carry a full mantissa into the sign bit. Setting
    // 0x100 keeps the mantissa nonzero; otherwise a NaN with only low bits would become infinity.
    if (exponent == 0xFF && mantissa != 0)
        return uint16_t(sign | 0x7C00 | (mantissa >> 13) | 0x100);
    const uint32_t entry = table[exponent];
    const uint32_t shift = entry >> 16;
    // The table's base value already holds the implicit leading bit.
    const uint32_t doubled = (entry & 0xFFFF) + (mantissa >> shift);
    return uint16_t(sign | ((doubled + (doubled & 1)) >> 1));
}

uint16_t ConvertFloatToHalf(float value) { return FloatToHalfWithTable(value, GetReadyHalfFloatTable()); }

float ConvertHalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000) << 16;
    const uint32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FF;
    uint32_t bits;
    if (exponent == 0x1F)
        bits = sign | 0x7F800000 | (mantissa << 13);
    else if (exponent != 0)
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    else if (mantissa == 0)
        bits = sign;
    else
    {
        // Shifts a subnormal up until its leading bit is explicit: 0x0001 takes ten shifts, giving
        // exponent 103, which is 2^-24.
        int e = 113;
        while ((mantissa & 0x400) == 0)
        {
            mantissa <<= 1;
            --e;
        }
        bits = sign | (uint32_t(e) << 23) | ((mantissa & 0x3FF) << 13);
    }
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
