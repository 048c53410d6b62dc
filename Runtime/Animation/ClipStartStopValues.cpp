/*
 * Fills in the start and stop data and the average speeds of a run-time clip by handing its
 * constant to the stridel functions, after seeing to the delta array they write into.
 */
#include "Runtime/Animation/ClipStartStopValues.h"

#include "Runtime/Animation/Stridel/ClipPrecompute.h"

void ComputeClipStartStopValues(stridel::ClipMuscleConstant& constant, RuntimeBaseAllocator& alloc, bool humanoid)
{
    if (constant.m_Clip.IsNull())
        return;
    // A constant read without its deltas gets them here, so that its ends have somewhere to go.
    if (constant.m_ValueArrayDelta.IsNull() && constant.m_ValueArrayCount != 0)
    {
        auto* deltas = static_cast<stridel::ValueDelta*>(alloc.Allocate(sizeof(stridel::ValueDelta) * constant.m_ValueArrayCount, 4));
        // The memory comes raw, so each delta is constructed in place; if the allocation fails,
        // the constant keeps a null array.
        if (deltas != nullptr)
            for (uint32_t i = 0; i < constant.m_ValueArrayCount; ++i)
                new (&deltas[i]) stridel::ValueDelta();
        constant.m_ValueArrayDelta = deltas;
    }
    stridel::PrecomputeClipEnds(constant, humanoid);
}

void ComputeClipAverageSpeed(stridel::ClipMuscleConstant& constant)
{
    stridel::ComputeAverageSpeeds(constant, stridel::kAverageSpeedIntervals);
}
