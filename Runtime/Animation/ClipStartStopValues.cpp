#include "Runtime/Animation/ClipStartStopValues.h"

#include <cmath>

#include "Runtime/Animation/Stridel/ClipSampling.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Animation/Stridel/Xform.h"

namespace
{
// Muscle-table entries of the root position (x, y, z) and rotation (x, y, z, w).
constexpr int kRootTranslationEntry = 7;

bool RootFromSamples(const stridel::ClipMuscleConstant& constant, const float* values, uint32_t count, stridel::xform& root)
{
    int32_t curves[7];
    for (int k = 0; k < 7; ++k)
    {
        curves[k] = constant.m_IndexArray[kRootTranslationEntry + k];
        if (curves[k] < 0 || static_cast<uint32_t>(curves[k]) >= count)
            return false;
    }
    root.t = {values[curves[0]], values[curves[1]], values[curves[2]], 0.0f};
    root.q = stridel::QuatNormalize(stridel::float4{values[curves[3]], values[curves[4]], values[curves[5]], values[curves[6]]});
    return true;
}
}

void ComputeClipStartStopValues(stridel::ClipMuscleConstant& constant, RuntimeBaseAllocator& alloc)
{
    if (constant.m_Clip.IsNull())
        return;
    const stridel::Clip& clip = *constant.m_Clip;
    stridel::memory::HeapAllocator temp(kMemTempAlloc);
    stridel::ClipSampleCache* cache = stridel::CreateClipSampleCache(clip, temp);
    stridel::ClipSampleBuffer* start = stridel::CreateClipSampleBuffer(clip, temp);
    stridel::ClipSampleBuffer* stop = stridel::CreateClipSampleBuffer(clip, temp);
    if (cache != nullptr && start != nullptr && stop != nullptr)
    {
        stridel::SampleClipCurves(clip, constant.m_StartTime, *cache, *start);
        stridel::SampleClipCurves(clip, constant.m_StopTime, *cache, *stop);
        const uint32_t count = std::min(constant.m_ValueArrayCount, start->count);
        if (constant.m_ValueArrayDelta.IsNull() && constant.m_ValueArrayCount != 0)
        {
            auto* deltas = static_cast<stridel::ValueDelta*>(alloc.Allocate(sizeof(stridel::ValueDelta) * constant.m_ValueArrayCount, 4));
            if (deltas != nullptr)
                for (uint32_t i = 0; i < constant.m_ValueArrayCount; ++i)
                    new (&deltas[i]) stridel::ValueDelta();
            constant.m_ValueArrayDelta = deltas;
        }
        if (!constant.m_ValueArrayDelta.IsNull())
            for (uint32_t i = 0; i < count; ++i)
                constant.m_ValueArrayDelta[i] = stridel::ValueDelta{start->values[i], stop->values[i]};
        RootFromSamples(constant, start->values, start->count, constant.m_StartX);
        RootFromSamples(constant, stop->values, stop->count, constant.m_StopX);
    }
    stridel::DestroyClipSampleBuffer(stop, temp);
    stridel::DestroyClipSampleBuffer(start, temp);
    stridel::DestroyClipSampleCache(cache, temp);
}

namespace
{
constexpr int kMotionEntry = 0;
constexpr int kAverageSpeedIntervals = 20;

// The transform of the seven entries from base (position x, y, z, rotation x, y, z, w); absent entries keep the
// identity's values.
stridel::xform ClipXformFromValues(const stridel::ClipMuscleConstant& constant, const float* values, uint32_t count, int base)
{
    float parts[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 7; ++k)
    {
        const int32_t curve = constant.m_IndexArray[base + k];
        if (curve >= 0 && static_cast<uint32_t>(curve) < count)
            parts[k] = values[curve];
    }
    stridel::xform x;
    x.t = {parts[0], parts[1], parts[2], 0.0f};
    x.q = stridel::QuatNormalize(stridel::float4{parts[3], parts[4], parts[5], parts[6]});
    return x;
}

bool HasEntries(const stridel::ClipMuscleConstant& constant, int base)
{
    for (int k = 0; k < 7; ++k)
        if (constant.m_IndexArray[base + k] != -1)
            return true;
    return false;
}

// The rotation about the vertical axis alone.
stridel::float4 YawOf(const stridel::float4& q)
{
    return stridel::QuatNormalize(stridel::float4{0.0f, q.y, 0.0f, q.w});
}
}

