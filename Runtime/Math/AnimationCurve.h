#pragma once
// AnimationCurve maps a time to a value through keyframes with tangents (Hermite, weighted
// Bezier or stepped segments) and wraps times outside its keys by its pre and post modes.
//
//     AnimationCurve curve;
//     curve.AddKey(Keyframe(0.0f, 0.0f));
//     curve.AddKey(Keyframe(1.0f, 1.0f));
//     float v = curve.Evaluate(0.5f);   // 0.5, and the segment stays cached for the next call
//
// Evaluation writes a cache of the last segment used. One curve must not be evaluated from
// several threads with its own caches; such callers pass an AnimationCurveCache of their own.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Keyframe.h"

enum CurveWrapMode : int32_t
{
    kWrapPingPong = 0,
    kWrapRepeat = 1,
    kWrapClamp = 2,
    kWrapDefault = 3, // behaves as repeat
};

enum { kDefaultCurveRotationOrder = 4 };

// One segment of a float curve as a cubic in local time: value = ((a·τ + b)·τ + c)·τ + d with
// τ = t − start; start and end are the segment's key times plus the caller's offset.
struct AnimationCurveSegment
{
    float coeff[4]; // a, b, c, d
    float start;
    float end;
};

// One segment of a curve as a polynomial: value = c0 + d (c1 + d (c2 + d c3)), d = t - time,
// valid for times in [time, timeEnd). coeff holds c3, c2, c1, c0.
template<class T>
struct AnimationCurveCacheTpl
{
    int32_t index;
    float time;
    float timeEnd;
    T coeff[4];

    AnimationCurveCacheTpl() { Invalidate(); timeEnd = 0.0f; }
    // No time falls into an invalidated cache.
    void Invalidate();
    T Evaluate(float t) const;
};

template<class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> KeyframeType;
    typedef AnimationCurveCacheTpl<T> CacheType;
    typedef dynamic_array<KeyframeType> KeyframeArray;

    AnimationCurveTpl();

    // Evaluates with the curve's wrap modes; cache is the caller's or the curve's own.
    T Evaluate(float t, CacheType* cache = nullptr) const;
    // Evaluates clamped to the first and last key whatever the wrap modes.
    T EvaluateClamp(float t, CacheType* cache = nullptr) const;

    // Inserts in time order; -1 and no change when a key has the same time.
    int AddKey(const KeyframeType& key);
    // Replaces every key: drops keys whose time or value is not finite, then sorts by time.
    void Assign(const KeyframeType* keys, int count);
    void RemoveKeys(int first, int last);
    void RemoveNonFiniteKeys();
    // Multiplies key times by factor and divides their slopes by it.
    void ScaleTime(float factor);
    // Keys must stay sorted with distinct times; callers that edit them call InvalidateCache.
    KeyframeType& GetKey(int index) { return m_Curve[index]; }
    const KeyframeType& GetKey(int index) const { return m_Curve[index]; }
    int GetKeyCount() const { return (int)m_Curve.size(); }
    bool IsValid() const { return m_Curve.size() > 0; }
    KeyframeArray& GetKeys() { return m_Curve; }
    const KeyframeArray& GetKeys() const { return m_Curve; }
    // (first key time, last key time), or (+infinity, -infinity) without keys.
    void GetRange(float& start, float& end) const;

    int GetPreInfinity() const { return m_PreInfinity; }
    int GetPostInfinity() const { return m_PostInfinity; }
    void SetPreInfinity(int mode) { m_PreInfinity = mode; InvalidateCache(); }
    void SetPostInfinity(int mode) { m_PostInfinity = mode; InvalidateCache(); }
    int GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int order) { m_RotationOrder = order; }

    void InvalidateCache();

    // The Hermite cubic of segment (index, next) (float curves only). Segments shorter than 1e-4
    // are taken as 1e-4 long; an infinite tangent on either side makes the segment constant.
    void SegmentCoefficients(int index, int next, float timeOffset, AnimationCurveSegment& out) const;

    bool operator==(const AnimationCurveTpl& other) const;
    bool operator!=(const AnimationCurveTpl& other) const { return !(*this == other); }

    // Tangent helpers.
    void SmoothTangentAt(int index, float bias);
    int AddKeySmooth(float time, float value);
    void SetLinearTangents();
    // Linear slopes for segment (index, index + 1); nothing when that segment does not exist.
    void SetLinearTangentAt(int index);

private:
    // Uncached evaluation: wraps t by the modes and evaluates its segment directly.
    T EvaluateWithoutCache(float t) const;
    float WrapTime(float t) const;
    // Left and right key of the segment holding t; hint is a key index or -1.
    void FindSegment(float t, int hint, int& left, int& right) const;
    void BuildCache(int left, int right, float offset, CacheType& cache) const;
    T EvaluateSegment(float t, const KeyframeType& left, const KeyframeType& right) const;
    bool IsSegmentWeighted(const KeyframeType& left, const KeyframeType& right) const;
    void SortKeys();

    mutable CacheType m_EvaluationCache;
    mutable CacheType m_ClampCache;
    KeyframeArray m_Curve;
    int32_t m_PreInfinity;
    int32_t m_PostInfinity;
    int32_t m_RotationOrder;
};

template<>
void AnimationCurveTpl<float>::SegmentCoefficients(int index, int next, float timeOffset, AnimationCurveSegment& out) const;

using AnimationCurveCache = AnimationCurveCacheTpl<float>;
using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVector3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuaternion = AnimationCurveTpl<Quaternionf>;
