#pragma once
// The project's own humanoid test figure: a root node with the 25 body bones below it (bone b on node b + 1, in
// bone order, each under its parent bone), standing at rest with the arms out to the sides, every bone with an
// axes record of its own, and the Human record over it. Held in place: the records reach one another through
// relative pointers.
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Stridel/Human.h"
#include "Runtime/Animation/Stridel/SkeletonAxes.h"

namespace orvan::test
{
class TestHumanFigure
{
public:
    static constexpr uint32_t kNodeCount = 26;
    static int32_t NodeOf(int bone) { return bone + 1; }

    TestHumanFigure();
    TestHumanFigure(const TestHumanFigure&) = delete;
    TestHumanFigure& operator=(const TestHumanFigure&) = delete;

    // Takes the bone out of the figure (its node stays, without a bone).
    void RemoveBone(int bone) { human.boneIndex[bone] = -1; }
    stridel::SkeletonAxes& AxesOfBone(int bone) { return axes[static_cast<size_t>(bone)]; }

    stridel::Skeleton skeleton;
    std::vector<stridel::SkeletonNode> nodes;
    std::vector<uint32_t> ids;
    std::vector<stridel::SkeletonAxes> axes;
    std::vector<stridel::xform> referenceElements;
    stridel::SkeletonPose reference;
    stridel::Human human;
};

// A pose of count elements over test-owned storage.
class TestPoseBuffer
{
public:
    explicit TestPoseBuffer(uint32_t count) : m_Elements(count)
    {
        pose.count = count;
        pose.elements = count == 0 ? nullptr : m_Elements.data();
    }
    TestPoseBuffer(const TestPoseBuffer&) = delete;
    TestPoseBuffer& operator=(const TestPoseBuffer&) = delete;
    stridel::xform& operator[](size_t i) { return m_Elements[i]; }

    stridel::SkeletonPose pose;

private:
    std::vector<stridel::xform> m_Elements;
};

// Three bones in a row (upper, middle, end), each with axes of the given kind and arbitrary pre and post
// rotations: the limb the twist and axes cases run on.
class TestThreeBoneLimb
{
public:
    explicit TestThreeBoneLimb(int32_t kind);
    TestThreeBoneLimb(const TestThreeBoneLimb&) = delete;
    TestThreeBoneLimb& operator=(const TestThreeBoneLimb&) = delete;

    stridel::Skeleton skeleton;
    std::vector<stridel::SkeletonNode> nodes;
    std::vector<uint32_t> ids;
    std::vector<stridel::SkeletonAxes> axes;
};
}
