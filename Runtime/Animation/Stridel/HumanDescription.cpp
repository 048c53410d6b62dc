/*
 * Fixed tables that give the body bones and muscles their numbers, with thin lookups over them. A
 * bone number indexes the names, the muscle triples and the parents alike, so a change of order in
 * one table has to be made in the others and in code that uses bone numbers directly.
 */
#include "Runtime/Animation/Stridel/HumanDescription.h"

namespace stridel
{
namespace
{
const char* const kHumanBodyBoneNames[kHumanBodyBoneCount] = {"Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
    "RightFoot", "Spine", "Chest", "UpperChest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm",
    "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw"};

const char* const kHumanBodyMuscleNames[kHumanMuscleCount] = {"Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back",
    "Chest Left-Right", "Chest Twist Left-Right", "UpperChest Front-Back", "UpperChest Left-Right", "UpperChest Twist Left-Right",
    "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right",
    "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close",
    "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back",
    "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out",
    "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back",
    "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out",
    "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up",
    "Right Arm Front-Back", "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up",
    "Right Hand In-Out"};

// The hips (0), both eyes (22, 23) and the jaw (24) are absent, which leaves 21 of the 25 bones.
const int32_t kTDoFBones[kHumanTranslationDoFCount] = {7, 8, 9, 10, 11, 1, 3, 5, 20, 2, 4, 6, 21, 12, 14, 16, 18, 13, 15, 17, 19};

// Each muscle number 0 to 54 occurs exactly once. Bone 3 has {24, -1, 25}: its stretch on z,
// nothing on y, its twist on x.
const int32_t kBoneMuscles[kHumanBodyBoneCount][3] = {{-1, -1, -1}, {21, 22, 23}, {29, 30, 31}, {24, -1, 25}, {32, -1, 33}, {26, 27, -1},
    {34, 35, -1}, {0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {12, 13, 14}, {37, 38, -1}, {46, 47, -1}, {39, 40, 41}, {48, 49, 50},
    {42, -1, 43}, {51, -1, 52}, {44, 45, -1}, {53, 54, -1}, {28, -1, -1}, {36, -1, -1}, {15, 16, -1}, {17, 18, -1}, {19, 20, -1}};

// A parent's number is lower than its child's, so a loop over rising bone numbers meets parents
// first. The links mirror the child lists used for the subtree masses.
const int32_t kBoneParents[kHumanBodyBoneCount] = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 10, 9, 9, 12, 13, 14, 15, 16, 17, 5, 6, 11, 11, 11};
}

const char* HumanBoneName(int bone)
{
    return kHumanBodyBoneNames[bone];
}

const char* HumanMuscleName(int muscle)
{
    return kHumanBodyMuscleNames[muscle];
}
}

namespace stridel
{
// Range-checked, unlike the other lookups here, which index their table directly.
int32_t HumanTDoFBone(int i)
{
    return i >= 0 && i < kHumanTranslationDoFCount ? kTDoFBones[i] : -1;
}

const int32_t* HumanBoneMuscles(int bone)
{
    return kBoneMuscles[bone];
}

int32_t HumanBoneParent(int bone)
{
    return kBoneParents[bone];
}
}
