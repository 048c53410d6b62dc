/*
 * Adds up body mass from the leaves towards the hips: a bone's own mass is stored first, then the
 * subtotal of each child is added as the recursion returns.
 */
#include "Runtime/Animation/Stridel/HumanBoneMass.h"

namespace stridel
{
namespace
{
const float kDefaultBoneMass[kHumanBodyBoneCount] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 12.0f, 12.0f, 1.0f, 4.0f, 0.5f,
    0.5f, 2.0f, 2.0f, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f};

// Bones 0 to 17 have children; the rest are leaves.
constexpr int kBonesWithChildren = 18;
struct BoneChildren
{
    int count;
    int children[3];
};
const BoneChildren kBoneChildren[kBonesWithChildren] = {{3, {1, 2, 7}}, {1, {3}}, {1, {4}}, {1, {5}}, {1, {6}}, {1, {20}}, {1, {21}},
    {1, {8}}, {1, {9}}, {3, {10, 12, 13}}, {1, {11}}, {3, {22, 23, 24}}, {1, {14}}, {1, {15}}, {1, {16}}, {1, {17}}, {1, {18}}, {1, {19}}};
}

// For bone 3 the chain 3, 5, 20 gives 4.0 + 0.8 + 0.2 = 5.0; entries outside the subtree keep
// their old values.
float HumanBoneSubtreeMass(int bone, float* out)
{
    out[bone] = kDefaultBoneMass[bone];
    if (bone < kBonesWithChildren)
        for (int k = 0; k < kBoneChildren[bone].count; ++k)
            out[bone] = HumanBoneSubtreeMass(kBoneChildren[bone].children[k], out) + out[bone];
    return out[bone];
}
}
