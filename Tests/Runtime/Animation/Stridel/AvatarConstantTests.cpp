// The avatar constant and its index maps, its validation, the per-Animator records, poses from values and back,
// the root-motion chain re-rooting, and the avatar records' stored forms.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Animation/Stridel/AvatarStateTransfer.h"
#include "Runtime/Animation/Stridel/BlobSize.h"
#include "Runtime/Animation/Stridel/BlobUInt32Array.h"
#include "Runtime/Animation/Stridel/SkeletonPoseValues.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Serialize/BlobWriter.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Animation/TestSkeleton.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/StoredObject.h"

namespace
{
using namespace stridel;
using orvan::test::TestPose;
using orvan::test::TestSkeleton;

// Copies an index map out for comparison as a whole. The map must hold at least count entries.
std::vector<int32_t> MapOf(const OffsetPtr<int32_t>& map, uint32_t count)
{
    return std::vector<int32_t>(map.Get(), map.Get() + count);
}

// Values with one entry per group index: positions, quaternions and scales.
class TestValues
{
public:
    // Builds a ValueArray that points into this object's own vectors. The pointers are set once,
    // so the vectors must never be resized after construction.
    TestValues(size_t positions, size_t quaternions, size_t scales) : m_Positions(positions), m_Quaternions(quaternions), m_Scales(scales)
    {
        values.m_PositionCount = static_cast<uint32_t>(positions);
        values.m_PositionValues = m_Positions.data();
        values.m_QuaternionCount = static_cast<uint32_t>(quaternions);
        values.m_QuaternionValues = m_Quaternions.data();
        values.m_ScaleCount = static_cast<uint32_t>(scales);
        values.m_ScaleValues = m_Scales.data();
    }
    // A copy's values would still point into the source's vectors, so copying is ruled out.
    TestValues(const TestValues&) = delete;
    TestValues& operator=(const TestValues&) = delete;

    float4& position(size_t i) { return m_Positions[i]; }
    float4& quaternion(size_t i) { return m_Quaternions[i]; }
    float4& scale(size_t i) { return m_Scales[i]; }

    ValueArray values;

private:
    std::vector<float4> m_Positions, m_Quaternions, m_Scales;
};

// The heap carries the label that the allocation counter is later asked about, so blocks left over
// from these tests can be told from others.
class AvatarConstantTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
    memory::HeapAllocator heap{kMemAnimation};
};

// Avatar nodes carry the IDs 100 to 400, human nodes 200, 999 and 400. ID 200 is avatar node 1 and
// 400 is node 3, while 999 has no match, which gives {1, -1, 3} one way and {-1, 0, -1, 2} the
// other.
TEST_F(AvatarConstantTest, HumanNodesMapToAvatarNodesByIdentifierAndUnmatchedOnesStayMinusOne)
{
    TestSkeleton avatar({-1, 0, 1, 2}, {100, 200, 300, 400});
    TestSkeleton humanSkeleton({-1, 0, 1}, {200, 999, 400});
    TestPose humanReference(3);
    Human human;
    orvan::test::AttachTestHuman(human, humanSkeleton, humanReference, 1);
    TestPose pose(4), rest(4);
    AvatarConstant* constant =
        BuildAvatarConstant(&avatar.skeleton, &pose.pose, &rest.pose, &human, nullptr, -1, XformIdentity(), heap);
    ASSERT_NE(constant, nullptr);
    EXPECT_TRUE(constant->IsHuman());
    EXPECT_EQ(MapOf(constant->m_HumanToAvatarIndex, constant->m_HumanToAvatarCount), (std::vector<int32_t>{1, -1, 3}));
    EXPECT_EQ(MapOf(constant->m_AvatarToHumanIndex, constant->m_AvatarToHumanCount), (std::vector<int32_t>{-1, 0, -1, 2}));
    EXPECT_EQ(constant->m_MotionChainIndexCount, 0u);
    // The constant refers to the pose it was given and makes no copy. The skeletons and poses of a
    // test must therefore outlive the constants built from them.
    EXPECT_EQ(constant->m_AvatarSkeletonPose.Get(), &pose.pose);
    FreeAvatarConstant(constant, heap);
}

TEST_F(AvatarConstantTest, AGenericAvatarMapsItsMotionChainAndTheDefaultAvatarHasNothing)
{
    TestSkeleton avatar({-1, 0, 1}, {1, 2, 3});
    // The middle ID, 77, is not in the avatar, so the chain maps to {0, -1, 2}. A gap in the chain
    // does not stop the nodes after it from being found.
    TestSkeleton chain({-1, 0, 1}, {1, 77, 3});
    TestPose pose(3), rest(3);
    xform bone;
    bone.t = {0.0f, 2.0f, 0.0f, 0.0f};
    AvatarConstant* constant = BuildAvatarConstant(&avatar.skeleton, &pose.pose, &rest.pose, nullptr, &chain.skeleton, 2, bone, heap);
    ASSERT_NE(constant, nullptr);
    EXPECT_FALSE(constant->IsHuman());
    EXPECT_TRUE(constant->HasMotionBone());
    EXPECT_EQ(MapOf(constant->m_MotionChainIndex, constant->m_MotionChainIndexCount), (std::vector<int32_t>{0, -1, 2}));
    EXPECT_EQ(constant->m_MotionBoneX.t.y, 2.0f);
    FreeAvatarConstant(constant, heap);

    // Counting starts after the first constant is gone, so the numbers below are those of the
    // default avatar alone.
    orvan::test::AllocationCounter counter;
    AvatarConstant* empty = BuildDefaultAvatarConstant(heap);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(counter.Allocations(), 1);
    EXPECT_TRUE(empty->m_AvatarSkeleton.IsNull());
    EXPECT_TRUE(empty->m_HumanConstant.IsNull());
    EXPECT_FALSE(empty->IsHuman());
    EXPECT_FALSE(empty->HasMotionBone());
    // An avatar without a motion bone still holds an identity transform, with w and the scale at
    // 1. All zeros would collapse whatever is multiplied by it.
    EXPECT_EQ(empty->m_MotionBoneX.q.w, 1.0f);
    EXPECT_EQ(empty->m_MotionBoneX.s.x, 1.0f);
    FreeAvatarConstant(empty, heap);
    // Freeing null is allowed and must not change the count of live blocks checked next.
    FreeAvatarConstant(nullptr, heap);
    EXPECT_EQ(counter.LiveBlocks(kMemAnimation), 0);
}

