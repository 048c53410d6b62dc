#pragma once
// Colour parameters of particles evaluated four particles at a time: a gradient blended or
// stepped at four times, and a MinMaxGradient into packed 8-bit colours (two gradients are
// blended in 8 bits by each particle's random value, two colours in float before rounding).
//
//     ColorRGBA32 colors[4];
//     MinMaxGradientEvaluate4(module.startColor, times, randoms, colors);
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"

class Gradient;
class MinMaxGradient;

struct GradientColor4
{
    float r[4];
    float g[4];
    float b[4];
    float a[4];
};

// Times are in [0, 1] (not clamped); fewer than two keys of a kind leave those channels at 1.
GradientColor4 GradientEvaluateBlend4(const Gradient& gradient, const float times[4]);
GradientColor4 GradientEvaluateFixed4(const Gradient& gradient, const float times[4]);
// By the gradient's mode: any mode other than blend steps.
GradientColor4 GradientEvaluate4(const Gradient& gradient, const float times[4]);
void GradientEvaluateColor32x4(const Gradient& gradient, const float times[4], ColorRGBA32 out[4]);
// Each channel clamped to [0, 1], times 255, plus 0.5, truncated; NaN gives 0.
ColorRGBA32 ColorToColor32(float r, float g, float b, float a);
// The min and max gradients' modes are read once per call, only in the states that use them.
void MinMaxGradientEvaluate4(const MinMaxGradient& gradient, const float times[4], const float randoms[4], ColorRGBA32 out[4]);
