#pragma once
// The mass of each humanoid body bone together with everything that hangs below it.
namespace stridel
{
inline constexpr int kHumanBodyBoneCount = 25;

// Writes out[bone] and the entries of every bone below it (out holds at least 25 floats); returns out[bone].
float HumanBoneSubtreeMass(int bone, float* out);
}
