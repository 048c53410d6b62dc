#pragma once
// Writers of the two sampled clip storages. StreamedClipBuilder collects cubic keys of any number of curve
// components and writes them as one time-sorted key stream; the dense functions fill a frame-major table of
// samples at a fixed rate. Both write their final block through a stridel allocator.
#include <cstdint>

#include "Runtime/Animation/Stridel/Clip.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

struct PendingStreamedKey
{
    float time;
    uint32_t curveIndex;
    float coeff[4];
};

class StreamedClipBuilder
{
public:
    StreamedClipBuilder(uint32_t curveCount, size_t expectedKeyCount);

    // Key i steps to values[i] at times[i] (the first at the lowest float): object-reference curves.
    void AddSteppedKeys(uint32_t curveIndex, const float* times, const float* values, int count);
    // A constant lead-in key at the lowest float, one cubic key per segment and a constant key at the last
    // keyframe; vector and quaternion curves give one component curve per coordinate from the first index on.
    void AddFloatCurve(uint32_t curveIndex, const AnimationCurve& curve);
    void AddVectorCurve(uint32_t firstCurveIndex, const AnimationCurveVector3& curve);
    void AddQuaternionCurve(uint32_t firstCurveIndex, const AnimationCurveQuaternion& curve);

    // Sorts the keys (time, then curve), writes one frame per run of equal times and the end frame
    // {+infinity, 0}, and copies the words into the allocator. False when it has no room.
    bool Finish(stridel::StreamedClip& out, RuntimeBaseAllocator& alloc);

    const dynamic_array<PendingStreamedKey>& GetPendingKeys() const { return m_Keys; }

private:
    template<class T>
    void AddCurve(uint32_t firstCurveIndex, const AnimationCurveTpl<T>& curve);

    dynamic_array<PendingStreamedKey> m_Keys{kMemTempAlloc};
    uint32_t m_CurveCount;
};

// The cubic of a segment from two keyframes' values and slopes: a = b = c = 0, d = v0 when a slope is not finite
// (a stepped tangent); segments shorter than 0.0001 s count as 0.0001 s long.
void ComputeStreamedSegment(float dt, float v0, float v1, float outSlope0, float inSlope1, float coeff[4]);

// Dense frames over [begin, stop] at the rate (clamped to 1 … 1,000 samples per second): max(2, ceil(n) + 1)
// frames for n = (stop − begin) × rate, zero-filled. False when the range is not finite or no room is left.
bool InitDenseClip(stridel::DenseClip& dense, uint32_t curveCount, RuntimeBaseAllocator& alloc, float beginTime, float stopTime,
    float sampleRate);
void SampleDenseFloatCurve(stridel::DenseClip& dense, uint32_t column, const AnimationCurve& curve);
void SampleDenseVectorCurve(stridel::DenseClip& dense, uint32_t firstColumn, const AnimationCurveVector3& curve);
void SampleDenseQuaternionCurve(stridel::DenseClip& dense, uint32_t firstColumn, const AnimationCurveQuaternion& curve);

inline constexpr float kMinClipSampleRate = 1.0f;
inline constexpr float kMaxClipSampleRate = 1000.0f;
// A sample rate inside 1 … 1,000 (30 for one that is not a number).
float ClampClipSampleRate(float rate);
