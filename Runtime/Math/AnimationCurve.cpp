/*
 * Evaluates keyframed curves and keeps their keys in time order. Evaluate and EvaluateClamp first
 * try a cached segment; on a miss, times outside the keys are clamped or wrapped, FindSegment
 * picks the two keys around the time, and BuildCache turns them into a cubic that later calls in
 * the same span reuse. Segments with weighted tangents, and wrap modes other than clamp and
 * repeat, go through EvaluateWithoutCache instead. The lookup relies on sorted keys, and a change
 * to the keys must be followed by InvalidateCache, or evaluation goes on using the old polynomial.
 */
#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Math/CurveSegment.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Shortest span a cached segment polynomial is built for.
constexpr float kMinSegmentSpan = 0.0001f;
// How far before the first key the clamped start is cached.
constexpr float kClampCacheLeadTime = 1000.0f;

// Maps t into [first, last) by repetition; a curve whose keys share one time has no period.
float RepeatTime(float t, float first, float last)
{
    const float length = last - first;
    if (length == 0.0f)
        return first;
    // floor, unlike truncation, also brings times before the first key into range: with keys from
    // 1 to 3, t = 6 gives 1 + 5 - 2 * 2 = 2 and t = -0.5 gives 1 - 1.5 + 2 = 1.5.
    return first + (t - first) - length * std::floor((t - first) / length);
}

// Folds t into [first, last], running backwards on every second pass. The period is twice the
// length, and b is the signed distance from the turning point at last: for keys from 0 to 2, t = 3
// gives b = 3 - 0 - 2 = 1 and a result of 2 - 1 = 1.
float PingPongTime(float t, float first, float last)
{
    const float length = last - first;
    if (length == 0.0f)
        return first;
    const float b = (t - first) - 2.0f * length * std::floor((t - first) / (2.0f * length)) - length;
    return first + length - std::fabs(b);
}

template<class T>
using Traits = CurveValueTraits<T>;

// Caches one value for all of [start, end) by zeroing the three higher coefficients. The index is
// only a search hint for the next miss, so 0 serves for either end of the curve.
template<class T>
void SetConstantSegment(AnimationCurveCacheTpl<T>& cache, float start, float end, const T& value)
{
    cache.index = 0;
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = Traits<T>::Splat(0.0f);
    cache.coeff[1] = Traits<T>::Splat(0.0f);
    cache.coeff[2] = Traits<T>::Splat(0.0f);
    cache.coeff[3] = value;
}

// Slopes and weights are not examined, so a key with an infinite slope, which marks a step, still
// passes.
template<class T>
bool IsKeyFinite(const KeyframeTpl<T>& key)
{
    if (!std::isfinite(key.time))
        return false;
    for (int c = 0; c < Traits<T>::kComponents; ++c)
        if (!std::isfinite(Traits<T>::Get(key.value, c)))
            return false;
    return true;
}

template<class T>
bool IsComponentStepped(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, int c)
{
    // A stepped slope on either facing side is enough to hold the segment; the outer slopes of the
    // two keys play no part.
    return IsSteppedSlope(Traits<T>::Get(left.outSlope, c)) || IsSteppedSlope(Traits<T>::Get(right.inSlope, c));
}

// Which components of the segment hold the left value. Quaternion curves hold all four
// together, so a stepped rotation never passes through a non-rotation.
template<class T>
void FindSteppedComponents(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, bool* stepped)
{
    bool any = false;
    for (int c = 0; c < Traits<T>::kComponents; ++c)
    {
        stepped[c] = IsComponentStepped(left, right, c);
        any = any || stepped[c];
    }
    if (Traits<T>::kStepAllComponentsTogether && any)
        for (int c = 0; c < Traits<T>::kComponents; ++c)
            stepped[c] = true;
}
}

// With time at infinity, t >= time holds only for t = infinity, and that t fails t < timeEnd
// whatever timeEnd still contains. This is why timeEnd may stay stale here, while the constructor
// has to set it.
template<class T>
void AnimationCurveCacheTpl<T>::Invalidate()
{
    index = 0;
    time = kInfinity;
}

template<class T>
T AnimationCurveCacheTpl<T>::Evaluate(float t) const
{
    const float d = t - time;
    T result;
    for (int c = 0; c < Traits<T>::kComponents; ++c)
    {
        const float c3 = Traits<T>::Get(coeff[0], c);
        const float c2 = Traits<T>::Get(coeff[1], c);
        const float c1 = Traits<T>::Get(coeff[2], c);
        const float c0 = Traits<T>::Get(coeff[3], c);
        Traits<T>::Set(result, c, c0 + d * (c1 + d * (c2 + d * c3)));
    }
    return result;
}

