#pragma once
// Keyframes of the engine's curves: a time, a value and its tangents, with optional weights
// that make the tangents Bezier handles.
#include <cstdint>

#include "Runtime/Math/CurveValueTraits.h"

enum WeightedMode : int32_t
{
    kNotWeighted = 0,
    kInWeighted = 1,
    kOutWeighted = 2,
    kBothWeighted = 3,
};

// The weight of an unweighted tangent: a Bezier handle a third of the way along the segment
// gives the same shape as the Hermite segment.
inline constexpr float kDefaultKeyframeWeight = 1.0f / 3.0f;

template<class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;
    int32_t weightedMode;
    T inWeight;
    T outWeight;

    // All zero with default weights.
    KeyframeTpl()
        : KeyframeTpl(0.0f, CurveValueTraits<T>::Splat(0.0f))
    {
    }

    // A plain key: zero slopes, not weighted.
    KeyframeTpl(float keyTime, const T& keyValue)
        : time(keyTime)
        , value(keyValue)
        , inSlope(CurveValueTraits<T>::Splat(0.0f))
        , outSlope(CurveValueTraits<T>::Splat(0.0f))
        , weightedMode(kNotWeighted)
        , inWeight(CurveValueTraits<T>::Splat(kDefaultKeyframeWeight))
        , outWeight(CurveValueTraits<T>::Splat(kDefaultKeyframeWeight))
    {
    }

    bool IsInWeighted() const { return (weightedMode & kInWeighted) != 0; }
    bool IsOutWeighted() const { return (weightedMode & kOutWeighted) != 0; }
};

using Keyframe = KeyframeTpl<float>;
using KeyframeVector3 = KeyframeTpl<Vector3f>;
using KeyframeQuaternion = KeyframeTpl<Quaternionf>;

static_assert(sizeof(Keyframe) == 28, "Keyframe is stored and passed to scripts as 28 bytes");
static_assert(sizeof(KeyframeVector3) == 68);
static_assert(sizeof(KeyframeQuaternion) == 88);
