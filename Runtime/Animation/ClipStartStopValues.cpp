#include "Runtime/Animation/ClipStartStopValues.h"

#include <cmath>

#include "Runtime/Animation/Stridel/ClipSampling.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Animation/Stridel/Xform.h"

namespace
{
// Muscle-table entries of the root position (x, y, z) and rotation (x, y, z, w).
constexpr int kRootTranslationEntry = 7;
constexpr int kRootRotationEntry = 10;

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
    (void)kRootRotationEntry;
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

void ComputeClipAverageSpeed(stridel::ClipMuscleConstant& constant)
{
    const float length = constant.m_StopTime - constant.m_StartTime;
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        constant.m_AverageSpeed = {0.0f, 0.0f, 0.0f, 0.0f};
        constant.m_AverageAngularSpeed = 0.0f;
        return;
    }
    const stridel::float4 moved = stridel::Sub(constant.m_StopX.t, constant.m_StartX.t);
    constant.m_AverageSpeed = {moved.x / length, moved.y / length, moved.z / length, 0.0f};
    // The turn about the up axis from start to stop.
    const stridel::float4 turn = stridel::QuatMul(stridel::QuatConj(constant.m_StartX.q), constant.m_StopX.q);
    const float angle = 2.0f * std::atan2(turn.y, turn.w);
    constant.m_AverageAngularSpeed = std::isfinite(angle) ? angle / length : 0.0f;
}
