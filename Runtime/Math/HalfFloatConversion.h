#pragma once
// Float to IEEE half and back. To half: round to nearest with ties away from zero, 65520 and above
// become infinity, a NaN keeps its sign, its top ten mantissa bits and gets bit 8 set. To float:
// exact for every half, subnormals, infinities and NaNs included.
#include <cstdint>

uint16_t ConvertFloatToHalf(float value);
float ConvertHalfToFloat(uint16_t half);

// The conversion table, built on first use when start-up has not built it yet; for loops that
// convert many values through FloatToHalfWithTable.
const uint32_t* GetReadyHalfFloatTable();
uint16_t FloatToHalfWithTable(float value, const uint32_t* table);