TEST_F(AvatarConstantTest, DamagedAvatarsAreRefusedWithTheReason)
{
    TestSkeleton avatar({-1, 0, 1}, {1, 2, 3});
    // Node 1 names node 2 as its parent, which comes later. Poses are computed in one pass from
    // first to last, which works only if each parent comes before its children.
    TestSkeleton childFirst({-1, 2, 0}, {1, 2, 3});
    TestPose pose(3), shortPose(2);
    {
        // Each case has its own capture, so the comparison sees the messages of that one call. A
        // second message would fail it too.
        orvan::test::LogCapture log;
        EXPECT_EQ(BuildAvatarConstant(&childFirst.skeleton, &pose.pose, &pose.pose, nullptr, nullptr, -1, XformIdentity(), heap), nullptr);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Avatar skeleton is damaged: a parent does not come before its child."});
    }
    {
        orvan::test::LogCapture log;
        EXPECT_EQ(BuildAvatarConstant(&avatar.skeleton, &shortPose.pose, &pose.pose, nullptr, nullptr, -1, XformIdentity(), heap), nullptr);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Avatar skeleton pose has 2 nodes, fewer than its skeleton's 3."});
    }

    // A stored human constant whose maps point past the skeletons.
    TestSkeleton humanSkeleton({-1, 0}, {2, 3});
    TestPose humanReference(2);
    Human human;
    orvan::test::AttachTestHuman(human, humanSkeleton, humanReference, 1);
    AvatarConstant* constant = BuildAvatarConstant(&avatar.skeleton, &pose.pose, &pose.pose, &human, nullptr, -1, XformIdentity(), heap);
    ASSERT_NE(constant, nullptr);
    // The undamaged constant must pass first. Only then does each refusal below follow from its
    // single damaged entry.
    EXPECT_TRUE(ValidateAvatarConstant(*constant));
    // Each case points straight at one field of the live constant, human or skeleton, with the bad
    // value to put there and the one message expected.
    struct Damage
    {
        int32_t* entry;
        int32_t value;
        const char* message;
    };
    // The values sit right at the limits: 3 is the first index past three nodes, 2 the first past
    // two, and -2 the first below the -1 that means "none". For bones -1 is a legal index too, so
    // those cases are refused for what the missing bone takes away: the body's mass, or a required
    // bone.
    const Damage damages[] = {
        {&constant->m_HumanToAvatarIndex[1], 3, "Avatar human-to-avatar map entry 1 names node 3, outside its skeleton of 3 nodes."},
        {&constant->m_AvatarToHumanIndex[0], -2, "Avatar avatar-to-human map entry 0 names node -2, outside its skeleton of 2 nodes."},
        {&constant->m_MotionBoneIndex, 3, "Avatar motion bone 3 is outside its skeleton of 3 nodes."},
        {&human.boneIndex[24], 2, "Avatar human bone 24 names node 2 of a skeleton of 2 nodes."},
        {&human.boneIndex[24], -1, "Avatar human bones have no mass: the body's centre cannot be placed."},
        {&human.boneIndex[16], -1, "Avatar human lacks the bone 16, which every humanoid has."},
        {&humanSkeleton.Node(1).axesIndex, 0, "Avatar human skeleton node 1 names axes 0 of 0."},
    };
    for (const Damage& damage : damages)
    {
        // The old value is put back after each case, so the damages never add up and each one is
        // judged against an otherwise valid avatar.
        const int32_t kept = *damage.entry;
        *damage.entry = damage.value;
        orvan::test::LogCapture log;
        EXPECT_FALSE(ValidateAvatarConstant(*constant));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{damage.message});
        *damage.entry = kept;
    }
    FreeAvatarConstant(constant, heap);
}

