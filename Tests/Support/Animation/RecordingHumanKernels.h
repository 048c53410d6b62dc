#pragma once
// Human-pose kernels that record their calls: the retarget copies the pose it is given (the second when there is
// one) into the result and records the avatar xform; the IK solve, hints, twist and muscle rotations count and
// record what they were handed. Installed while alive.
#include <vector>

#include "Runtime/Animation/Stridel/HumanPose.h"

namespace orvan::test
{
class RecordingHumanKernels
{
public:
    RecordingHumanKernels();
    ~RecordingHumanKernels();
    RecordingHumanKernels(const RecordingHumanKernels&) = delete;
    RecordingHumanKernels& operator=(const RecordingHumanKernels&) = delete;

    int retargets = 0;
    bool lastRetargetHadSecondPose = false;
    stridel::xform lastAvatarX;
    int solves = 0;
    int hints = 0;
    int twists = 0;
    std::vector<int32_t> muscleNodes;
    std::vector<stridel::float4> muscleVectors;
    // The hint each goal receives: (goal, 0, 0).
    static stridel::float4 HintFor(int goal) { return {static_cast<float>(goal), 0.0f, 0.0f, 0.0f}; }

private:
    stridel::HumanPoseKernels m_Kernels;
};
}
