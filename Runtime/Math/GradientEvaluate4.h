#pragma once
// Gradients evaluated at four times at once, blended or stepped on their 16-bit key times.
//
//     const GradientColor4 c = GradientEvaluate4(gradient, times);
#include <cstdint>

#include <xmmintrin.h>

#include "Runtime/Math/ColorRGBA.h"

class Gradient;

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

// A gradient made ready for many GradientEvaluateColor32x4 calls in a row, with the same results:
// a blended gradient whose colour and alpha keys are at most two each keeps its per-key values in
// registers; any other goes through GradientEvaluateColor32x4. The gradient must outlive it.
class GradientColor32x4Evaluator
{
public:
    explicit GradientColor32x4Evaluator(const Gradient& gradient);
    void Evaluate(const float times[4], ColorRGBA32 out[4]) const;

private:
    struct Segment
    {
        bool blended = false; // two keys; else the channels stay 1
        __m128 first, last, span;
        __m128 from[4], delta[4];
    };
    const Gradient& m_Gradient;
    bool m_Prepared = false;
    Segment m_Color;
    Segment m_Alpha;
};
