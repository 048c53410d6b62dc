#pragma once
// What a built run-time clip knows about its own start and stop: each curve's value at both ends, the root
// transforms there (from the root curves, when the clip has them) and the average root speeds over the played
// interval. A clip whose stop equals its start moves at speed 0.
#include "Runtime/Animation/Stridel/Clip.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

// humanoid: also the start pose relative to the stop pose and the feet at the start.
void ComputeClipStartStopValues(stridel::ClipMuscleConstant& constant, RuntimeBaseAllocator& alloc, bool humanoid);
void ComputeClipAverageSpeed(stridel::ClipMuscleConstant& constant);
