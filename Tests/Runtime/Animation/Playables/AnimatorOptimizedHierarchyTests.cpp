// An Animator without its transform hierarchy: only the exposed transforms are in the scene, children of the
// root, and the avatar skeleton stands for the rest. It binds, evaluates, and writes each exposed transform where its
// skeleton node ends up under its animated parents.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AvatarDescription.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Playables/AnimatedPropertyEvaluator.h"
#include "Runtime/Animation/SkinningPose.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Animation/Playables/AnimatorSceneFixture.h"
#include "Tests/Support/Animation/TestSkeleton.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace animator_optimized_test
{
using animgraph_test::AnimatorSceneTest;

// Hashes a node's path text without its terminating zero. MakeRig builds the skeleton from these
// hashes and the bone mapping test asks for nodes with the same function, so the two agree on how
// a node is named.
uint32_t OptimizedPathHash(const char* text)
{
    return CRC32End(CRC32Feed(CRC32Begin(), text, std::strlen(text)));
}

// Holds one rig at a time in avatar, root and hand. MakeRig overwrites all three without
// destroying what they held, so a test that builds several rigs must first take the old pointers
// over, or destroy the objects and null them.
class AnimatorOptimizedHierarchyTest : public AnimatorSceneTest
{
protected:
    // Destroys whatever rig the test left, including after a failed ASSERT. A test that has
    // destroyed root or avatar itself must null the member, or the object would be destroyed a
    // second time here.
    void TearDown() override
    {
        if (root != nullptr)
            DestroyObjectImmediately(root);
        if (avatar != nullptr)
            DestroyObjectImmediately(avatar);
        AnimatorSceneTest::TearDown();
    }

    // A generic avatar: the root, "Arm" one unit up, and "Hand" half a unit above the arm. The rig keeps only the
    // root and the exposed "Hand" (its own child); the arm is the skeleton's alone.
    Animator& MakeRig(bool hasHierarchy)
    {
        // Parent indices and path hashes run in parallel: node 0 is the root, node 1 the arm under
        // it, node 2 the hand under the arm. The hand's hash is of plain "Hand", its path below
        // the root in the scene, although in the skeleton it hangs under the arm.
        orvan::test::TestSkeleton skeleton({-1, 0, 1}, {0u, OptimizedPathHash("Arm"), OptimizedPathHash("Hand")});
        orvan::test::TestPose pose(3);
        // Translations are relative to the parent node, so at rest the arm is at y 1 and the hand
        // at 1 + 0.5 = 1.5 from the root.
        pose[1].t = stridel::float4{0.0f, 1.0f, 0.0f, 0.0f};
        pose[2].t = stridel::float4{0.0f, 0.5f, 0.0f, 0.0f};
        avatar = CreateObject<Avatar>();
        const std::vector<uint8_t> data = PackAvatarDescription(skeleton.skeleton, pose.pose, nullptr);
        EXPECT_TRUE(avatar->SetAvatarData(data.data(), data.size()));
        root = animgraph_test::MakeSceneObject("Rig", nullptr);
        hand = animgraph_test::MakeSceneObject("Hand", root->GetTransformPtr<Transform>())->GetTransformPtr<Transform>();
        auto* animator = CreateObject<Animator>();
        animator->Reset();
        animator->SetAvatar(avatar->GetInstanceID());
        // The avatar and this flag are set before the component is attached and the object
        // activated, so activation finds the Animator fully configured.
        animator->SetHasTransformHierarchy(hasHierarchy);
        root->AppendComponent(*animator);
        root->Activate();
        return *animator;
    }

    // The arm swung to x 2 and turned a quarter about z, held for a second.
    AnimationClip* SwingArm()
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        clip->Reset();
        clip->SetName("Swing");
        // Two equal keys hold the value over the whole second, so the expected numbers do not
        // depend on the moment sampled.
        AnimationCurveVector3 position;
        position.AddKey(KeyframeVector3(0.0f, Vector3f(2.0f, 0.0f, 0.0f)));
        position.AddKey(KeyframeVector3(1.0f, Vector3f(2.0f, 0.0f, 0.0f)));
        // Curves exist for the arm alone. Whatever the hand does in these tests is therefore
        // inherited through the skeleton.
        clip->AddPositionCurve(position, "Arm");
        // A turn by an angle has sin and cos of half that angle in z and w. For 90 degrees both
        // are sqrt(0.5), about 0.7071, and the turn takes (0, 0.5) to (-0.5, 0).
        const float h = std::sqrt(0.5f);
        AnimationCurveQuaternion rotation;
        rotation.AddKey(KeyframeQuaternion(0.0f, Quaternionf(0.0f, 0.0f, h, h)));
        rotation.AddKey(KeyframeQuaternion(1.0f, Quaternionf(0.0f, 0.0f, h, h)));
        clip->AddRotationCurve(rotation, "Arm");
        clip->GetSettings().stopTime = 1.0f;
        clip->BuildRuntimeClip();
        return clip;
    }

    // Connects the clip to the Animator through a new output and runs the passes once. A failed
    // ASSERT leaves just this helper, not the test, which is why most callers check
    // IsInitialized() afterwards.
    void Play(Animator& animator, AnimationClip* clip)
    {
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
        ASSERT_TRUE(output->SetSourcePlayable(ClipNode(clip, 0.5)));
        AnimationPlayableOutput* outputs[] = {output};
        RunAnimatorPasses(outputs, 1, true, true, true);
    }

    Avatar* avatar = nullptr;
    GameObject* root = nullptr;
    // Belongs to the hierarchy under root, so it dangles once root is destroyed.
    Transform* hand = nullptr;
};

