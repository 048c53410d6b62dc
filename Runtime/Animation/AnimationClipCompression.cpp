// Rotation curves in packed form: key times as hundredths of a second (deltas, as few bits as the largest
// needs), quaternions in 32 bits (the largest component dropped and rebuilt), slopes in 6 bits between their
// smallest and largest value (out-slopes only when some key's differ from its in-slopes).
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr uint32_t kSlopeBits = 6;
constexpr float kNegativeTimeTolerance = -0.00001f;

// Packs the slope list; a stepped (infinite) or broken slope is held at the nearest end of the finite ones so
// that it cannot spoil the range of the others.
void PackSlopes(dynamic_array<float>& slopes, PackedBitVector& packed)
{
    // The bounds start inverted, so a list without one finite slope, the empty list included, is
    // still inverted after the loop and falls back to 0..0. For {1, +inf, 3, NaN} the range is
    // 1..3 and the list is packed as {1, 3, 3, 1}.
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    for (float v : slopes)
        if (std::isfinite(v))
        {
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    if (lowest > highest)
        lowest = highest = 0.0f;
    for (float& v : slopes)
        if (!std::isfinite(v))
            v = std::isnan(v) ? lowest : (v > 0.0f ? highest : lowest);
    packed.PackFloats(slopes.data(), 1, sizeof(float), static_cast<uint32_t>(slopes.size()), kSlopeBits, false);
}

// Exact comparison: a difference in the last bit already makes the caller store out-slopes. NaN
// equals nothing, so a key with a NaN slope counts as differing.
bool SameSlopes(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
}

// Fills one packed entry per rotation curve, at the same index, and leaves the clip's own curves
// as they are. DecompressRotationCurves relies on the order in which the flat arrays are filled
// here.
void AnimationClip::CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed) const
{
    // Declared outside the loop so that a clip with many such curves logs once per call.
    bool logged = false;
    compressed.resize_initialized(m_RotationCurves.size());
    for (size_t c = 0; c < m_RotationCurves.size(); ++c)
    {
        const AnimationCurveQuaternion& curve = m_RotationCurves[c].curve;
        CompressedAnimationCurve& out = compressed[c];
        const uint32_t n = static_cast<uint32_t>(curve.GetKeyCount());

        // Starting at 0 lets a curve that begins late keep its offset, while one with negative
        // keys is shifted until its earliest key is 0, because the deltas are unsigned. Times
        // -0.5, 0 and 0.25 become 0, 50 and 75 hundredths, are stored as 0, 50 and 25, and come
        // back as 0, 0.5 and 0.75.
        float base = 0.0f;
        for (uint32_t i = 0; i < n; ++i)
            base = std::min(base, curve.GetKey(i).time);
        dynamic_array<uint32_t> deltas(n, kMemTempAlloc);
        uint32_t previous = 0;
        for (uint32_t i = 0; i < n; ++i)
        {
            const double hundredths = (double(curve.GetKey(i).time) - base) * 100.0;
            // The fraction is cut off. A NaN time fails the comparison and becomes 0; the cap
            // keeps the cast defined, since converting a double beyond the 32-bit range is
            // undefined.
            const uint32_t q = hundredths > 0.0 ? static_cast<uint32_t>(std::min(hundredths, 4294967295.0)) : 0u;
            // A key earlier than one before it gets delta 0 while previous keeps the larger time,
            // so later keys still add up: 10, 5, 12 is stored as 10, 0, 2 and read back as 10, 10,
            // 12.
            deltas[i] = q >= previous ? q - previous : 0u;
            previous = std::max(previous, q);
        }
        out.m_Times.bits.PackInts(deltas.data(), n);

        dynamic_array<float> values(size_t(n) * 4, kMemTempAlloc);
        bool outDiffers = false;
        for (uint32_t i = 0; i < n; ++i)
        {
            const KeyframeQuaternion& key = curve.GetKey(i);
            values[i * 4 + 0] = key.value.x;
            values[i * 4 + 1] = key.value.y;
            values[i * 4 + 2] = key.value.z;
            values[i * 4 + 3] = key.value.w;
            outDiffers |= !SameSlopes(key.inSlope, key.outSlope);
        }
        out.m_Values.bits.PackQuats(values.data(), n);

        // The in-slopes of all keys come first, then, if one key differs, the out-slopes of all
        // keys. Three keys give 12 or 24 floats, and in the long form the out-slope of key 1
        // starts at 12 + 4 = 16. The reader tells the forms apart by the count alone.
        dynamic_array<float> slopes(size_t(n) * (outDiffers ? 8 : 4), kMemTempAlloc);
        for (uint32_t i = 0; i < n; ++i)
        {
            const KeyframeQuaternion& key = curve.GetKey(i);
            const float in[4] = {key.inSlope.x, key.inSlope.y, key.inSlope.z, key.inSlope.w};
            const float outSlope[4] = {key.outSlope.x, key.outSlope.y, key.outSlope.z, key.outSlope.w};
            for (int k = 0; k < 4; ++k)
            {
                slopes[i * 4 + k] = in[k];
                if (outDiffers)
                    slopes[size_t(n) * 4 + i * 4 + k] = outSlope[k];
            }
        }
        // All components of both slope kinds share one range, so a single steep slope coarsens the
        // steps for the whole curve.
        PackSlopes(slopes, out.m_Slopes.bits);
        out.m_PreInfinity = curve.GetPreInfinity();
        out.m_PostInfinity = curve.GetPostInfinity();
        out.m_Path = m_RotationCurves[c].path;

        if (!logged && n > 0 && curve.GetKey(0).time < kNegativeTimeTolerance)
        {
            logged = true;
            DebugStringToFile(FormatString("Animation Clip %s contains negative time keys. This may cause your animation to look wrong, as negative "
                                           "time keys are not supported in compressed animation clips!",
                                  GetName())
                                  .c_str(),
                __FILE__, __LINE__, kLog, GetInstanceID());
        }
    }
}

