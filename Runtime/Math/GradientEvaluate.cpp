// Gradient's own evaluation calls: both go through the four-wide form, a single time broadcast
// into all four elements.
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/GradientEvaluate4.h"

void Gradient::Evaluate4(const float4& times, ColorRGBA32 out[4]) const
{
    const float t[4] = {times[0], times[1], times[2], times[3]};
    GradientEvaluateColor32x4(*this, t, out);
}

ColorRGBAf Gradient::Evaluate(float time) const
{
    const float t[4] = {time, time, time, time};
    const GradientColor4 c = GradientEvaluate4(*this, t);
    return ColorRGBAf(c.r[0], c.g[0], c.b[0], c.a[0]);
}