template<class T>
AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_Curve(kMemDynamicArray)
    , m_PreInfinity(kWrapClamp)
    , m_PostInfinity(kWrapClamp)
    , m_RotationOrder(kDefaultCurveRotationOrder)
{
}

// Resets only the two caches inside the curve. A cache passed in by a caller keeps its old
// polynomial until that caller invalidates it.
template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_EvaluationCache.Invalidate();
    m_ClampCache.Invalidate();
}

template<class T>
T AnimationCurveTpl<T>::Evaluate(float t, CacheType* cache) const
{
    const int count = GetKeyCount();
    if (count == 1)
        return m_Curve[0].value;
    if (count == 0)
        return Traits<T>::Splat(0.0f);

    // The hit test compares the unwrapped t, because cached spans already include the repeat
    // offset. It does not check which curve filled the cache, so a caller's cache belongs to one
    // curve, and to one of Evaluate or EvaluateClamp: the two can give different values for the
    // same time outside the keys.
    CacheType& c = cache != nullptr ? *cache : m_EvaluationCache;
    if (t >= c.time && t < c.timeEnd)
        return c.Evaluate(t);

    const float first = m_Curve[0].time;
    const float last = m_Curve[count - 1].time;
    // Keys edited through GetKey or GetKeys can hold non-finite times, for which neither wrapping
    // nor searching has a meaning.
    if (!std::isfinite(first) || !std::isfinite(last))
        return Traits<T>::Splat(0.0f);

    float wrapped = t;
    float offset = 0.0f;
    // A time equal to the last key already counts as past the end, so a repeating curve starts its
    // next pass there.
    if (t >= last)
    {
        if (m_PostInfinity == kWrapClamp)
        {
            SetConstantSegment(c, last, kInfinity, m_Curve[count - 1].value);
            return m_Curve[count - 1].value;
        }
        // Ping-pong reverses alternate passes, which a cached segment shifted by an offset cannot
        // express. kWrapDefault and unknown modes also take this path, and WrapTime decides what
        // they do.
        if (m_PostInfinity != kWrapRepeat)
            return EvaluateWithoutCache(t);
        // Rounding in RepeatTime can land slightly outside the keys, hence the clamp. For keys at
        // 0 and 2 and t = 5, wrapped is 1 and offset 4, so the segment is cached for [4, 6) and
        // evaluated at d = 5 - 4 = 1.
        wrapped = std::clamp(RepeatTime(t, first, last), first, last);
        offset = t - wrapped;
    }
    else if (t < first)
    {
        if (m_PreInfinity == kWrapClamp)
        {
            // The span starts before t so that earlier times can hit as well; one further back
            // than the lead time misses and caches a new span.
            SetConstantSegment(c, t - kClampCacheLeadTime, first, m_Curve[0].value);
            return m_Curve[0].value;
        }
        if (m_PreInfinity != kWrapRepeat)
            return EvaluateWithoutCache(t);
        wrapped = RepeatTime(t, first, last);
        offset = t - wrapped;
    }

    int left, right;
    FindSegment(wrapped, c.index, left, right);
    // The cached cubic has no place for tangent weights. The cache is left as it was, so each call
    // in such a segment searches and interpolates again.
    if (IsSegmentWeighted(m_Curve[left], m_Curve[right]))
        return EvaluateWithoutCache(t);
    BuildCache(left, right, offset, c);
    return c.Evaluate(t);
}

