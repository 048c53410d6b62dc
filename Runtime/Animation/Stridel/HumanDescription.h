#pragma once
// The humanoid's body vocabulary: the 25 body bones from "Hips" to "Jaw" and the 55 body muscles from
// "Spine Front-Back" to "Right Hand In-Out", in their fixed order, which muscles drive each bone, the bones that
// carry a translation degree of freedom and each bone's parent bone.
#include <cstdint>

#include "Runtime/Animation/Stridel/HumanBoneMass.h"
#include "Runtime/Animation/Stridel/HumanPose.h"

namespace stridel
{
// Callers pass 0..24 and 0..54.
const char* HumanBoneName(int bone);
const char* HumanMuscleName(int muscle);
// The bone of translation degree of freedom i (0..20), -1 for any other i.
int32_t HumanTDoFBone(int i);
// The muscles of a bone's z, y and x axes in that order, -1 for none.
const int32_t* HumanBoneMuscles(int bone);
// The parent bone of a bone, -1 for the hips.
int32_t HumanBoneParent(int bone);
}
