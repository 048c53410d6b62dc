#pragma once
// The humanoid's body vocabulary: the 25 body bones from "Hips" to "Jaw" and the 55 body muscles from
// "Spine Front-Back" to "Right Hand In-Out", in their fixed order.
#include "Runtime/Animation/Stridel/HumanBoneMass.h"
#include "Runtime/Animation/Stridel/HumanPose.h"

namespace stridel
{
// Callers pass 0..24 and 0..54.
const char* GetHumanBodyBoneName(int bone);
const char* GetHumanBodyMuscleName(int muscle);
}