// Walks through the records made for one Animator and checks which parts exist for a generic, a
// humanoid and an empty avatar, and what a fresh record holds.
TEST_F(AvatarConstantTest, EvaluationRecordsHoldWhatTheirAvatarNeeds)
{
    TestSkeleton avatar({-1, 0, 1}, {1, 2, 3});
    TestSkeleton humanSkeleton({-1, 0}, {2, 3});
    TestPose humanReference(2);
    Human human;
    orvan::test::AttachTestHuman(human, humanSkeleton, humanReference, 1);
    TestPose pose(3);
    AvatarConstant* generic = BuildAvatarConstant(&avatar.skeleton, &pose.pose, &pose.pose, nullptr, nullptr, -1, XformIdentity(), heap);
    AvatarConstant* humanoid = BuildAvatarConstant(&avatar.skeleton, &pose.pose, &pose.pose, &human, nullptr, -1, XformIdentity(), heap);
    AvatarConstant* empty = BuildDefaultAvatarConstant(heap);
    // The first two fields are the input, the last three say which poses must be allocated.
    // humanPoses stands for both the result and the base pose.
    struct Case
    {
        const AvatarConstant* constant;
        bool poseOnly;
        bool pose, matrices, humanPoses;
    };
    // Matrices are made only when more than the pose is asked for and there is a skeleton. A
    // humanoid keeps its skeleton pose even for pose only, while a generic avatar then needs no
    // buffers at all. The record itself is created in every case, even for the empty avatar.
    const Case cases[] = {
        {generic, false, true, true, false},
        {generic, true, false, false, false},
        {humanoid, true, true, false, true},
        {humanoid, false, true, true, true},
        {empty, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        AvatarEvalBuffers* buffers = CreateAvatarEvalBuffers(*c.constant, c.poseOnly, heap);
        ASSERT_NE(buffers, nullptr);
        EXPECT_EQ(buffers->m_SkeletonPose != nullptr, c.pose);
        EXPECT_EQ(buffers->m_MatrixPose != nullptr, c.matrices);
        EXPECT_EQ(buffers->m_ResultPose != nullptr, c.humanPoses);
        EXPECT_EQ(buffers->m_BasePose != nullptr, c.humanPoses);
        DestroyAvatarEvalBuffers(buffers, heap);
    }

    AvatarResult* result = CreateAvatarResult(*humanoid, heap);
    ASSERT_NE(result->m_HumanScratchPose, nullptr);
    EXPECT_EQ(result->m_HumanLocalPose->count, 2u);
    EXPECT_FALSE(result->m_PoseDirty);
    DestroyAvatarResult(result, heap);
    // A generic avatar gets a result record without human poses, so code that uses them must check
    // for null first.
    result = CreateAvatarResult(*generic, heap);
    EXPECT_EQ(result->m_HumanLocalPose, nullptr);
    DestroyAvatarResult(result, heap);

    AvatarEvalInput* input = CreateAvatarEvalInput(heap);
    EXPECT_EQ(input->m_DeltaTime, 0.0f);
    // A target index of -1 means that no target is set. The weight and the pivot factor start at
    // 1, not at 0.
    EXPECT_EQ(input->m_TargetIndex, -1);
    EXPECT_EQ(input->m_TargetWeight, 1.0f);
    EXPECT_EQ(input->m_PivotFactor, 1.0f);
    EXPECT_FALSE(input->m_StabilizeFeet || input->m_FootIK || input->m_IKPass);
    DestroyAvatarEvalInput(input, heap);

    // The third member is the index within the value's own type, so both records have 0: one is
    // the first position, the other the first float. That is why one position is expected below
    // although there are two values.
    const ValueConstant records[] = {{1, kPositionType, 0}, {2, kFloatType, 0}};
    ValueArrayConstant values;
    values.m_Count = 2;
    // The field is a pointer to mutable records, while the array here is const. The cast holds
    // only as long as the records are just read.
    values.m_ValueArray = const_cast<ValueConstant*>(records);
    for (bool singlePose : {false, true})
    {
        AnimationEvalOutput* output = CreateAnimationEvalOutput(&values, true, singlePose, heap);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->m_Values->m_PositionCount, 1u);
        // Root motion contains four-float vectors, which need 16-byte alignment wherever the
        // record is placed.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(output->m_RootMotion) % 16, 0u);
        EXPECT_FALSE(output->hasRootMotion);
        EXPECT_NE(output->m_HumanPose, nullptr);
        // The second human pose exists only when the output is not limited to a single pose.
        EXPECT_EQ(output->m_SecondHumanPose == nullptr, singlePose);
        DestroyAnimationEvalOutput(output, heap);
    }
    FreeAvatarConstant(generic, heap);
    FreeAvatarConstant(humanoid, heap);
    FreeAvatarConstant(empty, heap);
}

