#pragma once
// A skeleton over test-owned arrays: parents and identifiers by node. It must not move once built (its arrays are
// reached through relative pointers), so it is held in place.
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Stridel/Human.h"
#include "Runtime/Animation/Stridel/Skeleton.h"

namespace orvan::test
{
class TestSkeleton
{
public:
    TestSkeleton(std::vector<int32_t> parents, std::vector<uint32_t> ids) : m_Ids(std::move(ids))
    {
        for (int32_t parent : parents)
            m_Nodes.push_back(stridel::SkeletonNode{parent, -1});
        skeleton.nodeCount = static_cast<uint32_t>(m_Nodes.size());
        skeleton.nodes = m_Nodes.empty() ? nullptr : m_Nodes.data();
        skeleton.ids = m_Ids.empty() ? nullptr : m_Ids.data();
    }
    TestSkeleton(const TestSkeleton&) = delete;
    TestSkeleton& operator=(const TestSkeleton&) = delete;

    stridel::SkeletonNode& Node(size_t i) { return m_Nodes[i]; }

    stridel::Skeleton skeleton;

private:
    std::vector<stridel::SkeletonNode> m_Nodes;
    std::vector<uint32_t> m_Ids;
};

// A pose whose elements are test-owned.
class TestPose
{
public:
    explicit TestPose(size_t count) : m_Elements(count)
    {
        pose.count = static_cast<uint32_t>(count);
        pose.elements = count == 0 ? nullptr : m_Elements.data();
    }
    TestPose(const TestPose&) = delete;
    TestPose& operator=(const TestPose&) = delete;

    stridel::xform& operator[](size_t i) { return m_Elements[i]; }

    stridel::SkeletonPose pose;

private:
    std::vector<stridel::xform> m_Elements;
};

// A human over a test skeleton and its reference pose whose fifteen bones every humanoid has sit on the given
// node, with a jaw of mass 1 there too: the least an avatar's checks accept.
inline void AttachTestHuman(stridel::Human& human, TestSkeleton& skeleton, TestPose& reference, int32_t node)
{
    human.skeleton = &skeleton.skeleton;
    human.skeletonPose = &reference.pose;
    for (int bone : {0, 1, 2, 3, 4, 5, 6, 7, 11, 14, 15, 16, 17, 18, 19, 24})
        human.boneIndex[bone] = node;
    human.boneMass[24] = 1.0f;
}
}