TEST_F(AnimatorOptimizedHierarchyTest, TheExposedHandFollowsTheSkeletonsAnimatedArm)
{
    Animator& animator = MakeRig(false);
    Play(animator, SwingArm());
    ASSERT_TRUE(animator.IsInitialized()) << "without its hierarchy the Animator binds through the avatar skeleton";
    // The hand sits half a unit along the arm's turned up axis: (2, 0) + quarter turn of (0, 0.5) = (1.5, 0).
    const Vector3f at = hand->GetLocalPosition();
    EXPECT_NEAR(at.x, 1.5f, 1e-4f);
    EXPECT_NEAR(at.y, 0.0f, 1e-4f);
    const Quaternionf q = hand->GetLocalRotation();
    // The absolute value is compared because q and -q are the same rotation, and either sign may
    // come out.
    EXPECT_NEAR(std::fabs(q.z), std::sqrt(0.5f), 1e-4f) << "the hand turns with the arm";
    ASSERT_NE(animator.GetAvatarState(), nullptr);
    EXPECT_TRUE(animator.GetAvatarState()->m_SkeletonPoseReady);
}

// Rigs without their hierarchy have their poses written in jobs, one per rig: the exposed hands come out where the
// skeleton puts them, bit for bit the same with 3 workers as without.
TEST_F(AnimatorOptimizedHierarchyTest, ExposedTransformsWrittenInJobsMatchThoseWrittenWithoutWorkers)
{
    // One clip serves all the rigs of both runs, so a difference between the runs cannot come from
    // the input.
    AnimationClip* clip = SwingArm();
    // Builds four rigs, evaluates them together and returns the raw bits of each hand's local
    // position and rotation. The job queue is created and destroyed inside the run, so the runs do
    // not share one.
    const auto run = [&](int32_t workers) {
        if (workers > 0)
            CreateJobQueue("Job", "Worker", workers);
        std::vector<GameObject*> rigs;
        std::vector<Avatar*> avatars;
        std::vector<Transform*> hands;
        std::vector<AnimationPlayableOutput*> outputs;
        for (int r = 0; r < 4; ++r)
        {
            Animator& animator = MakeRig(false);
            rigs.push_back(root);
            avatars.push_back(avatar);
            hands.push_back(hand);
            // The local lists now own this rig. Without the nulls the fourth rig would be
            // destroyed at the end of the run and again in TearDown.
            root = nullptr;
            avatar = nullptr;
            AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
            // EXPECT rather than ASSERT, since a failing ASSERT returns no value and this lambda
            // must return one.
            EXPECT_TRUE(output->SetSourcePlayable(ClipNode(clip, 0.5)));
            outputs.push_back(output);
        }
        // All four outputs go into a single call, which gives the pass several rigs to spread over
        // jobs.
        RunAnimatorPasses(outputs.data(), static_cast<int32_t>(outputs.size()), true, true, true);
        std::vector<uint32_t> bits;
        for (Transform* h : hands)
        {
            const Vector3f at = h->GetLocalPosition();
            EXPECT_NEAR(at.x, 1.5f, 1e-4f);
            const Quaternionf q = h->GetLocalRotation();
            for (float v : {at.x, at.y, at.z, q.x, q.y, q.z, q.w})
            {
                uint32_t b;
                // Copying the bits makes the comparison exact: 0.0 and -0.0 count as different,
                // and a rounding difference in the last bit shows.
                std::memcpy(&b, &v, sizeof b);
                bits.push_back(b);
            }
        }
        for (GameObject* go : rigs)
            DestroyObjectImmediately(go);
        for (Avatar* a : avatars)
            DestroyObjectImmediately(a);
        if (workers > 0)
        {
            ShutdownJobQueue(JobQueue::kQuitImmediately);
            DestroyJobQueue();
        }
        return bits;
    };
    const std::vector<uint32_t> alone = run(0);
    // Four hands with seven floats each give 28 words. The check keeps two empty results from
    // passing as equal.
    ASSERT_EQ(alone.size(), 4u * 7u);
    EXPECT_EQ(run(3), alone);
}