TEST_F(AvatarConstantTest, PosesFromValuesTakeEachPartFromItsValueOrTheReference)
{
    TestSkeleton skeleton({-1, 0, 1, 1}, {1, 2, 3, 4});
    TestPose reference(4), output(4);
    // Every reference node gets its own x, from 10 to 13, so a value taken from the reference
    // shows which node it came from.
    for (int i = 0; i < 4; ++i)
        reference[i].t = {static_cast<float>(10 + i), 0.0f, 0.0f, 0.0f};
    // A marker that no input contains. Filling starts at node 1 in the first call, so the marker
    // must survive it.
    output[0].t.x = -1.0f;
    TestValues values(2, 1, 1);
    values.position(0) = {1.0f, 2.0f, 3.0f, 0.0f};
    values.position(1) = {4.0f, 5.0f, 6.0f, 0.0f};
    values.quaternion(0) = {0.0f, 0.0f, 0.0f, 2.0f};
    values.scale(0) = {3.0f, 3.0f, 3.0f, 0.0f};
    // Each entry names the translation, rotation and scale value of a node, with -1 for none. Node
    // 1 has no scale, node 2 only a scale, and node 3 names quaternion 5 of an array of one.
    // Whatever is missing comes from the reference.
    const SkeletonTQSMap map[] = {{0, 0, 0}, {0, 0, -1}, {-1, -1, 0}, {1, 5, -1}};
    SkeletonPoseFromValues(&skeleton.skeleton, &reference.pose, &values.values, map, &output.pose, nullptr, 1);
    EXPECT_EQ(output[0].t.x, -1.0f) << "node 0 is left to the caller";
    EXPECT_EQ(output[1].t.y, 2.0f);
    EXPECT_EQ(output[1].q.w, 1.0f) << "quaternions are normalised";
    EXPECT_EQ(output[1].s.x, 1.0f) << "no scale value: the reference's";
    EXPECT_EQ(output[2].t.x, 12.0f);
    EXPECT_EQ(output[2].s.y, 3.0f);
    EXPECT_EQ(output[3].t.z, 6.0f);
    EXPECT_EQ(output[3].q.w, 1.0f) << "an index past the quaternions counts as none";

    // Human bones (skip entries other than -1) are left to the human pose.
    TestPose skipped(4);
    // Nodes 1 and 3 carry an index and are skipped, while nodes 0 and 2 are filled. Filling now
    // starts at 0, so node 0 takes position 0 with x = 1.
    const int32_t skip[] = {-1, 0, -1, 1};
    SkeletonPoseFromValues(&skeleton.skeleton, &reference.pose, &values.values, map, &skipped.pose, skip, 0);
    EXPECT_EQ(skipped[0].t.x, 1.0f);
    EXPECT_EQ(skipped[1].t.y, 0.0f);
    EXPECT_EQ(skipped[2].t.x, 12.0f);
    EXPECT_EQ(skipped[3].t.z, 0.0f);

    // The way back writes through the same map. Position 1 comes from node 3, with z = 6. Scale 0
    // is named by nodes 0 and 2, and node 2's value of 3 is the one expected to stay.
    TestValues back(2, 1, 1);
    SkeletonPoseToValues(&skeleton.skeleton, &output.pose, map, &back.values);
    EXPECT_EQ(back.position(1).z, 6.0f);
    EXPECT_EQ(back.scale(0).x, 3.0f);
}

// Poses are filled four nodes at a time where they can be: every node, whatever its place in a group of four, gets
// bit for bit what the one-node arithmetic gives it, and skipped nodes are never written.
TEST_F(AvatarConstantTest, PosesFromValuesMatchTheOneNodeArithmeticBitForBit)
{
    // Starting at nodes 0, 1 and 3 leaves 11, 10 and 8 nodes to fill. After groups of four that is
    // a rest of 3, 2 and 0, so both full groups and leftovers are covered.
    constexpr int kNodes = 11;
    std::vector<int32_t> parents(kNodes), ids(kNodes);
    for (int i = 0; i < kNodes; ++i)
    {
        parents[static_cast<size_t>(i)] = i - 1;
        ids[static_cast<size_t>(i)] = 100 + i;
    }
    TestSkeleton skeleton(parents, std::vector<uint32_t>(ids.begin(), ids.end()));
    TestPose reference(kNodes);
    TestValues values(kNodes, kNodes, kNodes);
    // Besides ordinary rotations there are ones that strain normalisation: all zeros, lengths near
    // 1e-16 and 1e-10, and one near 4e18, whose square of about 1.5e37 still fits a float.
    const float4 quaternions[kNodes] = {{0.3f, -0.2f, 0.7f, 0.1f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1e-16f, 0.0f, 0.0f, 0.0f},
        {12.0f, 0.5f, -3.0f, 7.0f}, {0.1f, 0.2f, 0.3f, 0.4f}, {-1.0f, 0.0f, 0.0f, 0.0f}, {1e-10f, 2e-10f, 3e-10f, 4e-10f},
        {0.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.5f}, {3e18f, -1e18f, 2e18f, 1e18f}, {0.01f, 0.0f, 0.02f, -0.9f}};
    std::vector<SkeletonTQSMap> map(kNodes);
    for (int i = 0; i < kNodes; ++i)
    {
        const float f = static_cast<float>(i);
        reference[i].t = {f, -f, 0.5f * f, 0.0f};
        // On purpose not of unit length. A rotation from the reference is copied as it is, so node
        // 2 must end with (0, 0, 2, 2) and not with a normalised version.
        reference[i].q = {0.0f, 0.0f, f, 2.0f};
        reference[i].s = {2.0f, f, 1.0f, 1.0f};
        values.position(static_cast<size_t>(i)) = {f + 0.25f, 1.0f, 2.0f, 0.0f};
        values.quaternion(static_cast<size_t>(i)) = quaternions[i];
        values.scale(static_cast<size_t>(i)) = {3.0f, f * 0.5f, 4.0f, 0.0f};
        // Every third node takes its rotation from the reference, every fourth its translation and scale.
        map[static_cast<size_t>(i)] = {i % 4 == 3 ? -1 : i, i % 3 == 2 ? -1 : i, i % 4 == 3 ? kNodes : i};
    }
    std::vector<int32_t> skip(kNodes, -1);
    // Any entry other than -1 skips its node, 0 as well as 3. The two nodes lie inside the run, so
    // neighbours that are filled together with them must still come out right.
    skip[5] = 0;
    skip[8] = 3;

    for (const uint32_t firstNode : {0u, 1u, 3u})
        for (const int32_t* skipMap : {static_cast<const int32_t*>(nullptr), static_cast<const int32_t*>(skip.data())})
        {
            TestPose output(kNodes);
            // Prefills the translations with a value that no input holds, so a write to a node
            // that should be left alone is noticed.
            for (int i = 0; i < kNodes; ++i)
                output[i].t = {-7.0f, -7.0f, -7.0f, -7.0f};
            SkeletonPoseFromValues(&skeleton.skeleton, &reference.pose, &values.values, map.data(), &output.pose, skipMap, firstNode);
            for (int i = 0; i < kNodes; ++i)
            {
                const size_t n = static_cast<size_t>(i);
                const bool untouched = static_cast<uint32_t>(i) < firstNode || (skipMap != nullptr && skipMap[i] != -1);
                if (untouched)
                {
                    EXPECT_EQ(output[i].t.x, -7.0f) << "node " << i << " first " << firstNode;
                    continue;
                }
                // Builds the expected node one part at a time: start from the reference, then
                // replace each part whose index is valid.
                xform expected = reference[i];
                if (map[n].m_TIndex >= 0)
                    expected.t = values.position(n);
                if (map[n].m_QIndex >= 0)
                    expected.q = QuatNormalize(values.quaternion(n));
                if (map[n].m_SIndex >= 0 && map[n].m_SIndex < kNodes)
                    expected.s = values.scale(n);
                // Compares all bytes, the fourth lanes of translation and scale included, and
                // tells 0 from -0. A comparison by value would let such differences pass.
                EXPECT_EQ(std::memcmp(&output[i], &expected, sizeof(xform)), 0) << "node " << i << " first " << firstNode;
            }
        }
}

