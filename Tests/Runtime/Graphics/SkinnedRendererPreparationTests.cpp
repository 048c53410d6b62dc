/*
 * Checks how a skinned renderer gets its bone matrices: from its own list of bone transforms or,
 * without one, from a pose written by an animation callback. For the second way the renderer is
 * bound to an animator, which turns a root path hash and the mesh's bone hashes into indices kept
 * in the renderer's state. A pose request binds by itself when needed, and an animator event
 * undoes the binding. The animation interface and the pose callback are global, so the fixture
 * saves them and restores them afterwards. The last test covers the reference-counted block that
 * holds a finished pose.
 */
#include "Runtime/Graphics/Mesh/SkinnedRendererPreparation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/SkinningPose.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Graphics/MeshDeviceTest.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Answers every hash with its position plus 10, or refuses the calls from `refuseFrom` on.
struct SkeletonAnimation final : IAnimation
{
    bool ResolveBonePathHashes(Animator&, const uint32_t* hashes, int32_t count, int32_t* out) override
    {
        calls.emplace_back(hashes, hashes + count);
        // The call is recorded before this check, so refused calls show up in the list too.
        // Counting from an empty list, refuseFrom 0 refuses the first call, the root, while 1 lets
        // the root through and refuses the bones. A refusal leaves the output untouched.
        if (int32_t(calls.size()) > refuseFrom)
            return false;
        for (int32_t i = 0; i < count; ++i)
            out[i] = 10 + i;
        return true;
    }
    void RegisterAnimationBinding(const TypeDescriptor*, int, IAnimationBinding*) override {}
    std::vector<std::vector<uint32_t>> calls;
    int32_t refuseFrom = 1000;
};

// CRC-32 with the usual start value of all ones and a final inversion. It has to agree with the
// way the binding code hashes the renderer's path, since the tests compare the two.
uint32_t PathCrc(const std::string& text)
{
    uint32_t crc = 0xFFFFFFFFu;
    CRC32Update(crc, reinterpret_cast<const uint8_t*>(text.data()), reinterpret_cast<const uint8_t*>(text.data()) + text.size());
    return ~crc;
}

// The callback is a plain function, so it leaves a copy of its request here for the test to
// inspect.
SkinnedPoseRequest gLastRequest;
// Gives matrix i a shift of i + 1 along x, so every matrix can be told apart: index 0 moves by 1,
// index 1 by 2.
bool WriteTranslatedPose(SkinnedPoseRequest& request)
{
    gLastRequest = request;
    for (int32_t i = 0; i < request.count; ++i)
    {
        request.skinMatrices[i].SetIdentity();
        request.skinMatrices[i].Get(0, 3) = float(i + 1);
    }
    return true;
}

// A rig "Rig" (with the Animator) holding "Body", whose renderer the tests prepare; a skinned
// mesh of two vertices with two bones.
class SkinnedRendererPreparationTest : public orvan::test::MeshDeviceTest<>
{
protected:
    void SetUp() override
    {
        orvan::test::EnsureTransformSystemStarted();
        rig = orvan::test::MakeTransformObject("Rig");
        body = orvan::test::MakeTransformObject("Body", rig);
        animator = CreateObject<Animator>();
        animator->Reset();
        rig->GetGameObjectPtr()->AppendComponentNoAwake(*animator);
        previousAnimation = GetAnimationInterface();
        previousPose = GetSkinningPoseCallback();
        // Tests start without a pose callback; one of them relies on this to see a request fail.
        SetSkinningPoseCallback(nullptr);

        Mesh& mesh = NewEmptyMesh();
        SharedMeshData& data = mesh.GetWritableMeshData();
        const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelBlendIndices);
        data.vertexData.Resize(2, mask, 0, GetMeshStreamsLayout(data.vertexData, mask, false), DefaultVertexChannelsLayout());
        // One bind pose for each of the two bone hashes added below; binding refuses a mesh where
        // the counts differ. Identity poses leave the bones' own matrices unchanged in the
        // results.
        data.m_BindPose.resize_initialized(2);
        for (Matrix4x4f& pose : data.m_BindPose)
            pose.SetIdentity();
        // No transforms exist for these paths. That is enough, because the animation double
        // answers by position and never looks the hashes up.
        mesh.m_BoneNameHashes.push_back(PathCrc("Rig/Hip"));
        mesh.m_BoneNameHashes.push_back(PathCrc("Rig/Hip/Knee"));
        state.mesh = mesh.GetInstanceID();
        meshObject = &mesh;
    }
    void TearDown() override
    {
        // A binding listens to the animator, so it is undone before the rig that carries the
        // animator is destroyed.
        UnbindSkinnedRendererBones(state);
        SetAnimationInterface(previousAnimation);
        SetSkinningPoseCallback(previousPose);
        orvan::test::DestroyTransformTree(rig);
    }
    GameObject& Owner() { return *body->GetGameObjectPtr(); }

    Transform* rig = nullptr;
    Transform* body = nullptr;
    Animator* animator = nullptr;
    Mesh* meshObject = nullptr;
    SkinnedRendererState state;
    SkeletonAnimation animation;
    IAnimation* previousAnimation = nullptr;
    SkinningPoseCallback previousPose = nullptr;
};
}

