/*
 * Fills a kernel table with lambdas that note their calls in the live recorder, and installs it
 * for the recorder's lifetime. The lambdas capture nothing and reach the recorder through one
 * static pointer, so only one recorder may live at a time.
 */
#include "Tests/Support/Animation/RecordingHumanKernels.h"

namespace orvan::test
{
namespace
{
RecordingHumanKernels* s_Recorder = nullptr;
}

RecordingHumanKernels::RecordingHumanKernels()
{
    // Set before the table is installed, so no kernel runs without a recorder.
    s_Recorder = this;
    m_Kernels.retargetHumanPose = [](const stridel::HumanConstant&, const stridel::HumanPose& base, const stridel::HumanPose* second,
                                      const stridel::xform& avatarX, stridel::HumanPose& result, stridel::SkeletonPose&, stridel::SkeletonPose&) {
        ++s_Recorder->retargets;
        s_Recorder->lastRetargetHadSecondPose = second != nullptr;
        s_Recorder->lastAvatarX = avatarX;
        result = second != nullptr ? *second : base;
    };
    m_Kernels.solveHumanIK = [](const stridel::HumanConstant&, stridel::HumanPose&, stridel::SkeletonPose&, stridel::SkeletonPose&,
                                 stridel::SkeletonPose&) { ++s_Recorder->solves; };
    m_Kernels.computeGoalHint = [](const stridel::HumanConstant&, const stridel::SkeletonPose&, int goal) {
        ++s_Recorder->hints;
        return HintFor(goal);
    };
    m_Kernels.distributeHumanTwist = [](const stridel::HumanConstant&, stridel::SkeletonPose&, stridel::SkeletonPose&) { ++s_Recorder->twists; };
    m_Kernels.setBoneRotationFromMuscles = [](const stridel::Skeleton&, stridel::SkeletonPose& pose, const stridel::float4& muscles, int32_t node) {
        s_Recorder->muscleNodes.push_back(node);
        s_Recorder->muscleVectors.push_back(muscles);
        // Muscles (5, 0.1, 0.2) give the rotation (0.1, 0.2, 0, 1): x is only recorded, and the
        // quaternion is not normalised. The node must index an existing element.
        pose.elements[static_cast<size_t>(node)].q = {muscles.y, muscles.z, 0.0f, 1.0f};
    };
    stridel::SetHumanPoseKernels(&m_Kernels);
}

RecordingHumanKernels::~RecordingHumanKernels()
{
    // Takes the kernels out before the pointer they use is cleared. It installs null, not whatever
    // was there earlier.
    stridel::SetHumanPoseKernels(nullptr);
    s_Recorder = nullptr;
}
}
