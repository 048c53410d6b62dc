#pragma once
// MinMaxGradient: a particle colour setting, a colour, a gradient, or a pair of either between
// which each particle picks with its random number r:
//   Color               maxColor
//   Gradient            maxGradient(t)
//   TwoColors           lerp(minColor, maxColor, r)
//   TwoGradients        blend of minGradient(t) and maxGradient(t) by r
//   GradientRandomTime  maxGradient(r)
// Gradient records are owned and created (default white) when a state first needs them.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Memory/MemLabel.h"

enum MinMaxGradientState : uint16_t
{
    kMinMaxGradientColor = 0,
    kMinMaxGradientGradient = 1,
    kMinMaxGradientTwoColors = 2,
    kMinMaxGradientTwoGradients = 3,
    kMinMaxGradientRandomTime = 4,
};

class MinMaxGradient
{
public:
    explicit MinMaxGradient(MemLabelId label);
    MinMaxGradient(const MinMaxGradient& other);
    MinMaxGradient& operator=(const MinMaxGradient& other);
    ~MinMaxGradient();

    MemLabelId label;
    Gradient* minGradient = nullptr;
    Gradient* maxGradient = nullptr;
    ColorRGBAf minColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ColorRGBAf maxColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    uint16_t minMaxState = kMinMaxGradientColor;
};

// Opaque white colours, existing gradients back to the default, then the state.
void MinMaxGradientReset(MinMaxGradient& gradient, uint16_t state);
// Stores the state and creates the gradient records it needs.
void MinMaxGradientSetState(MinMaxGradient& gradient, uint16_t state);
// Gradient and GradientRandomTime: out[0] from the max gradient; TwoGradients: out[0] from the
// max and out[1] from the min gradient; other states write nothing.
void MinMaxGradientBuildOptimized(const MinMaxGradient& gradient, OptimizedGradient out[2]);
void MinMaxGradientDestroy(MinMaxGradient& gradient);
Gradient* MinMaxGradientGetOrCreateMaxGradient(MinMaxGradient& gradient);
Gradient* MinMaxGradientGetOrCreateMinGradient(MinMaxGradient& gradient);