TEST_F(SkinnedRendererPreparationTest, BonesBindThroughTheNearestAnimatorByTheRenderersPathOrNotAtAll)
{
    SetAnimationInterface(nullptr);
    BindSkinnedRendererBones(state, Owner());
    EXPECT_EQ(state.animator, 0) << "no animation module";

    SetAnimationInterface(&animation);
    BindSkinnedRendererBones(state, Owner());
    EXPECT_EQ(state.animator, animator->GetInstanceID());
    ASSERT_EQ(animation.calls.size(), 2u);
    EXPECT_EQ(animation.calls[0], std::vector<uint32_t>{PathCrc("Body")}) << "the path below the animator, hashed";
    EXPECT_EQ(animation.calls[1], (std::vector<uint32_t>{PathCrc("Rig/Hip"), PathCrc("Rig/Hip/Knee")}));
    // The double numbers each call afresh from 10, so the root gets 10 and the two bones get 10
    // and 11.
    EXPECT_EQ(state.skeletonRootIndex, 10);
    EXPECT_EQ(state.boneTransformIndices.size(), 2u);
    EXPECT_EQ(state.boneTransformIndices[1], 11);

    // The stored root hash replaces the path; a refused root binds nothing, refused bones an empty table.
    meshObject->m_RootBoneNameHash = 77;
    animation.calls.clear();
    animation.refuseFrom = 0;
    // The state is still bound from above, so this also shows that a failed attempt drops the old
    // binding instead of keeping it.
    BindSkinnedRendererBones(state, Owner());
    ASSERT_EQ(animation.calls.size(), 1u);
    EXPECT_EQ(animation.calls[0], std::vector<uint32_t>{77u});
    EXPECT_EQ(state.animator, 0);
    EXPECT_TRUE(state.boneTransformIndices.empty());
    animation.calls.clear();
    animation.refuseFrom = 1;
    BindSkinnedRendererBones(state, Owner());
    // Once the root is resolved the animator is stored, even though the bones were refused. An
    // animator in the state therefore does not imply a filled bone table.
    EXPECT_EQ(state.animator, animator->GetInstanceID());
    EXPECT_TRUE(state.boneTransformIndices.empty());

    // On the animator's own object the root is the skeleton's first transform, asked for nothing.
    animation.calls.clear();
    animation.refuseFrom = 1000;
    BindSkinnedRendererBones(state, *rig->GetGameObjectPtr());
    // The single call is the one for the bones; the root index of 0 is set without asking, where
    // an answer from the double would have been 10.
    ASSERT_EQ(animation.calls.size(), 1u);
    EXPECT_EQ(state.skeletonRootIndex, 0);

    // Hashes and bind poses that differ in number bind nothing.
    meshObject->m_BoneNameHashes.push_back(1);
    animation.calls.clear();
    orvan::test::LogCapture log;
    // Three hashes now face two bind poses. The counts are compared before the animation interface
    // is asked, so no call is recorded, and the earlier binding is gone afterwards.
    BindSkinnedRendererBones(state, Owner());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Bones do not match bindpose."});
    EXPECT_TRUE(animation.calls.empty());
    EXPECT_EQ(state.animator, 0);
    EXPECT_TRUE(state.boneTransformIndices.empty());
}

