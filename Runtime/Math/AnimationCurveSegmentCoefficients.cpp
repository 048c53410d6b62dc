/*
 * Exports one float segment as cubic coefficients, using the same formulas as BuildCache but
 * ignoring tangent weights.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/Math/AnimationCurve.h"

template<>
void AnimationCurveTpl<float>::SegmentCoefficients(int index, int next, float timeOffset, AnimationCurveSegment& out) const
{
    // Neither index is checked; both must name existing keys.
    const KeyframeType& left = m_Curve[index];
    const KeyframeType& right = m_Curve[next];
    out.start = left.time + timeOffset;
    out.end = right.time + timeOffset;
    const float m0 = left.outSlope;
    const float m1 = right.inSlope;
    if (std::isinf(m0) || std::isinf(m1))
    {
        out.coeff[0] = out.coeff[1] = out.coeff[2] = 0.0f;
        out.coeff[3] = left.value;
        return;
    }
    // Prevents division by zero for coinciding keys, while out.end keeps the real key time.
    const float dt = std::max(right.time - left.time, 0.0001f);
    const float dv = right.value - left.value;
    const float dt2 = dt * dt;
    out.coeff[0] = (m0 * dt + m1 * dt - 2.0f * dv) / (dt2 * dt);
    out.coeff[1] = (3.0f * dv - 2.0f * m0 * dt - m1 * dt) / dt2;
    out.coeff[2] = m0;
    out.coeff[3] = left.value;
}
