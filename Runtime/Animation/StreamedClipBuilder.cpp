/*
 * Converts keyframe curves into streamed and dense clip data. For the streamed form the Add
 * methods only append to m_Keys, in the order the curves arrive, and Finish sorts and encodes what
 * is there, so it has to be called last. For the dense form InitDenseClip has to succeed first,
 * because the samplers read the frame count, column count, rate and begin time it stores. A
 * sampler then overwrites only its own columns, so columns without a curve stay zero.
 */
#include "Runtime/Animation/StreamedClipBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Math/CurveValueTraits.h"

StreamedClipBuilder::StreamedClipBuilder(uint32_t curveCount, size_t expectedKeyCount)
    : m_CurveCount(curveCount)
{
    m_Keys.reserve(expectedKeyCount);
}

void StreamedClipBuilder::AddSteppedKeys(uint32_t curveIndex, const float* times, const float* values, int count)
{
    // times[0] is ignored, so the first value also holds before its own time. Times {0.5, 1} with
    // values {3, 4} give 3 up to time 1 and 4 from there on.
    for (int i = 0; i < count; ++i)
        m_Keys.push_back(PendingStreamedKey{i == 0 ? stridel::kStreamedClipStartTime : times[i], curveIndex, {0.0f, 0.0f, 0.0f, values[i]}});
}

void ComputeStreamedSegment(float dt, float v0, float v1, float outSlope0, float inSlope1, float coeff[4])
{
    // An infinite slope would otherwise spread through the divisions below into the coefficients;
    // with only d set the segment holds v0 until the next key.
    if (!std::isfinite(outSlope0) || !std::isfinite(inSlope1))
    {
        coeff[0] = coeff[1] = coeff[2] = 0.0f;
        coeff[3] = v0;
        return;
    }
    // Two keyframes at the same time would otherwise divide by zero.
    dt = std::max(dt, 0.0001f);
    const float delta = v1 - v0;
    // Hermite segment in powers of the seconds t since the left key: ((a·t + b)·t + c)·t + d. With
    // dt = 2, v0 = 1, v1 = 5 and zero slopes, delta is 4, a = -1 and b = 3, so t = 2 gives -8 + 12
    // + 1 = 5, the right value.
    coeff[0] = (outSlope0 * dt + inSlope1 * dt - 2.0f * delta) / (dt * dt * dt);
    coeff[1] = (3.0f * delta - 2.0f * outSlope0 * dt - inSlope1 * dt) / (dt * dt);
    coeff[2] = outSlope0;
    coeff[3] = v0;
}

template<class T>
void StreamedClipBuilder::AddCurve(uint32_t firstCurveIndex, const AnimationCurveTpl<T>& curve)
{
    using Traits = CurveValueTraits<T>;
    const int keyCount = curve.GetKeyCount();
    if (keyCount == 0)
        return;
    const auto& first = curve.GetKey(0);
    const auto& last = curve.GetKey(keyCount - 1);
    for (int component = 0; component < Traits::kComponents; ++component)
    {
        const uint32_t curveIndex = firstCurveIndex + static_cast<uint32_t>(component);
        // Holds the first value before the first keyframe. A curve that already starts at the
        // lowest float gets no lead-in, which would duplicate the time of its first key.
        if (first.time != stridel::kStreamedClipStartTime)
            m_Keys.push_back(PendingStreamedKey{stridel::kStreamedClipStartTime, curveIndex, {0.0f, 0.0f, 0.0f, Traits::Get(first.value, component)}});
        // Three keyframes give a lead-in, two segments and the closing key, four keys per
        // component; a single keyframe skips this loop.
        for (int j = 0; j + 1 < keyCount; ++j)
        {
            const auto& left = curve.GetKey(j);
            const auto& right = curve.GetKey(j + 1);
            PendingStreamedKey key{left.time, curveIndex, {}};
            ComputeStreamedSegment(right.time - left.time, Traits::Get(left.value, component), Traits::Get(right.value, component),
                Traits::Get(left.outSlope, component), Traits::Get(right.inSlope, component), key.coeff);
            m_Keys.push_back(key);
        }
        m_Keys.push_back(PendingStreamedKey{last.time, curveIndex, {0.0f, 0.0f, 0.0f, Traits::Get(last.value, component)}});
    }
}

void StreamedClipBuilder::AddFloatCurve(uint32_t curveIndex, const AnimationCurve& curve)
{
    AddCurve(curveIndex, curve);
}

void StreamedClipBuilder::AddVectorCurve(uint32_t firstCurveIndex, const AnimationCurveVector3& curve)
{
    AddCurve(firstCurveIndex, curve);
}

void StreamedClipBuilder::AddQuaternionCurve(uint32_t firstCurveIndex, const AnimationCurveQuaternion& curve)
{
    AddCurve(firstCurveIndex, curve);
}