TEST_F(AvatarConstantTest, TheMotionBoneIsReexpressedUnderTheRootAndTheRestPose)
{
    // Avatar root → hip → bone; the chain is the same three nodes.
    TestSkeleton avatar({-1, 0, 1}, {1, 2, 3});
    TestSkeleton chain({-1, 0, 1}, {1, 2, 3});
    // local and global are work poses that the call fills. The root motion itself is rewritten in
    // the values.
    TestPose pose(3), rest(3), local(3), global(3);
    // The rest pose puts the hip at height 5 while the animation has it at 1. The result therefore
    // shows which of the two was used.
    rest[1].t = {0.0f, 5.0f, 0.0f, 0.0f};
    AvatarConstant* constant = BuildAvatarConstant(&avatar.skeleton, &pose.pose, &rest.pose, nullptr, &chain.skeleton, 2, XformIdentity(), heap);
    ASSERT_NE(constant, nullptr);
    TestValues values(2, 2, 0);
    values.position(0) = {0.0f, 1.0f, 0.0f, 0.0f};
    values.position(1) = {1.0f, 0.0f, 0.0f, 0.0f};
    values.quaternion(0) = {0.0f, 0.0f, 0.0f, 1.0f};
    values.quaternion(1) = {0.0f, 0.0f, 0.0f, 1.0f};
    // The root has no values, the hip uses entry 0 and the bone entry 1. No node has a scale
    // value, which matches the empty scale array.
    const SkeletonTQSMap map[] = {{-1, -1, -1}, {0, 0, -1}, {1, 1, -1}};
    xform root;
    root.t = {0.0f, 0.0f, 2.0f, 0.0f};
    RootMotionChainReroot(*constant, map, root, &values.values, &local.pose, &global.pose);
    // The hip takes its rest pose; the bone keeps its animated place (1, 1, 0) relative to the chain root, now
    // under root ∘ rest hip at (0, 5, 2).
    EXPECT_EQ(values.position(0).y, 5.0f);
    // With no rotation involved this is a subtraction: (1, 1, 0) minus (0, 5, 2) gives (1, -4,
    // -2).
    EXPECT_FLOAT_EQ(values.position(1).x, 1.0f);
    EXPECT_FLOAT_EQ(values.position(1).y, -4.0f);
    EXPECT_FLOAT_EQ(values.position(1).z, -2.0f);
    EXPECT_EQ(local[0].t.z, 0.0f) << "the chain root ends as the identity";
    FreeAvatarConstant(constant, heap);

    // A chain node with no avatar node is neither read nor written through a -1 index.
    TestSkeleton looseChain({-1, 0, 1}, {1, 99, 3});
    constant = BuildAvatarConstant(&avatar.skeleton, &pose.pose, &rest.pose, nullptr, &looseChain.skeleton, 2, XformIdentity(), heap);
    // The first call rewrote both positions, so the inputs are set again before the second.
    values.position(0) = {0.0f, 1.0f, 0.0f, 0.0f};
    values.position(1) = {1.0f, 0.0f, 0.0f, 0.0f};
    RootMotionChainReroot(*constant, map, XformIdentity(), &values.values, &local.pose, &global.pose);
    // The hip has no counterpart in the avatar now, so its animated height of 1 stays and the rest
    // height of 5 is not applied.
    EXPECT_EQ(values.position(0).y, 1.0f);
    EXPECT_FLOAT_EQ(values.position(1).x, 1.0f);
    FreeAvatarConstant(constant, heap);
}

