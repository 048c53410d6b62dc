#pragma once
// Colour parameters of particles evaluated four particles at a time: a MinMaxGradient into
// packed 8-bit colours (two gradients are blended in 8 bits by each particle's random value, two
// colours in float before rounding).
//
//     ColorRGBA32 colors[4];
//     MinMaxGradientEvaluate4(module.startColor, times, randoms, colors);
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/GradientEvaluate4.h"

class MinMaxGradient;

// The min and max gradients' modes are read once per call, only in the states that use them.
void MinMaxGradientEvaluate4(const MinMaxGradient& gradient, const float times[4], const float randoms[4], ColorRGBA32 out[4]);