TEST_F(AnimatorOptimizedHierarchyTest, UnanimatedNodesKeepTheAvatarsRestPose)
{
    Animator& animator = MakeRig(false);
    // A clip on another node: the arm and hand stay where the avatar's default pose has them.
    AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
    clips.push_back(clip);
    clip->Reset();
    AnimationCurveVector3 position;
    position.AddKey(KeyframeVector3(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    position.AddKey(KeyframeVector3(1.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    // No skeleton node has this path, so the clip drives none of the three nodes, yet the Animator
    // must still initialize.
    clip->AddPositionCurve(position, "Elsewhere");
    clip->GetSettings().stopTime = 1.0f;
    clip->BuildRuntimeClip();
    // Moves the hand away from its rest place, so the expected (0, 1.5) shows that the pass writes
    // unanimated exposed transforms too.
    hand->SetLocalPosition(Vector3f(9.0f, 9.0f, 9.0f));
    Play(animator, clip);
    ASSERT_TRUE(animator.IsInitialized());
    const Vector3f at = hand->GetLocalPosition();
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(at.y, 1.5f, 1e-4f);
}

// Skinned renderers ask the animation interface for the skeleton node of each bone of an optimized Animator.
TEST_F(AnimatorOptimizedHierarchyTest, BonesMapOntoTheAvatarSkeletonOnlyWithoutTheHierarchy)
{
    AnimationBindingRegistry animation;
    // The local hand is a path hash and hides the fixture's Transform of that name. "Foot" is in
    // no rig built here.
    const uint32_t arm = OptimizedPathHash("Arm"), hand = OptimizedPathHash("Hand"), missing = OptimizedPathHash("Foot");
    struct Case
    {
        const char* what;
        bool hierarchy;
        std::vector<uint32_t> hashes;
        bool mapped;
        // The expected output buffer. A 7 marks a slot that the mapping left untouched.
        std::vector<int16_t> indices;
    };
    // Results follow the order of the request: hand, root, arm gives 2, 0, 1. In the last row the
    // arm maps to 1, the missing bone writes -1 and ends the walk, and the hand's slot keeps its
    // 7.
    const Case cases[] = {
        {"transforms of their own: nothing to map", true, {arm}, false, {7}},
        {"no bones", false, {}, true, {}},
        {"every bone found", false, {hand, 0u, arm}, true, {2, 0, 1}},
        {"a missing bone stops the mapping", false, {arm, missing, hand}, false, {1, -1, 7}},
    };
    for (const Case& c : cases)
    {
        Animator& animator = MakeRig(c.hierarchy);
        avatar->SetName("Figure");
        // The fill value 7 is no index of the three-node skeleton, so a written slot can be told
        // from an untouched one.
        std::vector<int16_t> out(c.hashes.size(), 7);
        log.Clear();
        EXPECT_EQ(animation.MapBonesToAvatarSkeleton(animator, c.hashes.data(), c.hashes.size(), out.data()), c.mapped) << c.what;
        EXPECT_EQ(out, c.indices) << c.what;
        // The call returns false for two reasons. With a hierarchy there is nothing to map and it
        // stays silent; without one, a bone was not found and exactly one message naming the
        // avatar is logged.
        const bool failed = !c.mapped && !c.hierarchy;
        EXPECT_EQ(log.HasMessage("The input bones do not match the skeleton of the Avatar(Figure).\nPlease check if the Avatar is generated in "
                                 "optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer."),
            failed)
            << c.what;
        EXPECT_EQ(log.Count(), failed ? 1u : 0u) << c.what;
        // The int32 form the renderers keep goes through the same mapping.
        std::vector<int32_t> wide(c.hashes.size(), 7);
        if (c.mapped)
        {
            EXPECT_TRUE(animation.ResolveBonePathHashes(animator, c.hashes.data(), int32_t(c.hashes.size()), wide.data())) << c.what;
            EXPECT_EQ(std::vector<int32_t>(c.indices.begin(), c.indices.end()), wide) << c.what;
        }
        DestroyObjectImmediately(root);
        DestroyObjectImmediately(avatar);
        // Nulled so that TearDown does not destroy them again; the next round's MakeRig sets them
        // anew.
        root = nullptr;
        avatar = nullptr;
    }
}

// The skin-matrix job reads the skeleton's global matrices: the pose the write pass left, or, when none was left
// this frame, the rest pose placed at the Animator. Bones the skeleton lacks take the identity.
TEST_F(AnimatorOptimizedHierarchyTest, SkinMatricesComeFromTheWrittenPoseOrElseTheRestPose)
{
    struct Case
    {
        const char* name;
        bool written;
        Vector3f hand;
        Vector3f arm;
        // Where the hand's x axis points, which shows whether the arm's rotation reached the
        // matrix.
        Vector3f handX;
    };
    // The Animator stands at x 10. Written, the arm is at 10 + 2 = 12, the hand at 12 - 0.5 =
    // 11.5, and the quarter turn points its x axis along y. At rest the arm is at (10, 1), the
    // hand at (10, 1.5), and the axis is unturned.
    const Case cases[] = {
        {"written this frame", true, {11.5f, 0.0f, 0.0f}, {12.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {"not written this frame", false, {10.0f, 1.5f, 0.0f}, {10.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeRig(false);
        // Moving the root off the origin before playing makes the Animator's own placement visible
        // in the matrices of both cases.
        root->GetTransformPtr<Transform>()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
        Play(animator, SwingArm());
        ASSERT_TRUE(animator.IsInitialized());
        if (!c.written)
        {
            // A new frame's first pass: the pose of the last one no longer counts.
            AnimationPlayableOutput* outputs[] = {dynamic_cast<AnimationPlayableOutput*>(animator.GetBoundOutputs()[0])};
            RunAnimatorPasses(outputs, 1, true, false, true);
        }
        // Aligned to 16 bytes because the job logs a message otherwise, and this test expects an
        // empty log.
        alignas(16) Matrix4x4f out[4];
        // Maps each bone to a skeleton node: bone 0 to the hand, bone 1 to the arm. Node 7 lies
        // past the three nodes and -1 names none, so bones 2 and 3 must become identities.
        const int32_t boneMap[] = {2, 1, 7, -1};
        SkinnedPoseRequest request;
        request.animator = &animator;
        request.boneTransformIndices = boneMap;
        request.boneTransformCount = 4;
        request.count = 4;
        request.skinMatrices = out;
        request.animatorTransform = root->GetTransformPtr<Transform>();
        ASSERT_NE(GetSkinningPoseCallback(), nullptr) << "installed with the passes";
        EXPECT_TRUE(GetSkinningPoseCallback()(request));
        // The two bones without a node are not reported; they quietly take the identity.
        EXPECT_EQ(log.Count(), 0u);
        // Get takes the row first, then the column. Column 3 is the translation and column 0 the x
        // axis.
        const auto column = [](const Matrix4x4f& m, int j) { return Vector3f(m.Get(0, j), m.Get(1, j), m.Get(2, j)); };
        const auto near = [](const Vector3f& a, const Vector3f& b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1e-4f; };
        EXPECT_TRUE(near(column(out[0], 3), c.hand));
        EXPECT_TRUE(near(column(out[1], 3), c.arm));
        EXPECT_TRUE(near(column(out[0], 0), c.handX));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
            {
                EXPECT_EQ(out[i].Get(3, j), j == 3 ? 1.0f : 0.0f) << i << " bottom row";
                if (i >= 2)
                {
                    EXPECT_EQ(out[i].Get(j, j), 1.0f) << i << " is the identity";
                }
            }
        DestroyObjectImmediately(root);
        root = nullptr;
        DestroyObjectImmediately(avatar);
        avatar = nullptr;
    }
}

// Work of other modules that reads the pose is waited for before the Animator rebuilds or drops it.
TEST_F(AnimatorOptimizedHierarchyTest, ThePoseReadersFenceIsSyncedBeforeThePassAndTheDrop)
{
    AnimationBindingRegistry animation;
    Animator& animator = MakeRig(false);
    // The registry hands out the Animator's own fence, not a copy, so jobs scheduled on it are the
    // ones the Animator waits for.
    JobGroupHandle* fence = animation.GetAnimatorJobFence(animator);
    ASSERT_EQ(fence, &animator.GetPoseReadersFence());
    std::atomic<int> reads{0};
    auto readPose = [](void* data, uint32_t) {
        // The sleep keeps the jobs running while the pass starts. A pass that did not wait would
        // most likely leave fewer than 8 reads counted.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        static_cast<std::atomic<int>*>(data)->fetch_add(1);
    };
    ScheduleJobForEach(*fence, readPose, &reads, 8, nullptr, kJobScheduleStartNow);
    Play(animator, SwingArm());
    EXPECT_EQ(reads.load(), 8);
    EXPECT_TRUE(fence->IsNull());

    // Syncing left the fence null, so it can be used for a second batch. The counter is not reset,
    // hence 8 + 8 = 16 after the drop.
    ScheduleJobForEach(*fence, readPose, &reads, 8, nullptr, kJobScheduleStartNow);
    animator.DropBindingState();
    EXPECT_EQ(reads.load(), 16);
    EXPECT_TRUE(fence->IsNull());
}

TEST_F(AnimatorOptimizedHierarchyTest, PropertyEvaluatorsComeOnlyForClipsAndAreFreedToNull)
{
    AnimationBindingRegistry animation;
    AnimationClip* clip = SwingArm();
    EXPECT_EQ(animation.CreateAnimatedPropertyEvaluator(nullptr, nullptr), nullptr);
    // An object that is not a clip is refused like null. The avatar is stored in the member so
    // that TearDown destroys it.
    EXPECT_EQ(animation.CreateAnimatedPropertyEvaluator(avatar = CreateObject<Avatar>(), nullptr), nullptr);
    AnimatedPropertyEvaluator* evaluator = animation.CreateAnimatedPropertyEvaluator(clip, nullptr);
    ASSERT_NE(evaluator, nullptr);
    EXPECT_TRUE(evaluator->GetProperties().empty());
    // Takes the address of the pointer so that it can null it after freeing. The repeated call
    // below therefore gets a null evaluator and must do nothing.
    animation.DestroyAnimatedPropertyEvaluator(&evaluator);
    EXPECT_EQ(evaluator, nullptr);
    animation.DestroyAnimatedPropertyEvaluator(&evaluator);
    EXPECT_EQ(evaluator, nullptr);

    // Without the playables' factory the module says once that it cannot.
    UnregisterAnimatorEvaluation();
    // The record of messages already logged outlasts a test, so an earlier occurrence could
    // suppress the one counted here.
    ClearLogMessageOnceRecord();
    log.Clear();
    EXPECT_EQ(animation.CreateAnimatedPropertyEvaluator(clip, nullptr), nullptr);
    EXPECT_EQ(animation.CreateAnimatedPropertyEvaluator(clip, nullptr), nullptr);
    EXPECT_EQ(log.Count(), 1u);
    // The registration is shared by the whole process, so it is restored for later tests. The
    // checks since its removal are EXPECTs, which do not leave the test before this line.
    RegisterAnimatorEvaluation();
}

// Without a matrix pose (an Animator with its hierarchy) the job says so and gives identities; a misaligned output
// is reported and written all the same.
TEST_F(AnimatorOptimizedHierarchyTest, WithoutAPoseTheSkinMatricesAreIdentitiesAndTheFailureIsReported)
{
    Animator& animator = MakeRig(true);
    Play(animator, SwingArm());
    // Shows that the binding itself succeeded, so the missing pose is due to the rig having its
    // hierarchy.
    ASSERT_TRUE(animator.IsInitialized());
    // Two matrices take 128 bytes. The 16 spare bytes leave room to start at offset 4, where the
    // output ends at byte 132.
    alignas(16) unsigned char storage[sizeof(Matrix4x4f) * 2 + 16];
    for (size_t offset : {size_t{0}, size_t{4}})
    {
        SCOPED_TRACE(offset);
        log.Clear();
        // Bytes of 0x7f form a huge float, so an element the job fails to write cannot pass for 0
        // or 1.
        std::memset(storage, 0x7f, sizeof storage);
        auto* out = reinterpret_cast<Matrix4x4f*>(storage + offset);
        const int32_t boneMap[] = {1, 2};
        SkinnedPoseRequest request;
        request.animator = &animator;
        request.boneTransformIndices = boneMap;
        request.boneTransformCount = 2;
        request.count = 2;
        request.skinMatrices = out;
        // The request returns true even without a pose; the failure shows in the log and in the
        // identities.
        EXPECT_TRUE(ComputeAnimatorSkinMatrices(request));
        EXPECT_TRUE(log.HasMessage("no animated pose. thread failure."));
        EXPECT_EQ(log.HasMessage("Skin matrices must be 16-byte aligned"), offset != 0);
        float written[32];
        std::memcpy(written, storage + offset, sizeof written);
        // k % 16 is the element within one matrix. The multiples of 5, namely 0, 5, 10 and 15, are
        // the diagonal in row or column order alike.
        for (int k = 0; k < 32; ++k)
            EXPECT_EQ(written[k], (k % 16) % 5 == 0 ? 1.0f : 0.0f) << k;
    }
}
}