template<class T>
T AnimationCurveTpl<T>::EvaluateClamp(float t, CacheType* cache) const
{
    const int count = GetKeyCount();
    if (count == 1)
        return m_Curve[0].value;
    if (count == 0)
        return Traits<T>::Splat(0.0f);

    // A cache separate from Evaluate's, since that one may hold repeated segments at times where
    // this method must return an end value.
    CacheType& c = cache != nullptr ? *cache : m_ClampCache;
    if (t >= c.time && t < c.timeEnd)
        return c.Evaluate(t);

    const float first = m_Curve[0].time;
    const float last = m_Curve[count - 1].time;
    if (!std::isfinite(first) || !std::isfinite(last))
        return Traits<T>::Splat(0.0f);

    // Unlike in Evaluate, t == last goes on to the segment search. FindSegment then returns the
    // last key as both left and right, the cubic is evaluated at d = 0 and gives that key's value,
    // and the empty span [last, last) is never hit later.
    if (t > last)
    {
        SetConstantSegment(c, last, kInfinity, m_Curve[count - 1].value);
        return m_Curve[count - 1].value;
    }
    if (t < first)
    {
        SetConstantSegment(c, t - kClampCacheLeadTime, first, m_Curve[0].value);
        return m_Curve[0].value;
    }

    int left, right;
    FindSegment(t, c.index, left, right);
    if (IsSegmentWeighted(m_Curve[left], m_Curve[right]))
        return EvaluateWithoutCache(t);
    // t lies within the keys here, so no offset is needed.
    BuildCache(left, right, 0.0f, c);
    return c.Evaluate(t);
}

// Needs at least one key. Times from the first to the last key, both included, come back
// unchanged, so EvaluateClamp can use EvaluateWithoutCache without the wrap modes having an
// effect.
template<class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    const int count = GetKeyCount();
    const float first = m_Curve[0].time;
    const float last = m_Curve[count - 1].time;
    int mode;
    float end;
    if (t < first)
    {
        mode = m_PreInfinity;
        end = first;
    }
    else if (t > last)
    {
        mode = m_PostInfinity;
        end = last;
    }
    else
        return t;

    switch (mode)
    {
    case kWrapRepeat:
    case kWrapDefault:
        return RepeatTime(t, first, last);
    case kWrapPingPong:
        return PingPongTime(t, first, last);
    default: // clamp, and stored modes this engine does not know
        return end;
    }
}

template<class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
{
    const int count = GetKeyCount();
    if (count == 1)
        return m_Curve[0].value;
    if (count == 0)
        return Traits<T>::Splat(0.0f);
    const float wrapped = WrapTime(t);
    int left, right;
    // Without a cache there is no earlier index to start from; -1 goes straight to the binary
    // search.
    FindSegment(wrapped, -1, left, right);
    return EvaluateSegment(wrapped, m_Curve[left], m_Curve[right]);
}

// Tries the hinted segment and the two beyond it in the direction of t before falling back to a
// binary search, so steadily advancing playback rarely needs the search. With hint 4 and t between
// keys 5 and 6, the forward scan fails on key 5, succeeds on key 6 and returns left = 5.
template<class T>
void AnimationCurveTpl<T>::FindSegment(float t, int hint, int& left, int& right) const
{
    const int count = GetKeyCount();
    const KeyframeType* keys = m_Curve.data();
    left = -1;
    // A cache may come from the caller and hold an index of another curve: only trust it in range.
    if (hint >= 0 && hint < count)
    {
        if (t > keys[hint].time)
        {
            for (int i = 0; i < 3 && hint + i + 1 < count; ++i)
            {
                if (t < keys[hint + i + 1].time)
                {
                    left = hint + i;
                    break;
                }
            }
        }
        else
        {
            for (int i = 0; i < 3 && hint - i >= 0; ++i)
            {
                if (t >= keys[hint - i].time)
                {
                    left = hint - i;
                    break;
                }
            }
        }
    }
    if (left == -1)
    {
        // upper_bound finds the first key strictly after t, so a time equal to a key belongs to
        // the segment that starts there: for times 0, 1, 2 and t = 1 it points at key 2 and left
        // is 1. From the last key on, left and right are both the last key.
        const KeyframeType* after = std::upper_bound(keys, keys + count, t,
            [](float time, const KeyframeType& key) { return time < key.time; });
        left = (int)(after - keys) - 1;
    }
    // A repeated time can round to just before the first key; use the first segment then.
    if (left < 0)
        left = 0;
    right = std::min(left + 1, count - 1);
}

template<class T>
bool AnimationCurveTpl<T>::IsSegmentWeighted(const KeyframeType& left, const KeyframeType& right) const
{
    return left.IsOutWeighted() || right.IsInWeighted();
}

