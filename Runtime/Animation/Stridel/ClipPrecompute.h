#pragma once
// What a clip's constant knows about its two ends and its pace, worked out once when the constant is built: the
// curve values at the start and the stop, the body root there, the start pose relative to the stop pose and the
// feet at the start (humanoid clips), and the average speed and turn rate of its motion. Also the small queries
// the clip and its playables ask of a finished constant.
#include <cstdint>

#include "Runtime/Animation/Stridel/Clip.h"

namespace stridel
{
inline constexpr int32_t kAverageSpeedIntervals = 20;

// Samples the clip at its start and stop time (temporary records under "TempAlloc").
void PrecomputeClipEnds(ClipMuscleConstant& constant, bool humanoid);
// Reads "m_StartX": after PrecomputeClipEnds. A clip without intervals or whose stop is its start does not move.
void ComputeAverageSpeeds(ClipMuscleConstant& constant, int32_t intervals);
// Streamed + dense + constant curves of the constant's clip (0 without one).
uint32_t ClipCurveCount(const ClipMuscleConstant& constant);
// Any goal, muscle, finger or translation curve (positions 14 .. 199) mapped.
bool HasHumanoidCurves(const ClipMuscleConstant& constant);
}
