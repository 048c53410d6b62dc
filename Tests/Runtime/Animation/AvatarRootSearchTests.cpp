// Finding the transform an avatar's skeleton hangs from: a root that matches at once, a character one level down,
// ties kept by the first met, an empty skeleton, and the name match with a node-ID array too short for it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Animation/TestSkeleton.h"

namespace
{
uint32_t NameCrc(const char* name)
{
    return CRC32End(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
}

class AvatarRootSearchTest : public testing::Test
{
protected:
    void SetUp() override { orvan::test::EnsureTransformSystemStarted(); }
    void TearDown() override
    {
        for (Transform* root : roots)
            orvan::test::DestroyTransformTree(root);
    }
    Transform* Make(const char* name, Transform* parent = nullptr)
    {
        Transform* t = orvan::test::MakeTransformObject(name, parent);
        if (parent == nullptr)
            roots.push_back(t);
        return t;
    }
    // Root, Hips, Spine and Arm under Spine, with ids relative to 'base'.
    static std::vector<uint32_t> Ids(Transform& base, std::vector<Transform*> nodes)
    {
        std::vector<uint32_t> ids;
        for (Transform* t : nodes)
            ids.push_back(ComputeTransformPathHash(base, *t));
        return ids;
    }
    std::vector<Transform*> roots;
};

TEST_F(AvatarRootSearchTest, ByPathsTheBestMatchingTransformIsTheRoot)
{
    // The start itself carries the skeleton.
    {
        Transform* root = Make("Root");
        Transform* hips = Make("Hips", root);
        Transform* spine = Make("Spine", hips);
        Transform* arm = Make("Arm", spine);
        orvan::test::TestSkeleton skeleton({-1, 0, 1, 2}, Ids(*root, {root, hips, spine, arm}));
        EXPECT_EQ(FindAvatarRoot(skeleton.skeleton, nullptr, 0, *root, true), root);
        EXPECT_EQ(CountMatchingHierarchy(*root, skeleton.skeleton, 0, CRC32Begin()), 3);
    }
    // The character one level below the start; a same-named decoy later in pre-order loses the tie.
    {
        Transform* start = Make("Start");
        Transform* character = Make("Character", start);
        Transform* hips = Make("Hips", character);
        Transform* decoy = Make("Decoy", start);
        Make("Hips", decoy);
        orvan::test::TestSkeleton skeleton({-1, 0}, Ids(*character, {character, hips}));
        EXPECT_EQ(FindAvatarRoot(skeleton.skeleton, nullptr, 0, *start, true), character);
        // Only the root node: nothing below it to match.
        orvan::test::TestSkeleton empty({-1}, {0});
        EXPECT_EQ(FindAvatarRoot(empty.skeleton, nullptr, 0, *start, true), nullptr);
    }
}

TEST_F(AvatarRootSearchTest, ChildrenAreTriedFromTheNextUnmatchedOneRoundTheList)
{
    Transform* root = Make("Root");
    Transform* a = Make("A", root);
    Transform* b = Make("B", root);
    // The skeleton lists B before A: the second search starts at child 1 and wraps round to A.
    orvan::test::TestSkeleton skeleton({-1, 0, 0}, Ids(*root, {root, b, a}));
    EXPECT_EQ(CountMatchingHierarchy(*root, skeleton.skeleton, 0, CRC32Begin()), 2);
    uint32_t state = 0;
    EXPECT_EQ(FindChildByPathHash(*root, CRC32Begin(), ComputeTransformPathHash(*root, *a), state, 1), a);
    EXPECT_EQ(~state, ComputeTransformPathHash(*root, *a));
}

TEST_F(AvatarRootSearchTest, ByNamesOnlyDirectChildrenCountAndAShortIdArrayScoresNothing)
{
    Transform* start = Make("Start");
    Transform* character = Make("Character", start);
    Make("Hips", character);
    Make("Spine", character);
    orvan::test::TestSkeleton skeleton({-1, 0, 0}, {0, 0, 0});
    const uint32_t ids[] = {NameCrc("Character"), NameCrc("Hips"), NameCrc("Spine")};
    EXPECT_EQ(CountMatchingChildNames(*character, skeleton.skeleton, ids, 3), 2);
    EXPECT_EQ(FindAvatarRoot(skeleton.skeleton, ids, 3, *start, false), character);
    EXPECT_EQ(FindAvatarRoot(skeleton.skeleton, ids, 2, *start, false), nullptr);
}
}  // namespace