TEST_F(AvatarConstantTest, TheFramesMatrixPoseHangsAGenericAvatarUnderItsAvatarXform)
{
    TestSkeleton avatar({-1, 0}, {1, 2});
    TestPose pose(2);
    // The root's own pose is set to a place that must not show in the result: the avatar's
    // transform takes the place of the root node.
    pose[0].t = {9.0f, 9.0f, 9.0f, 0.0f};
    AvatarConstant* constant = BuildAvatarConstant(&avatar.skeleton, &pose.pose, &pose.pose, nullptr, nullptr, -1, XformIdentity(), heap);
    AvatarEvalBuffers* buffers = CreateAvatarEvalBuffers(*constant, false, heap);
    const ValueConstant records[] = {{2, kPositionType, 0}};
    ValueArrayConstant values;
    values.m_Count = 1;
    values.m_ValueArray = const_cast<ValueConstant*>(records);
    // The buffers have no value array until one is attached, so this comes before the position is
    // written. The array is laid out by the constant given here, with room for one position.
    ASSERT_TRUE(AttachAvatarEvalBufferValues(*buffers, &values, heap));
    buffers->m_Values->m_PositionValues[0] = {0.0f, 1.0f, 0.0f, 0.0f};
    AvatarState* state = CreateAvatarState(heap);
    state->m_AvatarX.t = {3.0f, 0.0f, 0.0f, 0.0f};
    state->m_AvatarX.s = {2.0f, 2.0f, 2.0f, 1.0f};
    const SkeletonTQSMap map[] = {{-1, -1, -1}, {0, -1, -1}};
    ComputeAvatarMatrixPose(*constant, map, *state, *buffers);
    EXPECT_TRUE(state->m_SkeletonPoseReady);
    const affineX& child = buffers->m_MatrixPose->elements[1];
    // The child's local (0, 1, 0) is doubled by the avatar's scale and moved by (3, 0, 0), which
    // gives (3, 2, 0). The root's 9s play no part.
    EXPECT_FLOAT_EQ(child.t.x, 3.0f);
    EXPECT_FLOAT_EQ(child.t.y, 2.0f);
    // The second axis has length 2: the avatar's scale goes into the child's matrix, not just into
    // its position.
    EXPECT_FLOAT_EQ(child.rs1.y, 2.0f);
    DestroyAvatarState(state, heap);
    DestroyAvatarEvalBuffers(buffers, heap);
    FreeAvatarConstant(constant, heap);
}

// Fixes the stored layout of the state by its byte offsets. Moving or adding a field changes these
// offsets, and data stored with the old layout would no longer fit.
TEST_F(AvatarConstantTest, ANewAvatarStateStoresIdentityFeetPivotHalfAndTheFirstEvaluationFlag)
{
    AvatarState* state = CreateAvatarState(heap);
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriter writer(blob);
    TransferAvatarStateBlob(*state, writer);
    // The fields end at 166; the record is padded to its 16-byte alignment.
    ASSERT_EQ(blob.size(), 176u);
    // Copies the bytes out instead of casting the pointer, since the blob is a plain byte array.
    auto floatAt = [&](size_t offset) {
        float v;
        std::memcpy(&v, blob.data() + offset, 4);
        return v;
    };
    // The record opens with three transforms of 48 bytes each. In each one the translation is at
    // 0, the rotation at 16 with w at 28, and the scale at 32 with z at 40.
    for (size_t x = 0; x < 3; ++x)
    {
        const size_t base = x * 48;
        EXPECT_EQ(floatAt(base + 0), 0.0f);
        EXPECT_EQ(floatAt(base + 28), 1.0f) << "q.w";
        EXPECT_EQ(floatAt(base + 32), 1.0f) << "s.x";
        EXPECT_EQ(floatAt(base + 40), 1.0f) << "s.z";
    }
    // Three times 48 is 144, so this is the first field after the transforms.
    EXPECT_EQ(floatAt(144), 0.0f);
    EXPECT_EQ(floatAt(160), 0.5f);
    EXPECT_EQ(blob[164], 1);
    EXPECT_EQ(blob[165], 0);
    DestroyAvatarState(state, heap);

    xform x;
    // The 99s sit in the fourth lanes, which are not part of the stored form. Had they been
    // written, they would show up in the floats compared below.
    x.t = {1.0f, 2.0f, 3.0f, 99.0f};
    x.q = {0.0f, 0.6f, 0.0f, 0.8f};
    x.s = {4.0f, 5.0f, 6.0f, 99.0f};
    orvan::test::MemoryWriteTransfer write;
    TransferXformBinaryWrite(x, write);
    const std::vector<uint8_t> bytes = write.Bytes();
    // Three floats of translation, four of rotation and three of scale make 10 floats, or 40
    // bytes. In memory the same transform takes 48.
    ASSERT_EQ(bytes.size(), 40u);
    std::vector<float> floats(10);
    std::memcpy(floats.data(), bytes.data(), 40);
    EXPECT_EQ(floats, (std::vector<float>{1.0f, 2.0f, 3.0f, 0.0f, 0.6f, 0.0f, 0.8f, 4.0f, 5.0f, 6.0f}));
    orvan::test::MemoryReadTransfer read(bytes);
    xform back;
    ASSERT_TRUE(TransferXformBinaryRead(back, read));
    EXPECT_EQ(back.s.z, 6.0f);
    EXPECT_EQ(back.q.y, 0.6f);
}