// Converts the Hermite segment to powers of the time since the left key. Values 1 and 5 two units
// apart with zero slopes give dv = 4, c3 = -8 / 8 = -1 and c2 = 12 / 4 = 3, so d = 1 yields 1 + 3
// - 1 = 3, the midpoint.
template<class T>
void AnimationCurveTpl<T>::BuildCache(int leftIndex, int rightIndex, float offset, CacheType& cache) const
{
    const KeyframeType& left = m_Curve[leftIndex];
    const KeyframeType& right = m_Curve[rightIndex];
    cache.index = leftIndex;
    cache.time = left.time + offset;
    cache.timeEnd = right.time + offset;

    // Keeps the divisions by dt2 and dt3 finite when the keys are very close or are the same key.
    // The cached span above still uses the real key times.
    const float dt = std::max(right.time - left.time, kMinSegmentSpan);
    const float dt2 = dt * dt;
    const float dt3 = dt2 * dt;
    bool stepped[Traits<T>::kComponents];
    FindSteppedComponents(left, right, stepped);
    for (int c = 0; c < Traits<T>::kComponents; ++c)
    {
        const float leftValue = Traits<T>::Get(left.value, c);
        // Stepped components must bypass the formulas below, where an infinite slope would produce
        // infinite or NaN coefficients.
        if (stepped[c])
        {
            Traits<T>::Set(cache.coeff[0], c, 0.0f);
            Traits<T>::Set(cache.coeff[1], c, 0.0f);
            Traits<T>::Set(cache.coeff[2], c, 0.0f);
            Traits<T>::Set(cache.coeff[3], c, leftValue);
            continue;
        }
        const float outSlope = Traits<T>::Get(left.outSlope, c);
        const float inSlope = Traits<T>::Get(right.inSlope, c);
        const float dv = Traits<T>::Get(right.value, c) - leftValue;
        Traits<T>::Set(cache.coeff[0], c, (outSlope * dt + inSlope * dt - 2.0f * dv) / dt3);
        Traits<T>::Set(cache.coeff[1], c, (3.0f * dv - 2.0f * outSlope * dt - inSlope * dt) / dt2);
        Traits<T>::Set(cache.coeff[2], c, outSlope);
        Traits<T>::Set(cache.coeff[3], c, leftValue);
    }
}

// Takes t in the curve's own, already wrapped time. Stepping is decided per component but
// weighting for the whole segment, so one weighted side sends every component that is not stepped
// through the Bezier path.
template<class T>
T AnimationCurveTpl<T>::EvaluateSegment(float t, const KeyframeType& left, const KeyframeType& right) const
{
    bool stepped[Traits<T>::kComponents];
    FindSteppedComponents(left, right, stepped);
    const bool weighted = IsSegmentWeighted(left, right);
    T result;
    for (int c = 0; c < Traits<T>::kComponents; ++c)
    {
        const float leftValue = Traits<T>::Get(left.value, c);
        float value;
        if (stepped[c])
            value = leftValue;
        else if (!weighted)
            value = HermiteInterpolate(t, left.time, leftValue, Traits<T>::Get(left.outSlope, c),
                                       right.time, Traits<T>::Get(right.value, c), Traits<T>::Get(right.inSlope, c));
        else
        {
            // A side whose weight is not enabled uses the default, whatever number its weight
            // field stores.
            const float w0 = left.IsOutWeighted() ? Traits<T>::Get(left.outWeight, c) : kDefaultKeyframeWeight;
            const float w1 = right.IsInWeighted() ? Traits<T>::Get(right.inWeight, c) : kDefaultKeyframeWeight;
            value = BezierInterpolate(t, left.time, leftValue, Traits<T>::Get(left.outSlope, c), w0,
                                      right.time, Traits<T>::Get(right.value, c), Traits<T>::Get(right.inSlope, c), w1);
        }
        Traits<T>::Set(result, c, value);
    }
    return result;
}

template<class T>
int AnimationCurveTpl<T>::AddKey(const KeyframeType& key)
{
    KeyframeType* keys = m_Curve.data();
    const int count = GetKeyCount();
    const KeyframeType* at = std::lower_bound(keys, keys + count, key.time,
        [](const KeyframeType& k, float time) { return k.time < time; });
    // The position is kept as an index because push_back may move the array and leave the pointer
    // dangling. A failed push_back returns -1, just as a duplicate time does.
    const int index = (int)(at - keys);
    if (index < count && keys[index].time == key.time)
        return -1;
    if (!m_Curve.push_back(key))
        return -1;
    // Moves the appended key into its place and shifts the later ones up by one: adding 2 to times
    // 0, 1, 3 gives 0, 1, 3, 2 and then 0, 1, 2, 3, with index 2 returned.
    std::rotate(m_Curve.begin() + index, m_Curve.end() - 1, m_Curve.end());
    InvalidateCache();
    return index;
}

