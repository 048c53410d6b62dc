/*
 * Replaces the weighted segments of an animation curve with plain keys sampled on a frame grid.
 * ResampleWeightedSegments first rejects unusable input, then walks the segments once, appending
 * to destination; keys of unweighted segments are copied over. Each refusal comes before the first
 * append, so a false return leaves destination untouched.
 */
#include "Runtime/Math/WeightedCurveResampling.h"

#include <cmath>
#include <cstdint>

namespace
{
template<class T>
bool IsSegmentWeighted(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right)
{
    // Only the two sides facing the segment matter: the out side of its left key and the in side
    // of its right key.
    return left.IsOutWeighted() || right.IsInWeighted();
}

// Frame numbers are truncated towards zero, except that negative values round down.
int64_t FloorToFrame(float v)
{
    // For example -0.25 becomes about -1.25 and truncates to -1, while 2.7 truncates to 2.
    if (v < 0.0f)
        v = v - 0.99999994f;
    return (int64_t)std::trunc(v);
}

// Times beyond this cannot be turned into 64-bit frame numbers.
constexpr float kMaxFrameMagnitude = 9.0e18f;

template<class T>
void AppendSample(AnimationCurveTpl<T>& destination, const KeyframeTpl<T>& key)
{
    destination.GetKeys().push_back(key);
    // Passes the index of the key before the new one, so destination must already hold a key when
    // this is called.
    destination.SetLinearTangentAt(destination.GetKeyCount() - 2);
}
}

template<class T>
bool CurveHasWeightedKeys(const AnimationCurveTpl<T>& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return false;
    // Tests keys rather than segments: an in weight on the first key counts here although no
    // segment uses it.
    for (int i = 0; i < count; ++i)
        if (curve.GetKey(i).weightedMode != kNotWeighted)
            return true;
    return false;
}

// Destination must be a different curve from source, since source is still being read while keys
// are appended.
template<class T>
bool ResampleWeightedSegments(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float rate)
{
    typedef KeyframeTpl<T> KeyframeType;
    const int count = source.GetKeyCount();
    // Written as a negated comparison so that a NaN rate is refused too.
    if (count < 2 || !(rate > 0.0f) || !std::isfinite(rate))
        return false;
    bool anyWeighted = false;
    for (int k = 0; k + 1 < count; ++k)
        anyWeighted = anyWeighted || IsSegmentWeighted(source.GetKey(k), source.GetKey(k + 1));
    if (!anyWeighted)
        return false;
    const float firstTime = source.GetKey(0).time * rate;
    const float lastTime = source.GetKey(count - 1).time * rate;
    // Only the end keys are tested, which bounds the others as long as keys are in time order. NaN
    // and infinite times fail as well.
    if (!(std::fabs(firstTime) < kMaxFrameMagnitude) || !(std::fabs(lastTime) < kMaxFrameMagnitude))
        return false;

    typename AnimationCurveTpl<T>::CacheType cache;
    bool converting = false;
    for (int k = 0; k + 1 < count; ++k)
    {
        const KeyframeType& left = source.GetKey(k);
        const KeyframeType& right = source.GetKey(k + 1);
        if (!IsSegmentWeighted(left, right))
        {
            // The left key is already the last one in destination, so only the right key is added.
            if (converting)
                destination.GetKeys().push_back(right);
            continue;
        }

        if (!converting)
        {
            for (int i = 0; i < k; ++i)
                destination.GetKeys().push_back(source.GetKey(i));
        }
        const int destinationCount = destination.GetKeyCount();
        if (destinationCount > 0 && destination.GetKey(destinationCount - 1).time == left.time)
        {
            // The previous segment already ended with this key: keep it (and the in side the
            // previous segment shaped) rather than append a second key at the same time, but
            // make its out side plain, as the samples that follow expect.
            KeyframeType& existing = destination.GetKey(destinationCount - 1);
            existing.weightedMode &= ~kOutWeighted;
            existing.outWeight = CurveValueTraits<T>::Splat(kDefaultKeyframeWeight);
        }
        else
        {
            destination.GetKeys().push_back(KeyframeType(left.time, left.value));
        }

        // Both ends are rounded to the nearest frame and left out of the loop, so samples stay
        // about half a frame clear of the end keys. At rate 30 from time 0 to 0.1, frames 1 and 2
        // are sampled; a segment shorter than a frame gets none.
        const int64_t firstFrame = FloorToFrame(left.time * rate + 0.5f) + 1;
        const int64_t lastFrame = FloorToFrame(right.time * rate + 0.5f);
        for (int64_t frame = firstFrame; frame < lastFrame; ++frame)
        {
            const float time = (float)frame / rate;
            AppendSample(destination, KeyframeType(time, source.Evaluate(time, &cache)));
        }
        AppendSample(destination, KeyframeType(right.time, right.value));
        converting = true;
    }
    // Keys were pushed straight into the key array, so anything the curve had cached must be
    // dropped.
    destination.InvalidateCache();
    return true;
}

// The template bodies live in this source file, so other files can link only against the key types
// listed here.
template bool CurveHasWeightedKeys(const AnimationCurveTpl<float>&);
template bool ResampleWeightedSegments(const AnimationCurveTpl<float>&, AnimationCurveTpl<float>&, float);
template bool CurveHasWeightedKeys(const AnimationCurveTpl<Vector3f>&);
template bool ResampleWeightedSegments(const AnimationCurveTpl<Vector3f>&, AnimationCurveTpl<Vector3f>&, float);
template bool CurveHasWeightedKeys(const AnimationCurveTpl<Quaternionf>&);
template bool ResampleWeightedSegments(const AnimationCurveTpl<Quaternionf>&, AnimationCurveTpl<Quaternionf>&, float);
