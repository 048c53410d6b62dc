#include "Tests/Support/Animation/TestHumanFigure.h"

#include <cmath>

#include "Runtime/Animation/Stridel/HumanBoneMass.h"
#include "Runtime/Animation/Stridel/HumanDescription.h"

namespace orvan::test
{
namespace
{
using stridel::float4;

// Each bone's place under its parent bone, facing +z with up +y, so that the figure's left is -x.
const float4 kBoneOffsets[stridel::kHumanBodyBoneCount] = {
    {0.0f, 1.0f, 0.0f, 0.0f},      // Hips, under the root
    {-0.1f, -0.05f, 0.0f, 0.0f},    // LeftUpperLeg
    {0.1f, -0.05f, 0.0f, 0.0f},   // RightUpperLeg
    {0.0f, -0.45f, 0.0f, 0.0f},    // LeftLowerLeg
    {0.0f, -0.45f, 0.0f, 0.0f},    // RightLowerLeg
    {0.0f, -0.42f, 0.0f, 0.0f},    // LeftFoot
    {0.0f, -0.42f, 0.0f, 0.0f},    // RightFoot
    {0.0f, 0.1f, 0.0f, 0.0f},      // Spine
    {0.0f, 0.15f, 0.0f, 0.0f},     // Chest
    {0.0f, 0.15f, 0.0f, 0.0f},     // UpperChest
    {0.0f, 0.15f, 0.0f, 0.0f},     // Neck
    {0.0f, 0.1f, 0.0f, 0.0f},      // Head
    {-0.05f, 0.1f, 0.0f, 0.0f},     // LeftShoulder
    {0.05f, 0.1f, 0.0f, 0.0f},    // RightShoulder
    {-0.12f, 0.0f, 0.0f, 0.0f},     // LeftUpperArm
    {0.12f, 0.0f, 0.0f, 0.0f},    // RightUpperArm
    {-0.28f, 0.0f, 0.0f, 0.0f},     // LeftLowerArm
    {0.28f, 0.0f, 0.0f, 0.0f},    // RightLowerArm
    {-0.25f, 0.0f, 0.0f, 0.0f},     // LeftHand
    {0.25f, 0.0f, 0.0f, 0.0f},    // RightHand
    {0.0f, -0.06f, 0.12f, 0.0f},   // LeftToes
    {0.0f, -0.06f, 0.12f, 0.0f},   // RightToes
    {-0.03f, 0.07f, 0.08f, 0.0f},   // LeftEye
    {0.03f, 0.07f, 0.08f, 0.0f},  // RightEye
    {0.0f, -0.03f, 0.05f, 0.0f},   // Jaw
};

float4 AxisAngle(float x, float y, float z, float angle)
{
    const float n = std::sqrt(x * x + y * y + z * z);
    const float s = std::sin(0.5f * angle) / n;
    return {x * s, y * s, z * s, std::cos(0.5f * angle)};
}

// A rotation taking +x onto the direction d (the shortest one).
float4 XOnto(const float4& d)
{
    const float n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float4 u = {d.x / n, d.y / n, d.z / n, 0.0f};
    const float w = 1.0f + u.x;
    if (w < 1e-6f)
        return {0.0f, 1.0f, 0.0f, 0.0f};
    const float4 q = {0.0f, -u.z, u.y, w};
    const float k = 1.0f / std::sqrt(q.y * q.y + q.z * q.z + q.w * q.w);
    return {0.0f, q.y * k, q.z * k, q.w * k};
}

// The first child bone of each bone, -1 for a leaf: where its bone axis points.
int FirstChildBone(int bone)
{
    for (int b = 1; b < stridel::kHumanBodyBoneCount; ++b)
        if (stridel::HumanBoneParent(b) == bone)
            return b;
    return -1;
}
}

TestHumanFigure::TestHumanFigure()
    : nodes(kNodeCount), ids(kNodeCount), axes(stridel::kHumanBodyBoneCount), referenceElements(kNodeCount)
{
    nodes[0] = {-1, -1};
    ids[0] = 1000;
    for (int b = 0; b < stridel::kHumanBodyBoneCount; ++b)
    {
        const int32_t node = NodeOf(b);
        const int parentBone = stridel::HumanBoneParent(b);
        nodes[static_cast<size_t>(node)] = {parentBone < 0 ? 0 : NodeOf(parentBone), b};
        ids[static_cast<size_t>(node)] = 2000u + static_cast<uint32_t>(b);
        referenceElements[static_cast<size_t>(node)].t = kBoneOffsets[b];

        stridel::SkeletonAxes& a = axes[static_cast<size_t>(b)];
        const int child = FirstChildBone(b);
        // The spine and head twist after swinging, the limbs swing after twisting, the small bones use the
        // half-angle frame: every kind of the figure's use in one place.
        a.kind = (b >= 7 && b <= 11) ? stridel::kAxesTwistAfterSwing : (b >= 20 ? stridel::kAxesHalfAngle : stridel::kAxesSwingAfterTwist);
        const float4 toward = child >= 0 ? kBoneOffsets[child] : kBoneOffsets[b];
        a.postRotation = XOnto(toward);
        a.preRotation = AxisAngle(0.3f, 1.0f, 0.2f, 0.1f * static_cast<float>(b % 5));
        a.sign = {(b % 2 == 0) ? -1.0f : 1.0f, 1.0f, (b % 3 == 0) ? -1.0f : 1.0f, 1.0f};
        a.limitMin = {-0.7f, -0.9f, -1.1f, 0.0f};
        a.limitMax = {0.6f, 0.8f, 1.2f, 0.0f};
        a.length = child >= 0 ? std::sqrt(toward.x * toward.x + toward.y * toward.y + toward.z * toward.z) : 0.05f;
    }
    skeleton.nodeCount = kNodeCount;
    skeleton.nodes = nodes.data();
    skeleton.ids = ids.data();
    skeleton.axesCount = static_cast<uint32_t>(axes.size());
    skeleton.axes = axes.data();
    reference.count = kNodeCount;
    reference.elements = referenceElements.data();

    human.skeleton = &skeleton;
    human.skeletonPose = &reference;
    float masses[stridel::kHumanBodyBoneCount];
    stridel::HumanBoneSubtreeMass(0, masses);
    // Each bone's own mass: its subtree's less its children's.
    for (int b = 0; b < stridel::kHumanBodyBoneCount; ++b)
    {
        human.boneIndex[b] = NodeOf(b);
        float own = masses[b];
        for (int c = 1; c < stridel::kHumanBodyBoneCount; ++c)
            if (stridel::HumanBoneParent(c) == b)
                own -= masses[c];
        human.boneMass[b] = own;
    }
    human.scale = 1.0f;
}

TestThreeBoneLimb::TestThreeBoneLimb(int32_t kind) : nodes(3), ids{1, 2, 3}, axes(3)
{
    for (int32_t i = 0; i < 3; ++i)
    {
        nodes[static_cast<size_t>(i)] = {i - 1, i};
        stridel::SkeletonAxes& a = axes[static_cast<size_t>(i)];
        a.kind = kind;
        a.preRotation = AxisAngle(1.0f, 0.4f, -0.3f, 0.7f + 0.2f * static_cast<float>(i));
        a.postRotation = AxisAngle(-0.2f, 1.0f, 0.5f, -0.9f + 0.3f * static_cast<float>(i));
        a.sign = {1.0f, -1.0f, 1.0f, 1.0f};
        a.limitMin = {-1.2f, -0.8f, -0.5f, 0.0f};
        a.limitMax = {0.9f, 1.1f, 0.7f, 0.0f};
        a.length = 0.3f;
    }
    skeleton.nodeCount = 3;
    skeleton.nodes = nodes.data();
    skeleton.ids = ids.data();
    skeleton.axesCount = 3;
    skeleton.axes = axes.data();
}
}
