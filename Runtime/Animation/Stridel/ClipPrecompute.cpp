/*
 * Samples a clip at its two ends and at even steps between them and writes the results back into
 * its constant. The end sampling must run first: it fills m_StartX, which the speed pass reads,
 * and the start and stop values that root motion evaluation reads. Both passes take their buffers
 * and curve cache from a temporary heap allocator and release them before returning. If one cannot
 * be created, the sampling is skipped, so the ends keep what they held and the speeds stay zero.
 */
#include "Runtime/Animation/Stridel/ClipPrecompute.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Stridel/ClipHumanPose.h"
#include "Runtime/Animation/Stridel/ClipRootMotion.h"
#include "Runtime/Animation/Stridel/ClipSampling.h"
#include "Runtime/Animation/Stridel/HumanPoseOperations.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"

namespace stridel
{
void PrecomputeClipEnds(ClipMuscleConstant& k, bool humanoid)
{
    if (k.m_Clip.IsNull())
        return;
    const Clip& clip = *k.m_Clip;
    memory::HeapAllocator temp(kMemTempAlloc);
    ClipSampleBuffer* startValues = CreateClipSampleBuffer(clip, temp);
    ClipSampleBuffer* stopValues = CreateClipSampleBuffer(clip, temp);
    ClipSampleCache* cache = CreateClipSampleCache(clip, temp);
    if (startValues != nullptr && stopValues != nullptr && cache != nullptr)
    {
        SampleClipCurves(clip, k.m_StartTime, *cache, *startValues);
        SampleClipCurves(clip, k.m_StopTime, *cache, *stopValues);
        ValueDelta* deltas = k.m_ValueArrayDelta.Get();
        // The smaller count bounds the loop, so neither array is overrun; without a delta array
        // the transforms below are still computed.
        const uint32_t count = deltas == nullptr ? 0 : std::min(k.m_ValueArrayCount, startValues->count);
        for (uint32_t i = 0; i < count; ++i)
            deltas[i] = ValueDelta{startValues->values[i], stopValues->values[i]};
        k.m_StartX = XformFromValues(k, startValues->values, kRootCurveGroup);
        k.m_StopX = XformFromValues(k, stopValues->values, kRootCurveGroup);
        if (humanoid)
        {
            HumanPose startPose, stopPose;
            HumanPoseInit(startPose);
            HumanPoseInit(stopPose);
            HumanPoseFromValues(k, startValues->values, startPose);
            HumanPoseFromValues(k, stopValues->values, stopPose);
            // Start pose relative to stop pose: root motion evaluation blends its foot goals in by
            // phase so that a loop's last frame meets its first.
            HumanPoseSub(k.m_DeltaPose, startPose, stopPose);
            k.m_LeftFootStartX = startPose.m_GoalArray[kLeftFootGoal].m_X;
            k.m_RightFootStartX = startPose.m_GoalArray[kRightFootGoal].m_X;
        }
    }
    DestroyClipSampleCache(cache, temp);
    DestroyClipSampleBuffer(stopValues, temp);
    DestroyClipSampleBuffer(startValues, temp);
}

void ComputeAverageSpeeds(ClipMuscleConstant& k, int32_t n)
{
    k.m_AverageSpeed = {0.0f, 0.0f, 0.0f, 0.0f};
    k.m_AverageAngularSpeed = 0.0f;
    // No intervals or a zero step (a single-key clip) would divide by zero: such a clip does not move.
    const float step = n > 0 ? (k.m_StopTime - k.m_StartTime) / static_cast<float>(n) : 0.0f;
    if (n <= 0 || step == 0.0f || !std::isfinite(step) || k.m_Clip.IsNull())
        return;
    const Clip& clip = *k.m_Clip;
    memory::HeapAllocator temp(kMemTempAlloc);
    ClipSampleBuffer* values = CreateClipSampleBuffer(clip, temp);
    ClipSampleCache* cache = CreateClipSampleCache(clip, temp);
    if (values != nullptr && cache != nullptr)
    {
        const bool motion = HasMotionCurves(k);
        float4 offset = OrientationOffsetRotation(k.m_OrientationOffsetY);
        // This turns only the facing, not the translation, so it decides on which axis travel is
        // counted: a root moving along z with a 90 degree offset gets its speed on x.
        if (k.m_KeepOriginalOrientation)
            offset = QuatNormalize(QuatMul(offset, QuatConj(k.m_StartX.q)));
        float4 speedSum{0.0f, 0.0f, 0.0f, 0.0f};
        float turnSum = 0.0f;
        xform previousX;
        float time = k.m_StartTime;
        // n intervals need n + 1 samples: 20 intervals over 2 seconds give a step of 0.1 and 21
        // samples, the first of which only sets previousX.
        for (int32_t i = 0; i <= n; ++i, time += step)
        {
            SampleClipCurves(clip, time, *cache, *values);
            xform x;
            if (motion)
                x = XformFromValues(k, values->values, kMotionCurveGroup);
            else
            {
                const xform root = XformFromValues(k, values->values, kRootCurveGroup);
                x.t = root.t;
                x.q = QuatNormalize(QuatMul(offset, QuatYaw(k.m_LoopBlendOrientation ? k.m_StartX.q : root.q)));
            }
            if (i >= 1)
            {
                // Measured in the frame of the previous sample, so a walk in a circle keeps its
                // forward speed instead of averaging out.
                xform d = XformInvMul(previousX, x);
                if (k.m_Mirror)
                {
                    d.t.x = -d.t.x;
                    d.q = {d.q.x, -d.q.y, -d.q.z, d.q.w};
                }
                speedSum = Add(speedSum, Scale(d.t, 1.0f / step));
                const float w = std::fabs(d.q.w) < 1e-6f ? 1e-6f : d.q.w;
                // Yaw of the step, the same for q and -q: 30 degrees has y = 0.259 and w = 0.966,
                // which gives 0.524 radians, then divided by the step.
                turnSum += 2.0f * std::atan(d.q.y / w) / step;
            }
            previousX = x;
        }
        const float count = static_cast<float>(n);
        k.m_AverageAngularSpeed = turnSum / count;
        k.m_AverageSpeed = {speedSum.x / count, speedSum.y / count, speedSum.z / count, 0.0f};
        if (k.m_LoopBlendPositionXZ)
            k.m_AverageSpeed.x = k.m_AverageSpeed.z = 0.0f;
        if (k.m_LoopBlendPositionY)
            k.m_AverageSpeed.y = 0.0f;
    }
    DestroyClipSampleCache(cache, temp);
    DestroyClipSampleBuffer(values, temp);
}

uint32_t ClipCurveCount(const ClipMuscleConstant& constant)
{
    return constant.m_Clip.IsNull() ? 0u : GetClipCurveCount(*constant.m_Clip);
}

bool HasHumanoidCurves(const ClipMuscleConstant& constant)
{
    return ClipHasHumanCurves(constant);
}
}