// Builds the curves in a local list and swaps it in as the last step, so a false return leaves
// m_RotationCurves as it was. The callers turn false into a failed transfer.
bool AnimationClip::DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed)
{
    dynamic_array<QuaternionCurve> curves(kMemAnimation);
    curves.resize_initialized(compressed.size());
    for (size_t c = 0; c < compressed.size(); ++c)
    {
        const CompressedAnimationCurve& packed = compressed[c];
        const uint32_t n = packed.m_Times.bits.m_NumItems;
        // Every list must hold exactly the keys the times announce, at bit sizes a reader can take.
        if (packed.m_Values.bits.m_NumItems != n || packed.m_Times.bits.m_BitSize > 32 || packed.m_Slopes.bits.m_BitSize > 32)
            return false;
        const uint64_t slopeCount = packed.m_Slopes.bits.m_NumItems;
        // The products are taken in 64 bits: with n = 0x40000000, n * 4 would wrap to 0 in 32 bits
        // and an empty slope list would match.
        if (n != 0 && slopeCount != uint64_t(n) * 4 && slopeCount != uint64_t(n) * 8)
            return false;
        // Has to come before the arrays below, which are sized from these same counts.
        if (!packed.m_Times.bits.Holds(n, packed.m_Times.bits.m_BitSize) || !packed.m_Values.bits.Holds(n, 32) ||
            !packed.m_Slopes.bits.Holds(slopeCount, packed.m_Slopes.bits.m_BitSize))
            return false;

        dynamic_array<uint32_t> deltas(n, kMemTempAlloc);
        dynamic_array<float> values(size_t(n) * 4, kMemTempAlloc);
        dynamic_array<float> slopes(slopeCount, kMemTempAlloc);
        if (n != 0)
        {
            if (!packed.m_Times.bits.UnpackInts(deltas.data()) || !packed.m_Values.bits.UnpackQuats(values.data()))
                return false;
            if (!packed.m_Slopes.bits.UnpackFloats(slopes.data(), 1, sizeof(float), 0, static_cast<int32_t>(slopeCount)))
                return false;
        }
        AnimationCurveQuaternion::KeyframeArray& keys = curves[c].curve.GetKeys();
        keys.resize_initialized(n);
        // Each delta may use all 32 bits, so their sum needs more.
        uint64_t sum = 0;
        const bool separateOut = slopeCount == uint64_t(n) * 8;
        for (uint32_t i = 0; i < n; ++i)
        {
            sum += deltas[i];
            KeyframeQuaternion& key = keys[i];
            // The packed form carries time, value and slopes; a fresh key gives any other field
            // its default.
            key = KeyframeQuaternion();
            key.time = static_cast<float>(double(sum) * 0.01);
            key.value = Quaternionf(values[i * 4], values[i * 4 + 1], values[i * 4 + 2], values[i * 4 + 3]);
            const float* in = &slopes[size_t(i) * 4];
            // With no separate out-slopes the in-slope serves both sides; the writer leaves them
            // out when the two match on every key.
            const float* out = separateOut ? &slopes[size_t(n) * 4 + size_t(i) * 4] : in;
            key.inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
            key.outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
        }
        curves[c].curve.SetPreInfinity(packed.m_PreInfinity);
        curves[c].curve.SetPostInfinity(packed.m_PostInfinity);
        // The keys were written through the reference from GetKeys, so what the curve has cached
        // no longer fits them.
        curves[c].curve.InvalidateCache();
        curves[c].path = packed.m_Path;
    }
    m_RotationCurves.swap(curves);
    return true;
}