TEST_F(AvatarConstantTest, AStoredXformIsReadByItsPartsNamesAndAMissingPartKeepsItsValue)
{
    TypeTree tree = orvan::test::DescribedTypeTree("xform", [](TypeTreeBuilderTransfer& t) { TransferXformTypeTree(t); });
    std::vector<std::string> described;
    // Starts at 1 because node 0 is the root that stands for the whole object.
    for (size_t i = 1; i < tree.NodeCount(); ++i)
        described.push_back(std::to_string(tree.m_Nodes[i].m_Level) + " " + tree.GetTypeName(tree.m_Nodes[i]) + " " + tree.GetFieldName(tree.m_Nodes[i]));
    EXPECT_EQ(described, (std::vector<std::string>{"1 float3 t", "2 float x", "2 float y", "2 float z", "1 float4 q", "2 float x", "2 float y",
                             "2 float z", "2 float w", "1 float3 s", "2 float x", "2 float y", "2 float z"}));

    const float stored[] = {1.0f, 2.0f, 3.0f, 0.0f, 0.6f, 0.0f, 0.8f, 4.0f, 5.0f, 6.0f};
    std::vector<uint8_t> bytes(sizeof(stored));
    std::memcpy(bytes.data(), stored, sizeof(stored));
    // The tree is moved into the stored object, so it must not be used after this. The
    // descriptions were taken from it beforehand.
    orvan::test::StoredObject whole(std::move(tree), bytes);
    xform read;
    orvan::test::ReadAs(whole, [&](ConvertingReadTransfer& t) { TransferXformConvertingRead(read, t); }, "xform");
    EXPECT_EQ(read.t.z, 3.0f);
    EXPECT_EQ(read.q.y, 0.6f);
    EXPECT_EQ(read.q.w, 0.8f);
    EXPECT_EQ(read.s.x, 4.0f);

    // A stored form with the translation alone: rotation and scale stay as they were.
    TypeTree translationOnly = orvan::test::BuildTypeTree({{"xform", "Base", -1, 0}, {"float3", "t", 12, 1}, {"float", "x", 4, 2},
        {"float", "y", 4, 2}, {"float", "z", 4, 2}});
    orvan::test::StoredObject partial(std::move(translationOnly), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12));
    xform kept;
    // Not the default rotation, so the check below can tell a part left alone from one reset to
    // the identity.
    kept.q = {0.0f, 0.0f, 1.0f, 0.0f};
    orvan::test::ReadAs(partial, [&](ConvertingReadTransfer& t) { TransferXformConvertingRead(kept, t); }, "xform");
    EXPECT_EQ(kept.t.y, 2.0f);
    EXPECT_EQ(kept.q.z, 1.0f);
    EXPECT_EQ(kept.s.y, 1.0f);
}

// The size pass's field rules: a relative pointer is 8 bytes at 8 (4 for 4-byte targets, 8 more with the second flag
// byte), a transform three vectors at 16, and the one-shot skip flag swallows exactly the next of either.
TEST(BlobSizePass, FieldsAddTheirSizesAtTheirAlignmentsAndASkipSwallowsOneField)
{
    // The two flags go to the pass's constructor, and walk adds the fields. The lambdas capture
    // nothing, so they fit a plain function pointer.
    struct Case
    {
        const char* what;
        bool fourByte, wide;
        void (*walk)(BlobSize&);
        size_t expected;
    };
    // Some traces: a transform after one byte starts at 16 and ends at 64. A skipped pointer
    // leaves the size at 1, so its alignment is skipped as well. An array of three has its count,
    // the pointer up to 16 and 12 bytes of elements, 28 in all. The avatar state ends at 166,
    // without the padding that a written blob gets.
    const Case cases[] = {
        {"pointer", false, false, [](BlobSize& s) { s.AddOffsetPtr(); }, 8},
        {"pointer for 4-byte targets", true, false, [](BlobSize& s) { s.AddOffsetPtr(); }, 8},
        {"pointer after a byte, 4-byte targets", true, false, [](BlobSize& s) { s.Add(1, 1); s.AddOffsetPtr(); s.Add(4, 4); }, 20},
        {"wide pointer", false, true, [](BlobSize& s) { s.AddOffsetPtr(); }, 16},
        {"skipped pointer", false, false, [](BlobSize& s) { s.Add(1, 1); s.SkipNext(); s.AddOffsetPtr(); }, 1},
        {"skip is one-shot", false, false, [](BlobSize& s) { s.SkipNext(); s.AddOffsetPtr(); s.AddOffsetPtr(); }, 8},
        {"xform after a byte", false, false, [](BlobSize& s) { s.Add(1, 1); BlobSizeOfXform(s); }, 64},
        {"skipped xform", false, false, [](BlobSize& s) { s.SkipNext(); BlobSizeOfXform(s); BlobSizeOfXform(s); }, 48},
        {"float3", false, false, [](BlobSize& s) { s.Add(4, 4); BlobSizeOfFloat3(s); }, 32},
        {"avatar state", false, false, [](BlobSize& s) { BlobSizeOfAvatarState(s); }, 166},
        {"uint32 array", false, false, [](BlobSize& s) { BlobSizeOfUInt32Array(3, s); }, 28},
        {"empty uint32 array", false, false, [](BlobSize& s) { BlobSizeOfUInt32Array(0, s); }, 16},
    };
    for (const Case& c : cases)
    {
        BlobSize size(c.fourByte, c.wide);
        c.walk(size);
        EXPECT_EQ(size.Size(), c.expected) << c.what;
        // No case may end with the flag still set, for it would then swallow a field of whatever
        // is measured next.
        EXPECT_FALSE(size.SkipsNext()) << c.what;
    }
}