bool StreamedClipBuilder::Finish(stridel::StreamedClip& out, RuntimeBaseAllocator& alloc)
{
    // Finish groups keys by scanning neighbours, so equal times must be adjacent. Being stable,
    // the sort keeps keys of the same time and curve in the order they were added.
    std::stable_sort(m_Keys.begin(), m_Keys.end(), [](const PendingStreamedKey& a, const PendingStreamedKey& b) {
        if (a.time != b.time)
            return a.time < b.time;
        return a.curveIndex < b.curveIndex;
    });
    dynamic_array<uint32_t> words(kMemTempAlloc);
    // Upper bound, reached when each key has a frame of its own: two words of time and count, then
    // five of curve index and coefficients. Keys sharing a time share the two header words.
    words.reserve(m_Keys.size() * 7 + stridel::kStreamedFrameWords);
    auto pushFloat = [&words](float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        words.push_back(bits);
    };
    for (size_t i = 0; i < m_Keys.size();)
    {
        size_t end = i + 1;
        while (end < m_Keys.size() && m_Keys[end].time == m_Keys[i].time)
            ++end;
        pushFloat(m_Keys[i].time);
        words.push_back(static_cast<uint32_t>(end - i));
        for (; i < end; ++i)
        {
            words.push_back(m_Keys[i].curveIndex);
            for (float c : m_Keys[i].coeff)
                pushFloat(c);
        }
    }
    // Written even when there are no keys, so the stream is never empty.
    pushFloat(std::numeric_limits<float>::infinity());
    words.push_back(0);

    auto* data = static_cast<uint32_t*>(alloc.Allocate(words.size() * sizeof(uint32_t), alignof(uint32_t)));
    // The output is still untouched here; its fields are set only once the block exists.
    if (data == nullptr)
        return false;
    std::memcpy(data, words.data(), words.size() * sizeof(uint32_t));
    // Counted in 32-bit words, not bytes.
    out.dataSize = static_cast<uint32_t>(words.size());
    out.data.Set(data);
    out.curveCount = m_CurveCount;
    return true;
}

float ClampClipSampleRate(float rate)
{
    // Only NaN differs from itself. Clamping would let it through, since its comparisons are all
    // false, while infinite rates clamp normally.
    if (rate != rate)
        return 30.0f;
    return std::clamp(rate, kMinClipSampleRate, kMaxClipSampleRate);
}

bool InitDenseClip(stridel::DenseClip& dense, uint32_t curveCount, RuntimeBaseAllocator& alloc, float beginTime, float stopTime,
    float sampleRate)
{
    // Frame numbers stay well inside int32 whatever the range.
    constexpr float kMaxDenseFrames = 16777216.0f;
    sampleRate = ClampClipSampleRate(sampleRate);
    float n = (stopTime - beginTime) * sampleRate;
    // Testing n also catches an infinite stop time and a range whose product overflows; the clip
    // has not been modified yet.
    if (!std::isfinite(beginTime) || !std::isfinite(n))
        return false;
    if (n >= 0.0f)
        n += 0.99999994f;
    n = std::min(n, kMaxDenseFrames);
    // Even a range of zero length gets two frames.
    const int32_t frames = std::max(2, static_cast<int32_t>(n) + 1);
    dense.m_SampleArray.Set(nullptr);
    dense.m_FrameCount = frames;
    dense.m_CurveCount = curveCount;
    dense.m_SampleRate = sampleRate;
    dense.m_BeginTime = beginTime;
    dense.m_SampleArraySize = curveCount * static_cast<uint32_t>(frames);
    // No curves is a success with a null sample array.
    if (dense.m_SampleArraySize == 0)
        return true;
    auto* samples = static_cast<float*>(alloc.Allocate(sizeof(float) * dense.m_SampleArraySize, alignof(float)));
    if (samples == nullptr)
    {
        // Keeps the size in step with the sample pointer, which is still null.
        dense.m_SampleArraySize = 0;
        return false;
    }
    std::memset(samples, 0, sizeof(float) * dense.m_SampleArraySize);
    dense.m_SampleArray.Set(samples);
    return true;
}

namespace
{
template<class T>
void SampleDenseCurve(stridel::DenseClip& dense, uint32_t firstColumn, const AnimationCurveTpl<T>& curve)
{
    using Traits = CurveValueTraits<T>;
    float* samples = dense.m_SampleArray.Get();
    // A curve that does not fit in the row is skipped whole instead of spilling into the next
    // frame: a three-component curve at column 2 of 4 would need 5 columns.
    if (samples == nullptr || firstColumn + Traits::kComponents > dense.m_CurveCount)
        return;
    for (int32_t f = 0; f < dense.m_FrameCount; ++f)
    {
        // Computed from the frame index instead of by adding steps, so rounding errors do not
        // build up over a long clip.
        const T value = curve.Evaluate(dense.m_BeginTime + static_cast<float>(f) / dense.m_SampleRate);
        // One frame is one row of m_CurveCount floats: with 10 columns, frame 2, first column 4
        // and component 1 land at 2 · 10 + 4 + 1 = 25.
        for (int component = 0; component < Traits::kComponents; ++component)
            samples[static_cast<size_t>(f) * dense.m_CurveCount + firstColumn + component] = Traits::Get(value, component);
    }
}
}

void SampleDenseFloatCurve(stridel::DenseClip& dense, uint32_t column, const AnimationCurve& curve)
{
    SampleDenseCurve(dense, column, curve);
}

void SampleDenseVectorCurve(stridel::DenseClip& dense, uint32_t firstColumn, const AnimationCurveVector3& curve)
{
    SampleDenseCurve(dense, firstColumn, curve);
}

void SampleDenseQuaternionCurve(stridel::DenseClip& dense, uint32_t firstColumn, const AnimationCurveQuaternion& curve)
{
    SampleDenseCurve(dense, firstColumn, curve);
}