// Leaves the caches alone, so the caller must invalidate them.
template<class T>
void AnimationCurveTpl<T>::SortKeys()
{
    std::sort(m_Curve.begin(), m_Curve.end(),
        [](const KeyframeType& a, const KeyframeType& b) { return a.time < b.time; });
}

template<class T>
void AnimationCurveTpl<T>::Assign(const KeyframeType* keys, int count)
{
    m_Curve.assign(keys, keys + (count > 0 ? count : 0));
    // Has to come before the sort, since a NaN time would break the strict ordering std::sort
    // requires.
    RemoveNonFiniteKeys();
    SortKeys();
    InvalidateCache();
}

// Removes the half-open range [first, last) after clamping both ends; a last below first removes
// nothing. With five keys, RemoveKeys(1, 3) moves keys 3 and 4 down to 1 and 2 and leaves three.
template<class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    const int count = GetKeyCount();
    first = std::clamp(first, 0, count);
    last = std::clamp(last, first, count);
    KeyframeType* end = std::copy(m_Curve.begin() + last, m_Curve.end(), m_Curve.begin() + first);
    m_Curve.resize_uninitialized(end - m_Curve.begin());
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::RemoveNonFiniteKeys()
{
    // remove_if keeps the remaining keys in their order, so a sorted curve stays sorted.
    KeyframeType* end = std::remove_if(m_Curve.begin(), m_Curve.end(),
        [](const KeyframeType& key) { return !IsKeyFinite(key); });
    m_Curve.resize_uninitialized(end - m_Curve.begin());
    InvalidateCache();
}

// Dividing the slopes keeps the curve's shape: with factor 2, a slope of 3 over one unit becomes
// 1.5 over two, the same rise. The factor must be positive, since zero would merge all key times
// and a negative one would reverse their order.
template<class T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    for (KeyframeType& key : m_Curve)
    {
        key.time *= factor;
        for (int c = 0; c < Traits<T>::kComponents; ++c)
        {
            Traits<T>::Set(key.inSlope, c, Traits<T>::Get(key.inSlope, c) / factor);
            Traits<T>::Set(key.outSlope, c, Traits<T>::Get(key.outSlope, c) / factor);
        }
    }
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::GetRange(float& start, float& end) const
{
    if (m_Curve.size() == 0)
    {
        // An inverted range, so taking the minimum start and maximum end over several curves
        // ignores an empty one.
        start = kInfinity;
        end = -kInfinity;
        return;
    }
    start = m_Curve[0].time;
    end = m_Curve[m_Curve.size() - 1].time;
}

// Compares floats exactly and includes weights even where the weighted mode leaves them unused;
// the caches do not count. A curve holding a NaN equals itself through the address test, but not a
// copy of itself.
template<class T>
bool AnimationCurveTpl<T>::operator==(const AnimationCurveTpl& other) const
{
    if (this == &other)
        return true;
    if (m_PreInfinity != other.m_PreInfinity || m_PostInfinity != other.m_PostInfinity ||
        m_RotationOrder != other.m_RotationOrder || m_Curve.size() != other.m_Curve.size())
        return false;
    for (size_t i = 0; i < m_Curve.size(); ++i)
    {
        const KeyframeType& a = m_Curve[i];
        const KeyframeType& b = other.m_Curve[i];
        if (a.time != b.time || a.weightedMode != b.weightedMode)
            return false;
        for (int c = 0; c < Traits<T>::kComponents; ++c)
        {
            if (Traits<T>::Get(a.value, c) != Traits<T>::Get(b.value, c) ||
                Traits<T>::Get(a.inSlope, c) != Traits<T>::Get(b.inSlope, c) ||
                Traits<T>::Get(a.outSlope, c) != Traits<T>::Get(b.outSlope, c) ||
                Traits<T>::Get(a.inWeight, c) != Traits<T>::Get(b.inWeight, c) ||
                Traits<T>::Get(a.outWeight, c) != Traits<T>::Get(b.outWeight, c))
                return false;
        }
    }
    return true;
}

// The member templates are defined in this source file, so each value type in use must be
// instantiated here. The tangent helpers are defined and instantiated in
// AnimationCurveTangents.cpp.
template struct AnimationCurveCacheTpl<float>;
template struct AnimationCurveCacheTpl<Vector3f>;
template struct AnimationCurveCacheTpl<Quaternionf>;
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
