#pragma once
// The table that drives float-to-half conversion, indexed by a float's biased exponent
// (exponent + 127). Bits 0 to 15: the half bits of 2^exponent at twice the scale (one extra low
// bit for rounding); bits 16 to 23: how far the float mantissa is shifted right to add to them.
#include <cstdint>

inline constexpr int kHalfFloatTableSize = 256;

// Fills the table; run once at start-up.
void BuildHalfFloatTable();
const uint32_t* GetHalfFloatTable();