void ComputeClipAverageSpeed(stridel::ClipMuscleConstant& constant)
{
    constant.m_AverageSpeed = {0.0f, 0.0f, 0.0f, 0.0f};
    constant.m_AverageAngularSpeed = 0.0f;
    const float step = (constant.m_StopTime - constant.m_StartTime) / static_cast<float>(kAverageSpeedIntervals);
    // A clip whose stop equals its start does not move (rather than dividing by a zero step).
    if (!(std::fabs(step) > 0.0f) || !std::isfinite(step) || constant.m_Clip.IsNull())
        return;
    const stridel::Clip& clip = *constant.m_Clip;
    stridel::memory::HeapAllocator temp(kMemTempAlloc);
    stridel::ClipSampleCache* cache = stridel::CreateClipSampleCache(clip, temp);
    stridel::ClipSampleBuffer* buffer = stridel::CreateClipSampleBuffer(clip, temp);
    if (cache != nullptr && buffer != nullptr)
    {
        const bool motion = HasEntries(constant, kMotionEntry);
        const float offsetHalf = constant.m_OrientationOffsetY * 0.5f;
        stridel::float4 offset{0.0f, std::sin(offsetHalf), 0.0f, std::cos(offsetHalf)};
        if (constant.m_KeepOriginalOrientation)
            offset = stridel::QuatNormalize(stridel::QuatMul(offset, stridel::QuatConj(constant.m_StartX.q)));
        stridel::float4 speedSum{0.0f, 0.0f, 0.0f, 0.0f};
        float turnSum = 0.0f;
        stridel::xform previous;
        float time = constant.m_StartTime;
        for (int k = 0; k <= kAverageSpeedIntervals; ++k, time += step)
        {
            stridel::SampleClipCurves(clip, time, *cache, *buffer);
            stridel::xform x;
            if (motion)
            {
                x = ClipXformFromValues(constant, buffer->values, buffer->count, kMotionEntry);
            }
            else
            {
                const stridel::xform root = ClipXformFromValues(constant, buffer->values, buffer->count, kRootTranslationEntry);
                const stridel::float4 q0 = constant.m_LoopBlendOrientation ? constant.m_StartX.q : root.q;
                x.t = root.t;
                x.q = stridel::QuatNormalize(stridel::QuatMul(offset, YawOf(q0)));
            }
            if (k > 0)
            {
                stridel::xform d = stridel::XformInvMul(previous, x);
                if (constant.m_Mirror)
                {
                    d.t.x = -d.t.x;
                    d.q = {d.q.x, -d.q.y, -d.q.z, d.q.w};
                }
                speedSum = stridel::Add(speedSum, stridel::Scale(d.t, 1.0f / step));
                const float w = std::fabs(d.q.w) < 1e-6f ? 1e-6f : d.q.w;
                turnSum += 2.0f * std::atan(d.q.y / w) / step;
            }
            previous = x;
        }
        const float n = static_cast<float>(kAverageSpeedIntervals);
        constant.m_AverageAngularSpeed = turnSum / n;
        constant.m_AverageSpeed = {speedSum.x / n, speedSum.y / n, speedSum.z / n, 0.0f};
        if (constant.m_LoopBlendPositionXZ)
            constant.m_AverageSpeed.x = constant.m_AverageSpeed.z = 0.0f;
        if (constant.m_LoopBlendPositionY)
            constant.m_AverageSpeed.y = 0.0f;
    }
    stridel::DestroyClipSampleBuffer(buffer, temp);
    stridel::DestroyClipSampleCache(cache, temp);
}
