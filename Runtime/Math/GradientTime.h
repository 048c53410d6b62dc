#pragma once
// Conversions of a gradient's 16-bit key times to floats.
#include <cstdint>

// The single-precision value nearest 1/65535: one step of a quantised time.
inline constexpr float kGradientTimeStep = 1.52590219e-5f;

// Colour key times are scaled by the step, alpha key times divided by 65535: the two can round
// one 16-bit time differently, and both breakpoints then stay.
inline float ColorKeyTimeToFloat(uint16_t time) { return (float)time * kGradientTimeStep; }
inline float AlphaKeyTimeToFloat(uint16_t time) { return (float)(time / 65535.0); }
