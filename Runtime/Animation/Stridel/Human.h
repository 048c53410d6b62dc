#pragma once
// The human description an avatar carries: its human skeleton with the reference pose, the skeleton node and mass
// of each of the 25 body bones, the finger bones of each hand, the human scale and the limb settings of the
// twist, reach and foot passes. Part of a relocatable blob: it is never copied by value.
#include <cstdint>

#include "Runtime/Animation/Stridel/HumanBoneMass.h"
#include "Runtime/Animation/Stridel/OffsetPtr.h"
#include "Runtime/Animation/Stridel/Skeleton.h"
#include "Runtime/Animation/Stridel/Xform.h"

namespace stridel
{
inline constexpr int kHumanHandBoneCount = 15;

// The skeleton node of each finger phalange, finger-major (Thumb Proximal first), -1 for a missing bone.
struct HumanHand
{
    int32_t handBoneIndex[kHumanHandBoneCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

struct alignas(16) Human
{
    Human();
    Human(const Human&) = delete;
    Human& operator=(const Human&) = delete;

    xform rootX;
    OffsetPtr<Skeleton> skeleton;
    OffsetPtr<SkeletonPose> skeletonPose;
    OffsetPtr<HumanHand> leftHand;
    OffsetPtr<HumanHand> rightHand;
    int32_t boneIndex[kHumanBodyBoneCount];
    float boneMass[kHumanBodyBoneCount];
    // Translation degrees of freedom, root and goal positions of a pose are in units of this.
    float scale = 1.0f;
    float upperArmTwistShare = 0.5f;
    float lowerArmTwistShare = 0.5f;
    float upperLegTwistShare = 0.5f;
    float lowerLegTwistShare = 0.5f;
    float armReachStretch = 0.05f;
    float legReachStretch = 0.05f;
    uint8_t hasLeftHand = 0;
    uint8_t hasRightHand = 0;
    uint8_t hasTranslationDoF = 0;
    // How far apart the foot goals are held when foot IK plants them.
    float feetSpacing = 0.0f;
};

// What the pose passes rely on and never check, checked once when an avatar is read: the skeleton well formed,
// every axes index and bone index in range, the fifteen bones every humanoid has (hips, legs, feet, spine, head,
// arms, hands) present, the present bones' masses summing to more than 0 and the reference pose as long as the
// skeleton. A human without skeleton nodes is not checked. Logs what is wrong and answers false.
bool ValidateHuman(const Human& human);
}
