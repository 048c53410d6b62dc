#pragma once
// Shared-exponent RGB: 9-bit mantissas without a hidden bit (R bits 0-8, G 9-17, B 18-26) and a
// 5-bit exponent (bits 27-31) with bias 15.
#include <cstdint>

// Each channel clamped to 0 .. 65408 first (NaN and values not above 0 give 0).
uint32_t PackRGB9e5(float r, float g, float b);
void UnpackRGB9e5(uint32_t word, float& r, float& g, float& b);