TEST_F(SkinnedRendererPreparationTest, ARendererWithoutBoneTransformsTakesTheAnimationPoseOrGetsNone)
{
    SetAnimationInterface(&animation);
    alignas(16) Matrix4x4f out[2];
    EXPECT_FALSE(GetSkinnedRendererBoneMatrices(state, Owner(), out, 2)) << "no pose callback";
    SetSkinningPoseCallback(&WriteTranslatedPose);
    // Nothing has called BindSkinnedRendererBones in this test: the request makes the binding
    // itself.
    ASSERT_TRUE(GetSkinnedRendererBoneMatrices(state, Owner(), out, 2));
    EXPECT_EQ(gLastRequest.animator, animator);
    EXPECT_EQ(gLastRequest.skeletonRootIndex, 10);
    EXPECT_EQ(gLastRequest.boneTransformCount, 2);
    EXPECT_EQ(gLastRequest.animatorTransform, rig);
    EXPECT_EQ(out[1].Get(0, 3), 2.0f);

    Matrix4x4f base;
    base.SetIdentity();
    base.Get(1, 3) = 5.0f;
    ASSERT_TRUE(CalculateSkinnedRendererBoneMatrices(state, Owner(), base, out, 2));
    // The pose shifts matrix 0 by 1 along x and the base adds 5 along y, so both parts must appear
    // in the result.
    EXPECT_EQ(out[0].Get(0, 3), 1.0f);
    EXPECT_EQ(out[0].Get(1, 3), 5.0f) << "the base comes first";

    // With no bone bound there is no request.
    UnbindSkinnedRendererBones(state);
    // The calls made by the first binding are still in the list, so the count is already past 1
    // and even the root hash is refused this time.
    animation.refuseFrom = 1;
    EXPECT_FALSE(GetSkinnedRendererBoneMatrices(state, Owner(), out, 2));

    // A renderer with its own bone list reads the transforms instead.
    state.bones.push_back(rig->GetInstanceID());
    // An instance ID of 0 stands for an empty bone entry; the request must still succeed with it.
    state.bones.push_back(0);
    gLastRequest = SkinnedPoseRequest{};
    EXPECT_TRUE(GetSkinnedRendererBoneMatrices(state, Owner(), out, 2));
    // The request was reset above, so a null animator shows that the callback was not called at
    // all.
    EXPECT_EQ(gLastRequest.animator, nullptr);
}