// A uint32 array in a blob: resized zero-filled (null at 0), described and read back as a "vector" of
// "unsigned int" (swapped from big-endian data), written as count and raw elements, and placed in a blob.
TEST_F(AvatarConstantTest, BlobUInt32ArraysResizeReadAndWriteTheirElements)
{
    uint32_t count = 0;
    OffsetPtr<uint32_t> data;
    ASSERT_TRUE(ResizeBlobUInt32Array(count, data, 3, heap));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::vector<uint32_t>(data.Get(), data.Get() + 3), (std::vector<uint32_t>{0, 0, 0}));
    // The test frees the block itself while it still has the pointer. The resize to 0 leaves a
    // null pointer, so there would be no way to reach the block afterwards.
    heap.Deallocate(data.Get());
    ASSERT_TRUE(ResizeBlobUInt32Array(count, data, 0, heap));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(data.IsNull());

    TypeTree tree = orvan::test::DescribedTypeTree("Ids", [](TypeTreeBuilderTransfer& t) { TransferBlobUInt32ArrayTypeTree(t, "m_Ids"); });
    std::vector<std::string> described;
    for (size_t i = 1; i < tree.NodeCount(); ++i)
        described.push_back(std::to_string(tree.m_Nodes[i].m_Level) + " " + tree.GetTypeName(tree.m_Nodes[i]) + " " + tree.GetFieldName(tree.m_Nodes[i]));
    EXPECT_EQ(described, (std::vector<std::string>{"1 vector m_Ids", "2 Array Array", "3 int size", "3 unsigned int data"}));

    for (const bool bigEndian : {false, true})
    {
        // Swaps the bytes to imitate data from a big-endian machine. This takes for granted that
        // the test itself runs on a little-endian one.
        auto word = [bigEndian](uint32_t v) { return bigEndian ? __builtin_bswap32(v) : v; };
        // The count comes first, then the three elements. 0x01020304 has four different bytes, so
        // a missing or doubled swap cannot go unnoticed.
        const uint32_t stored[] = {word(3), word(7), word(0x01020304u), word(9)};
        std::vector<uint8_t> bytes(sizeof(stored));
        std::memcpy(bytes.data(), stored, sizeof(stored));
        // A new tree is described in every round, because the stored object takes it over by move.
        TypeTree copy = orvan::test::DescribedTypeTree("Ids", [](TypeTreeBuilderTransfer& t) { TransferBlobUInt32ArrayTypeTree(t, "m_Ids"); });
        orvan::test::StoredObject object(std::move(copy), bytes, bigEndian);
        uint32_t readCount = 0;
        OffsetPtr<uint32_t> read;
        // The read runs inside a callback, so its result is carried out through this variable. It
        // starts as false and fails the check if the callback never runs.
        bool ok = false;
        orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { ok = TransferBlobUInt32ArrayConvertingRead(readCount, read, t, "m_Ids", heap); }, "Ids");
        EXPECT_TRUE(ok);
        ASSERT_EQ(readCount, 3u) << bigEndian;
        EXPECT_EQ(std::vector<uint32_t>(read.Get(), read.Get() + 3), (std::vector<uint32_t>{7, 0x01020304u, 9})) << bigEndian;

        orvan::test::MemoryWriteTransfer write;
        TransferBlobUInt32ArrayBinaryWrite(readCount, read, write);
        const std::vector<uint8_t> written = write.Bytes();
        // 4 bytes of count and three elements of 4 make 16. The written words are in native order
        // in both rounds, since the swap was undone while reading.
        ASSERT_EQ(written.size(), 16u);
        uint32_t words[4];
        std::memcpy(words, written.data(), 16);
        EXPECT_EQ(words[0], 3u);
        EXPECT_EQ(words[2], 0x01020304u);
        // The read allocated the elements from the heap given to it, and freeing them is up to the
        // caller in every round.
        heap.Deallocate(read.Get());
    }

    // A stored form without the field leaves the array as it was.
    orvan::test::StoredObject empty(orvan::test::BuildTypeTree({{"Ids", "Base", -1, 0}}), std::vector<uint8_t>{});
    // The count of 5 is only a marker, with no elements behind it. A missing field counts as
    // success and must change neither the count nor the pointer.
    uint32_t keptCount = 5;
    OffsetPtr<uint32_t> kept;
    orvan::test::ReadAs(empty, [&](ConvertingReadTransfer& t) { EXPECT_TRUE(TransferBlobUInt32ArrayConvertingRead(keptCount, kept, t, "m_Ids", heap)); }, "Ids");
    EXPECT_EQ(keptCount, 5u);

    // In a blob: the count, the relative pointer at 8, the elements after the record.
    const uint32_t elements[] = {11, 22};
    OffsetPtr<uint32_t> source;
    source.Set(const_cast<uint32_t*>(elements));
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriter writer(blob);
    // Reserves the record itself: the count, the gap up to 8 and the 8-byte pointer make 16 bytes,
    // aligned to 8. The elements go into space added behind it.
    writer.BeginAllocation(16, 8);
    TransferBlobUInt32ArrayBlob(2, source, writer);
    writer.EndAllocation();
    BlobSize size;
    BlobSizeOfUInt32Array(2, size);
    // 16 bytes of record and two elements of 4 make 24. The size pass must arrive at the same
    // number, since it is meant to predict what the writer produces.
    ASSERT_EQ(blob.size(), 24u);
    EXPECT_EQ(size.Size(), blob.size());
    struct Stored
    {
        uint32_t count;
        OffsetPtr<uint32_t> data;
    };
    // The record is read where it lies. Its pointer is relative to its own address, so a copy of
    // the struct elsewhere would no longer lead to the elements.
    const Stored* placed = reinterpret_cast<const Stored*>(blob.data());
    EXPECT_EQ(placed->count, 2u);
    EXPECT_EQ(placed->data[1], 22u);
}
}
