/*
 * Turns a hand's degrees of freedom into finger bone rotations and names its parts. The values lie
 * four to a finger, in the order of the degree names, and each mapped phalange gets a muscle
 * vector from its finger's group.
 */
#include "Runtime/Animation/Stridel/HandPose.h"

#include "Runtime/Animation/Stridel/SkeletonAxes.h"

namespace stridel
{
namespace
{
const char* const kFingerNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalangeNames[kPhalangeCount] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerDoFNames[kFingerDoFCount] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
// The stretch degree of each phalange.
const int kPhalangeStretch[kPhalangeCount] = {0, 2, 3};
constexpr int kSpreadDoF = 1;
}

const char* GetFingerName(int finger)
{
    return kFingerNames[finger];
}

const char* GetPhalangeName(int phalange)
{
    return kPhalangeNames[phalange];
}

const char* GetFingerDoFName(int degree)
{
    return kFingerDoFNames[degree];
}

void InitHandPose(HandPose& pose)
{
    pose = HandPose();
}

void CopyHandPoseDoF(const HandPose& source, HandPose& destination)
{
    for (int i = 0; i < kHandDoFCount; ++i)
        destination.m_DoFArray[i] = source.m_DoFArray[i];
}

void HandPoseToSkeletonPose(const int32_t* boneMap, const Skeleton& skeleton, const HandPose& hand, SkeletonPose& pose)
{
    for (int finger = 0; finger < kFingerCount; ++finger)
        for (int phalange = 0; phalange < kPhalangeCount; ++phalange)
        {
            // For the middle finger's distal phalange (finger 2, phalange 2) the map entry is 2 *
            // 3 + 2 = 8, the finger's values start at 2 * 4 = 8, and the stretch is value 8 + 3 =
            // 11.
            const int32_t node = boneMap[finger * kPhalangeCount + phalange];
            // The negative test comes first because the casts would turn -1 into a huge index; a
            // skipped phalange keeps the rotation the pose already had.
            if (node < 0 || static_cast<uint32_t>(node) >= pose.count || static_cast<uint32_t>(node) >= skeleton.nodeCount)
                continue;
            const float* dof = &hand.m_DoFArray[finger * kFingerDoFCount];
            const float4 muscles = {0.0f, phalange == 0 ? dof[kSpreadDoF] : 0.0f, dof[kPhalangeStretch[phalange]], 0.0f};
            SkeletonMusclesToRotation(&skeleton, &pose, muscles, node);
        }
}
}