// The bone indices come from the animator's bindings: when it drops them (its event 3) the binding is undone and
// the next pose request binds again; its other events leave the binding alone, and an undone binding hears nothing.
TEST_F(SkinnedRendererPreparationTest, TheAnimatorDroppingItsBindingsUndoesTheBoneBinding)
{
    SetAnimationInterface(&animation);
    SetSkinningPoseCallback(&WriteTranslatedPose);
    struct Case
    {
        int kind;
        bool unbinds;
    };
    const Case cases[] = {{0, false}, {1, false}, {Animator::kBindingStateDroppedEvent, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // Binds at the start of every turn, so each event meets a live binding whatever the
        // previous one did.
        BindSkinnedRendererBones(state, Owner());
        ASSERT_EQ(state.animator, animator->GetInstanceID());
        InvokeObjectEvent(*animator, c.kind);
        EXPECT_EQ(state.animator == 0, c.unbinds);
        EXPECT_EQ(state.boneTransformIndices.empty(), c.unbinds);
    }

    // The last case left the state unbound. With the list emptied, the two calls counted below can
    // come only from the request binding again.
    animation.calls.clear();
    alignas(16) Matrix4x4f out[2];
    ASSERT_TRUE(GetSkinnedRendererBoneMatrices(state, Owner(), out, 2));
    EXPECT_EQ(animation.calls.size(), 2u) << "bound again: the root path and the bones";
    EXPECT_EQ(state.animator, animator->GetInstanceID());

    UnbindSkinnedRendererBones(state);
    // Fills the state by hand without a real binding. If the old listener were still attached, the
    // event would empty the table; the entry surviving shows that it is not.
    state.animator = animator->GetInstanceID();
    state.boneTransformIndices.push_back(4);
    InvokeObjectEvent(*animator, Animator::kBindingStateDroppedEvent);
    EXPECT_EQ(state.boneTransformIndices.size(), 1u) << "the unbound state stopped listening";
    // The faked values are removed by hand, so TearDown does not find an animator that was never
    // bound.
    state.animator = 0;
    state.boneTransformIndices.clear_dealloc();
}

TEST_F(SkinnedRendererPreparationTest, ThePoseBlockIsAlignedAndHoldsInfluencesMatricesAndTheActiveWeights)
{
    BlendShapeData& shapes = meshObject->GetBlendShapes();
    for (int c = 0; c < 3; ++c)
    {
        MeshBlendShapeChannel channel;
        // Channel c uses the single frame c, so three channels share three frames, each with a
        // full weight of 100.
        channel.frameIndex = c;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.fullWeights.push_back(100.0f);
        shapes.shapes.push_back(MeshBlendShape{});
    }
    state.blendShapeWeights.push_back(50.0f);
    state.blendShapeWeights.push_back(0.0f);
    // Counted from the end, 0.00005 and 0 are dropped and 50 stops the count, which leaves one
    // active weight out of three.
    state.blendShapeWeights.push_back(0.00005f);
    // With its own bone list the renderer reads these transforms, so this test installs neither an
    // animation interface nor a pose callback.
    state.bones.push_back(rig->GetInstanceID());
    state.bones.push_back(body->GetInstanceID());
    Matrix4x4f base;
    base.SetIdentity();
    SkinningPoseBlock* block = CreateSkinningPoseBlock(state, Owner(), base);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block->skinMatrices) % 16, 0u);
    EXPECT_GE(reinterpret_cast<uint8_t*>(block->skinMatrices), reinterpret_cast<uint8_t*>(block) + sizeof(SkinningPoseBlock));
    EXPECT_EQ(block->boneCount, 2);
    EXPECT_EQ(block->vertexCount, 2u);
    EXPECT_NE(block->influences, nullptr);
    EXPECT_EQ(block->blendShapeCount, 1) << "trailing weights of 0.0001 or less do not count";
    EXPECT_EQ(block->blendWeights[0], 50.0f);
    // The weights follow straight after the two matrices, so their position depends on the bone
    // count.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(block->blendWeights), reinterpret_cast<uint8_t*>(block->skinMatrices + 2));
    const Matrix4x4f world = body->GetLocalToWorldMatrix();
    // Base and bind pose are both identity, so the product has to equal the world matrix byte for
    // byte.
    EXPECT_EQ(std::memcmp(&block->skinMatrices[1], &world, sizeof(world)), 0) << "the bone's world matrix, bind pose identity";
    EXPECT_EQ(block->sharedMesh, &meshObject->GetSharedMeshData());
    // This count already includes the reference held by the block. Retaining the block raises only
    // the block's own count, so the first release leaves the mesh data alone and the second gives
    // its reference back.
    const int32_t held = block->sharedMesh->refCount.load();
    RetainSkinningPoseBlock(*block);
    ReleaseSkinningPoseBlock(block);
    EXPECT_EQ(meshObject->GetSharedMeshData().refCount.load(), held) << "still held by the first reference";
    ReleaseSkinningPoseBlock(block);
    // Read through the mesh, because the block must not be touched after its last release.
    EXPECT_EQ(meshObject->GetSharedMeshData().refCount.load(), held - 1);
}
