// The transform algebra and the skeleton-pose kernels: composition and its safe inverse, normalisation, pose
// creation and copies, chain conversions, node look-up and index arrays, and the body bones' subtree masses.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

#include "Runtime/Animation/Stridel/HumanBoneMass.h"
#include "Runtime/Animation/Stridel/Skeleton.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Animation/Stridel/Xform.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Animation/TestSkeleton.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using namespace stridel;
using orvan::test::TestPose;
using orvan::test::TestSkeleton;

// A quarter turn about y.
const float4 kQuarterY = {0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)};

xform MakeXform(float4 t, float4 q, float4 s)
{
    xform x;
    x.t = t;
    x.q = q;
    x.s = s;
    return x;
}

// w is ignored, which lets the composition test write its expected scale with w = 0.
void ExpectNear3(const float4& actual, const float4& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The rotation is compared component by component, so -q fails here although it is the same
// rotation as q.
void ExpectNearXform(const xform& actual, const xform& expected)
{
    ExpectNear3(actual.t, expected.t);
    ExpectNear3(actual.q, expected.q);
    EXPECT_NEAR(actual.q.w, expected.q.w, 1e-5f);
    ExpectNear3(actual.s, expected.s);
}

// Hands out heap blocks until its budget of allocations is spent, then null; counts what is still held.
class BudgetAllocator : public RuntimeBaseAllocator
{
public:
    explicit BudgetAllocator(int budget) : m_Budget(budget) {}
    // The check runs when the allocator leaves scope, so every block must be given back before
    // then. This is what catches a failed creation that keeps its header.
    ~BudgetAllocator() { EXPECT_EQ(m_Live, 0) << "blocks left behind"; }

    void* Allocate(size_t size, size_t alignment) override
    {
        // The budget drops on each call, refused ones included. With a budget of 1 the first call
        // sees 1 and succeeds, the second sees 0 and gets null.
        if (m_Budget-- <= 0)
            return nullptr;
        // Blocks are aligned to 16 whatever is asked, so a stricter request would not be honoured
        // and must fail the test.
        EXPECT_LE(alignment, 16u);
        ++m_Live;
        // The aligned form of new has to be paired with the delete that takes the same alignment,
        // as Deallocate does.
        return ::operator new(size, std::align_val_t(16));
    }
    void Deallocate(void* pointer) override
    {
        // A null pointer was never counted, so it must return before m_Live is lowered.
        if (pointer == nullptr)
            return;
        --m_Live;
        ::operator delete(pointer, std::align_val_t(16));
    }

private:
    int m_Budget;
    // Blocks handed out and not yet returned; refused requests do not change it.
    int m_Live = 0;
};

class SkeletonPoseTest : public testing::Test
{
protected:
    // The heap member is constructed before this runs, but the test body, and with it the first
    // allocation, comes after.
    void SetUp() override { EnsureObjectSystemStarted(); }
    memory::HeapAllocator heap{kMemAnimation};
};

TEST(XformAlgebra, CompositionScalesThenRotatesThenTranslates)
{
    // The parent's scale is uniform and nonzero, so the inverse at the end of the test can recover
    // the child exactly, up to rounding.
    const xform parent = MakeXform({1.0f, 2.0f, 3.0f, 0.0f}, kQuarterY, {2.0f, 2.0f, 2.0f, 1.0f});
    const xform child = MakeXform({1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 1.0f, 3.0f, 1.0f});
    const xform global = XformMul(parent, child);
    // (1, 0, 0) scaled by 2 and turned a quarter about y is (0, 0, -2).
    ExpectNear3(global.t, {1.0f, 2.0f, 1.0f, 0.0f});
    // Scales multiply per component: (2 * 0.5, 2 * 1, 2 * 3).
    ExpectNear3(global.s, {1.0f, 2.0f, 6.0f, 0.0f});
    // The inverse undoes the steps in reverse order: (1, 2, 1) less (1, 2, 3) is (0, 0, -2),
    // turned back it is (2, 0, 0), and divided by 2 it is (1, 0, 0).
    ExpectNearXform(XformInvMul(parent, global), child);
}

TEST(XformAlgebra, ScalesTooSmallToInvertGiveZeroNotInfinity)
{
    struct Case
    {
        float scale;
        float expected;
    };
    // The cut-off works on the magnitude, so -5e-10 gives zero as 5e-10 does, while 1e-9 is still
    // inverted.
    for (const Case& c : {Case{5e-10f, 0.0f}, Case{-5e-10f, 0.0f}, Case{1e-9f, 1e9f}, Case{4.0f, 0.25f}, Case{0.0f, 0.0f}})
    {
        // Only x gets the scale under test. The y scale of 1 shows that each component is decided
        // by itself, so a tiny x leaves local.t.y at 1.
        const xform parent = MakeXform({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {c.scale, 1.0f, 1.0f, 1.0f});
        const xform child = MakeXform({1.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
        const xform local = XformInvMul(parent, child);
        EXPECT_FLOAT_EQ(local.t.x, c.expected) << c.scale;
        EXPECT_FLOAT_EQ(local.s.x, c.expected) << c.scale;
        EXPECT_EQ(local.t.y, 1.0f);
    }
}

TEST(XformAlgebra, QuaternionsNormaliseOrBecomeTheIdentity)
{
    struct Case
    {
        float4 q;
        float4 expected;
    };
    // The last two cases bracket the threshold: a squared length of 1e-32 becomes the identity,
    // while 1e-28 is still scaled up to unit length.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {{0.0f, 3.0f, 0.0f, 4.0f}, {0.0f, 0.6f, 0.0f, 0.8f}},
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        // |q|² = 1e-32: below the threshold.
        {{1e-16f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {{1e-14f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        const float4 n = QuatNormalize(c.q);
        EXPECT_NEAR(n.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(n.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(n.w, c.expected.w, 1e-6f);
    }
}

TEST_F(SkeletonPoseTest, PosesStartAsIdentityAndAnEmptySkeletonHasNoArray)
{
    TestSkeleton three({-1, 0, 1}, {10, 11, 12});
    TestSkeleton none({}, {});
    // Counting starts once both skeletons exist, so only the pose functions contribute.
    orvan::test::AllocationCounter counter;
    SkeletonPose* pose = SkeletonPoseCreate(&three.skeleton, heap);
    SkeletonMatrixPose* matrices = SkeletonPoseCreateAffine(&three.skeleton, heap);
    SkeletonPose* empty = SkeletonPoseCreate(&none.skeleton, heap);
    ASSERT_NE(pose, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(pose->count, 3u);
    // The element array must start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pose->elements.Get()) % 16, 0u);
    // The last node is checked, so initialising only the first elements would not pass.
    EXPECT_EQ(pose->elements[2].q.w, 1.0f);
    EXPECT_EQ(pose->elements[2].s.w, 1.0f);
    EXPECT_EQ(matrices->elements[1].rs1.y, 1.0f);
    EXPECT_EQ(matrices->elements[1].t.x, 0.0f);
    EXPECT_EQ(empty->count, 0u);
    EXPECT_TRUE(empty->elements.IsNull());
    SkeletonPoseDestroy(pose, heap);
    SkeletonPoseDestroyAffine(matrices, heap);
    SkeletonPoseDestroy(empty, heap);
    // Destroying null must be accepted and do nothing.
    SkeletonPoseDestroy(nullptr, heap);
    // The pose and the matrix pose take a header and an array each, the empty pose only a header:
    // 2 + 2 + 1.
    EXPECT_EQ(counter.Allocations(), 5);
    EXPECT_EQ(counter.LiveBlocks(kMemAnimation), 0);
}

TEST_F(SkeletonPoseTest, CopiesTakeTheSmallerCountAndRemappingSkipsMissingEntries)
{
    TestPose five(5), three(3);
    for (int i = 0; i < 5; ++i)
        five[i].t.x = static_cast<float>(i + 1);
    // This 9 must be replaced by source 2's value of 3, which shows that the copy reaches the last
    // of the three shared nodes.
    three[2].t.x = 9.0f;
    SkeletonPoseCopy(&five.pose, &three.pose);
    EXPECT_EQ(three[2].t.x, 3.0f);

    TestPose target(5);
    // The marker on node 4 must give way to source 3, whose value is 4.
    target[4].t.x = -1.0f;
    // Two sources onto node 0 leave the later; -1 and an index past the pose are not written.
    const int32_t index[] = {0, 0, -1, 4, 7};
    SkeletonPoseCopyRemapped(&five.pose, &target.pose, 5, index);
    // Source 0 writes 1 here first and source 1 then writes 2, so the entries are taken in
    // ascending order.
    EXPECT_EQ(target[0].t.x, 2.0f);
    EXPECT_EQ(target[4].t.x, 4.0f);
    // No entry names node 1, so it keeps its starting value.
    EXPECT_EQ(target[1].t.x, 0.0f);
}

TEST_F(SkeletonPoseTest, LocalAndGlobalPosesConvertBothWaysAndAlongOneChain)
{
    // 0 → 1 → 2 and 0 → 3.
    TestSkeleton tree({-1, 0, 1, 0}, {1, 2, 3, 4});
    TestPose local(4), global(4), back(4);
    local[0] = MakeXform({5.0f, 0.0f, 0.0f, 0.0f}, kQuarterY, {1.0f, 1.0f, 1.0f, 1.0f});
    local[1].t = {0.0f, 1.0f, 0.0f, 0.0f};
    local[2] = MakeXform({1.0f, 0.0f, 0.0f, 0.0f}, kQuarterY, {2.0f, 2.0f, 2.0f, 1.0f});
    local[3].t = {0.0f, 0.0f, 1.0f, 0.0f};
    SkeletonPoseLocalToGlobal(&tree.skeleton, &local.pose, &global.pose);
    // The root's transform reaches every node: (1, 0, 0) under a quarter turn is (0, 0, -1).
    ExpectNear3(global[2].t, {5.0f, 1.0f, -1.0f, 0.0f});
    // The same quarter turn takes (0, 0, 1) to (1, 0, 0), which is added to the root's 5.
    ExpectNear3(global[3].t, {6.0f, 0.0f, 0.0f, 0.0f});

    // The chain from node 2 to the root covers nodes 2, 1 and 0.
    SkeletonPoseGlobalToLocalChain(&tree.skeleton, &global.pose, &back.pose, 2, -1);
    for (int i = 0; i < 3; ++i)
        ExpectNearXform(back[i], local[i]);
    // Node 3 is off the chain: its local z is 1, but the output still holds the starting 0.
    EXPECT_EQ(back[3].t.z, 0.0f);

    // A chain recomputation that stops at its own node touches only that node.
    TestPose partial(4);
    // A y of 100 marks the globals that a call leaves alone, and also shows which parent value a
    // recomputed node used.
    for (int i = 0; i < 4; ++i)
        partial[i].t.y = 100.0f;
    SkeletonPoseLocalToGlobalChain(&tree.skeleton, &local.pose, &partial.pose, 2, 2);
    EXPECT_EQ(partial[1].t.y, 100.0f);
    EXPECT_EQ(partial[0].t.y, 100.0f);
    // Node 2 is built on the marked parent, (0, 100, 0) plus its own (1, 0, 0), so the existing
    // global of node 1 was read and not recomputed.
    ExpectNear3(partial[2].t, {1.0f, 100.0f, 0.0f, 0.0f});
    SkeletonPoseLocalToGlobalChain(&tree.skeleton, &local.pose, &partial.pose, 2, -1);
    ExpectNearXform(partial[2], global[2]);
    EXPECT_EQ(partial[3].t.y, 100.0f);
}

TEST_F(SkeletonPoseTest, MatricesCarryRotationScaleAndTranslationDownTheSkeleton)
{
    TestSkeleton chain({-1, 0}, {1, 2});
    TestPose local(2), global(2);
    local[0] = MakeXform({0.0f, 3.0f, 0.0f, 0.0f}, kQuarterY, {2.0f, 2.0f, 2.0f, 1.0f});
    local[1].t = {1.0f, 0.0f, 0.0f, 0.0f};
    SkeletonPoseLocalToGlobal(&chain.skeleton, &local.pose, &global.pose);
    SkeletonMatrixPose* matrices = SkeletonPoseCreateAffine(&chain.skeleton, heap);
    SkeletonPoseToAffine(&local.pose, matrices);
    // Source and target are the same pose. This works because node 0 comes before its child: node
    // 1 then reads a parent that is already global, while its own matrix is still local.
    SkeletonPoseAffineLocalToGlobal(&chain.skeleton, matrices, matrices);
    // By hand, the child's (1, 0, 0) becomes (0, 0, -2) and lands at (0, 3, -2).
    ExpectNear3(matrices->elements[1].t, global[1].t);
    // The x axis: turned to -z and scaled by 2.
    ExpectNear3(matrices->elements[1].rs0, {0.0f, 0.0f, -2.0f, 0.0f});
    SkeletonPoseDestroyAffine(matrices, heap);
}

TEST_F(SkeletonPoseTest, NodesAreFoundByIdentifierAndIndexArraysMapBothWays)
{
    TestSkeleton a({-1, 0, 1}, {7, 8, 9});
    TestSkeleton b({-1, 0, 0, 2}, {9, 7, 7, 5});
    // Nodes 1 and 2 both carry 7, and the lower index wins.
    EXPECT_EQ(SkeletonFindNode(&b.skeleton, 7), 1);
    EXPECT_EQ(SkeletonFindNode(&b.skeleton, 8), -1);
    int32_t forward[3];
    // The result has one entry per node of a, holding the node of b with the same identifier: 7 is
    // at 1, 8 is absent and 9 is at 0.
    SkeletonBuildIndexArray(forward, &a.skeleton, &b.skeleton);
    EXPECT_EQ(std::vector<int32_t>(forward, forward + 3), (std::vector<int32_t>{1, -1, 0}));
    int32_t reverse[4];
    // This reads the forward array, so that must be built first. Node 2 of b also carries 7, but
    // forward names only node 1, so node 2 gets -1, as does node 3.
    SkeletonBuildReverseIndexArray(reverse, forward, &a.skeleton, &b.skeleton);
    EXPECT_EQ(std::vector<int32_t>(reverse, reverse + 4), (std::vector<int32_t>{2, 0, -1, -1}));
}

TEST_F(SkeletonPoseTest, MasksAreCopiedIntoTheirOwnArray)
{
    const SkeletonMaskElement elements[] = {{11, 0.5f}, {12, 1.0f}};
    SkeletonMask* mask = SkeletonMaskCreate(2, elements, heap);
    ASSERT_NE(mask, nullptr);
    // The mask must hold its own copy, so the caller's array need not outlive it.
    EXPECT_NE(mask->m_Data.Get(), elements);
    EXPECT_EQ(mask->m_Data[1].m_PathHash, 12u);
    EXPECT_EQ(mask->m_Data[0].m_Weight, 0.5f);
    SkeletonMaskDestroy(mask, heap);
    SkeletonMaskDestroy(nullptr, heap);
}

TEST(SkeletonPoseCreation, AnAllocatorThatRunsDryGivesNullAndKeepsNothing)
{
    TestSkeleton three({-1, 0, 1}, {10, 11, 12});
    const SkeletonMaskElement elements[] = {{11, 0.5f}};
    // Budget 0 fails the header, budget 1 the element array after the header was taken.
    for (int budget : {0, 1})
    {
        // A fresh allocator for each budget gives its own count, checked for leftover blocks at
        // the end of every pass.
        BudgetAllocator dry(budget);
        EXPECT_EQ(SkeletonPoseCreate(&three.skeleton, dry), nullptr) << budget;
    }
    for (int budget : {0, 1})
    {
        BudgetAllocator dry(budget);
        EXPECT_EQ(SkeletonPoseCreateAffine(&three.skeleton, dry), nullptr) << budget;
    }
    for (int budget : {0, 1})
    {
        BudgetAllocator dry(budget);
        EXPECT_EQ(SkeletonMaskCreate(1, elements, dry), nullptr) << budget;
    }
    // An empty skeleton needs only the header.
    TestSkeleton none({}, {});
    // A budget of 1 makes any second request fail, so success proves that no array was asked for.
    // The pose goes back to the same allocator before that is destroyed.
    BudgetAllocator one(1);
    SkeletonPose* empty = SkeletonPoseCreate(&none.skeleton, one);
    ASSERT_NE(empty, nullptr);
    SkeletonPoseDestroy(empty, one);
}

TEST(HumanBoneMass, EachBodyBoneCarriesItsSubtree)
{
    // Sized like the module's table: the entries past the body bones are left alone.
    float out[55];
    // No mass is negative, so -1 marks an entry that was not written.
    for (float& v : out)
        v = -1.0f;
    // One call at bone 0 fills the entries of all 25 body bones and returns the same total that it
    // stores in entry 0.
    EXPECT_FLOAT_EQ(HumanBoneSubtreeMass(0, out), 82.5f);
    // The last three bones weigh 0, which still differs from the marker, so they must be written
    // too.
    const float expected[25] = {82.5f, 15, 15, 5, 5, 1, 1, 40.5f, 38, 26, 5, 4, 4.5f, 4.5f, 4, 4, 2, 2, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};
    for (int bone = 0; bone < 25; ++bone)
        EXPECT_NEAR(out[bone], expected[bone], 1e-5f) << bone;
    for (int entry = 25; entry < 55; ++entry)
        EXPECT_EQ(out[entry], -1.0f) << entry;
}
}
