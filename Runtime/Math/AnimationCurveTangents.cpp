// Automatic tangents of curve keys: smoothing from the neighbours and linear segments.
#include <cmath>

#include "Runtime/Math/AnimationCurve.h"

namespace
{
// Neighbours closer than this in time contribute no slope: the division would explode.
constexpr float kMinTangentTimeSpan = 0.00001f;

// Slope between two points, or 0 when their times nearly coincide.
float GuardedSlope(float fromTime, float fromValue, float toTime, float toValue)
{
    const float dt = toTime - fromTime;
    if (std::fabs(dt) > kMinTangentTimeSpan)
        return (toValue - fromValue) / dt;
    return 0.0f;
}
}

// Gives the key one slope on both sides, so the curve passes through it without a corner. An end
// key has a single neighbour, so it takes the slope of that segment, ignores bias, and resets only
// the weight facing the segment.
template<class T>
void AnimationCurveTpl<T>::SmoothTangentAt(int index, float bias)
{
    const int count = GetKeyCount();
    if (count < 2 || index < 0 || index >= count)
        return;
    KeyframeType* keys = m_Curve.data();
    KeyframeType& key = keys[index];
    if (index == 0)
    {
        const float slope = GuardedSlope(keys[0].time, keys[0].value, keys[1].time, keys[1].value);
        key.inSlope = slope;
        key.outSlope = slope;
        key.outWeight = kDefaultKeyframeWeight;
    }
    else if (index == count - 1)
    {
        const KeyframeType& previous = keys[index - 1];
        const float slope = GuardedSlope(previous.time, previous.value, key.time, key.value);
        key.inSlope = slope;
        key.outSlope = slope;
        key.inWeight = kDefaultKeyframeWeight;
    }
    else
    {
        const KeyframeType& previous = keys[index - 1];
        const KeyframeType& next = keys[index + 1];
        const float slopeBefore = GuardedSlope(previous.time, previous.value, key.time, key.value);
        const float slopeAfter = GuardedSlope(key.time, key.value, next.time, next.value);
        // bias shifts the blend between the two neighbouring slopes: 0 averages them, 1 takes only
        // the one before and -1 only the one after. Slopes 2 and 4 with bias 0.5 give 0.75 * 2 +
        // 0.25 * 4 = 2.5.
        const float slope = (1.0f + bias) * 0.5f * slopeBefore + (1.0f - bias) * 0.5f * slopeAfter;
        key.inSlope = slope;
        key.outSlope = slope;
        key.inWeight = kDefaultKeyframeWeight;
        key.outWeight = kDefaultKeyframeWeight;
    }
    InvalidateCache();
}

template<class T>
int AnimationCurveTpl<T>::AddKeySmooth(float time, float value)
{
    const int index = AddKey(KeyframeType(time, value));
    if (index == -1)
        return -1;
    // The new key changes what its neighbours' slopes depend on, so they are smoothed again, which
    // overwrites tangents set on them by hand.
    if (index > 0)
        SmoothTangentAt(index - 1, 0.0f);
    SmoothTangentAt(index, 0.0f);
    if (index + 1 < GetKeyCount())
        SmoothTangentAt(index + 1, 0.0f);
    return index;
}

template<class T>
void AnimationCurveTpl<T>::SetLinearTangentAt(int index)
{
    // The segment needs both of its keys.
    if (index < 0 || index + 1 >= GetKeyCount())
        return;
    KeyframeType& left = m_Curve[index];
    KeyframeType& right = m_Curve[index + 1];
    // Both differences run left minus right, so the signs cancel: from (1, 0) to (3, 4) the slope
    // is -4 / -2 = 2. The key times must differ, as nothing guards this division.
    const float dt = left.time - right.time;
    for (int c = 0; c < CurveValueTraits<T>::kComponents; ++c)
    {
        const float slope = (CurveValueTraits<T>::Get(left.value, c) - CurveValueTraits<T>::Get(right.value, c)) / dt;
        CurveValueTraits<T>::Set(left.outSlope, c, slope);
        CurveValueTraits<T>::Set(right.inSlope, c, slope);
    }
    InvalidateCache();
}

// Inner keys get separate in and out slopes, one from each adjoining segment. The first key's
// inSlope and the last key's outSlope stay as they were.
template<class T>
void AnimationCurveTpl<T>::SetLinearTangents()
{
    const int count = GetKeyCount();
    for (int i = 0; i + 1 < count; ++i)
        SetLinearTangentAt(i);
}

// The smoothing helpers do scalar arithmetic on key values and are instantiated for float only;
// SetLinearTangentAt works per component and serves all three curve types.
template void AnimationCurveTpl<float>::SmoothTangentAt(int, float);
template int AnimationCurveTpl<float>::AddKeySmooth(float, float);
template void AnimationCurveTpl<float>::SetLinearTangents();
template void AnimationCurveTpl<float>::SetLinearTangentAt(int);
template void AnimationCurveTpl<Vector3f>::SetLinearTangentAt(int);
template void AnimationCurveTpl<Quaternionf>::SetLinearTangentAt(int);
