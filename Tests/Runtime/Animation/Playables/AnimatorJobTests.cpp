// The passes evaluate Animators in jobs: how the items are cut into ranges, and that the results do not depend on
// the number of workers. Animators whose outputs share a graph are evaluated one after another in one job; poses
// are written in jobs per transform hierarchy; the last writes run with immediate destruction forbidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/GenericBindingsApply.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Animation/Playables/AnimatorSceneFixture.h"

namespace
{
using animgraph_test::AnimatorSceneTest;

// How many of two equally long runs' recorded words differ (0 when the runs gave the same bits).
size_t CountDiffering(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

TEST(AnimatorJobRanges, RangesGrowWithTheSquareRootAndASquareTakesOneMore)
{
    struct Case
    {
        int64_t count;
        int32_t workers;
        int32_t minimum;
        std::vector<int64_t> sizes;
    };
    const Case cases[] = {
        {0, 3, 0, {}},
        {1, 0, 2, {1}},
        {4, 3, 3, {2, 2}},
        {9, 3, 4, {3, 3, 3}},
        {10, 3, 4, {4, 4, 2}},
        {15, 7, 4, {4, 4, 4, 3}},
        {16, 7, 5, {4, 4, 4, 4}},
        {100, 0, 11, {100}},
        {100, 1, 11, {25, 25, 25, 25}},
        {1000, 14, 32, {63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 55}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " items, " << c.workers << " workers");
        if (c.count > 0)
        {
            EXPECT_EQ(AnimatorMinimumPerJob(c.count), c.minimum);
        }
        BlockRange ranges[kMaxBatchJobCount];
        const int32_t n = SplitAnimatorJobRanges(ranges, c.count, c.workers);
        ASSERT_EQ(n, static_cast<int32_t>(c.sizes.size()));
        int64_t start = 0;
        for (int32_t i = 0; i < n; ++i)
        {
            EXPECT_EQ(ranges[i].startIndex, start) << i;
            EXPECT_EQ(ranges[i].rangeSize, c.sizes[static_cast<size_t>(i)]) << i;
            start += ranges[i].rangeSize;
        }
    }
}

TEST(AnimatorJobRanges, AnimatorsSharingAGraphFormOneUnitInPassOrder)
{
    // Graphs named by letter; each item lists the graphs of its outputs.
    struct Case
    {
        const char* name;
        std::vector<std::string> items;
        std::vector<int32_t> order;
        std::vector<int32_t> unitStarts;
    };
    const Case cases[] = {
        {"none", {}, {}, {0}},
        {"all apart", {"a", "b", "c"}, {0, 1, 2}, {0, 1, 2, 3}},
        {"first and last share", {"a", "b", "a"}, {0, 2, 1}, {0, 2, 3}},
        {"two graphs join three items", {"a", "b", "cb", "c", "d"}, {0, 1, 2, 3, 4}, {0, 1, 4, 5}},
        {"a later item joins two units", {"a", "b", "c", "ba"}, {0, 1, 3, 2}, {0, 3, 4}},
    };
    char graphsByLetter[26];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<const PlayableGraph*> graphs;
        std::vector<int32_t> starts{0};
        for (const std::string& item : c.items)
        {
            for (char letter : item)
                graphs.push_back(reinterpret_cast<const PlayableGraph*>(&graphsByLetter[letter - 'a']));
            starts.push_back(static_cast<int32_t>(graphs.size()));
        }
        std::vector<int32_t> order{99};
        std::vector<int32_t> unitStarts{99};
        GroupAnimatorItemsByGraph(graphs.data(), starts.data(), static_cast<int32_t>(c.items.size()), order, unitStarts);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(unitStarts, c.unitStarts);
    }
}

std::atomic<int32_t> gJobTestSequence{0};

// Passes its input through and notes the thread and the order of each animation pass it takes part in, and the
// order of each root-motion pass.
class PassNotingPlayable final : public AnimationPlayable
{
public:
    void ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override
    {
        rootMotionSequence.push_back(gJobTestSequence.fetch_add(1));
        AnimationPlayable::ProcessRootMotion(constant, input, output);
    }
    void ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override
    {
        threads.push_back(std::this_thread::get_id());
        sequence.push_back(gJobTestSequence.fetch_add(1));
        AnimationPlayable::ProcessAnimation(constant, input, output);
    }
    std::vector<std::thread::id> threads;
    std::vector<int32_t> sequence;
    std::vector<int32_t> rootMotionSequence;
};

class AnimatorJobTest : public AnimatorSceneTest
{
protected:
    void TearDown() override
    {
        DestroyWalkers();
        AnimatorSceneTest::TearDown();
    }

    // The root from x 0 to speed in one second, looping.
    AnimationClip* Walk(float speed)
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        clip->Reset();
        clip->SetName("Walk");
        AnimationCurveVector3 curve;
        for (float t : {0.0f, 1.0f})
        {
            KeyframeVector3 key(t, Vector3f(t * speed, 0.25f * t, 0.0f));
            key.inSlope = key.outSlope = Vector3f(speed, 0.25f, 0.0f);
            curve.AddKey(key);
        }
        clip->AddPositionCurve(curve, "");
        clip->GetSettings().loopTime = true;
        clip->GetSettings().stopTime = 1.0f;
        clip->BuildRuntimeClip();
        return clip;
    }
    Animator& MakeWalker(bool applyRootMotion)
    {
        GameObject* go = animgraph_test::MakeSceneObject("Walker");
        Animator* animator = CreateObject<Animator>();
        animator->Reset();
        animator->SetApplyRootMotion(applyRootMotion);
        go->AppendComponent(*animator);
        go->Activate();
        walkers.push_back(go);
        return *animator;
    }
    void DestroyWalkers()
    {
        for (GameObject* go : walkers)
            DestroyObjectImmediately(go);
        walkers.clear();
    }
    // A clip leaf under a noting node in g, the source of a new output of the Animator.
    PassNotingPlayable* Drive(PlayableGraph& g, Animator& animator, AnimationClip* clip, float weight)
    {
        auto* leaf = CreateAnimationPlayable<AnimationClipPlayable>(g, clip);
        auto* noting = CreateAnimationPlayable<PassNotingPlayable>(g);
        noting->SetInputCount(1);
        EXPECT_TRUE(ConnectInternal(leaf, noting, 0, 0));
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(g, "Out", &animator);
        EXPECT_TRUE(output->SetSourcePlayable(noting));
        output->SetWeight(weight);
        outputs.push_back(output);
        leaves.push_back(leaf);
        return noting;
    }

    // Twelve walkers with graphs of their own (some applying root motion) between two sharing a graph, and one
    // with two outputs in two graphs, one of them also driving another walker: 30 frames; every position's bits per frame.
    // Optionally more walkers of their own before all of them, and each frame's passes run one call each.
    std::vector<uint32_t> RunFrames(int32_t workers, bool passByPass = false, int32_t leadingOwn = 0)
    {
        if (workers > 0)
            CreateJobQueue("Job", "Worker", workers);
        EXPECT_EQ(GetJobQueueWorkerThreadCount(), workers);
        outputs.clear();
        leaves.clear();
        for (int32_t i = 0; i < leadingOwn; ++i)
            Drive(*CreateGraph("Leading"), MakeWalker(i % 2 == 0), Walk(0.75f + 0.5f * static_cast<float>(i)), 1.0f);
        PlayableGraph& shared = *CreateGraph("Shared");
        sharedFirst = Drive(shared, MakeWalker(false), Walk(2.0f), 1.0f);
        for (int i = 0; i < 12; ++i)
        {
            Animator& animator = MakeWalker(i % 3 == 0);
            Drive(*CreateGraph("Own"), animator, Walk(0.5f + 0.125f * static_cast<float>(i)), 1.0f);
        }
        sharedSecond = Drive(shared, MakeWalker(true), Walk(3.0f), 1.0f);
        PlayableGraph& left = *CreateGraph("Left");
        PlayableGraph& right = *CreateGraph("Right");
        Animator& blended = MakeWalker(false);
        Drive(left, blended, Walk(1.0f), 0.3f);
        Drive(right, blended, Walk(4.0f), 0.7f);
        Drive(right, MakeWalker(false), Walk(1.5f), 1.0f);

        std::vector<uint32_t> bits;
        for (int frame = 1; frame <= 30; ++frame)
        {
            for (AnimationClipPlayable* leaf : leaves)
                leaf->SetTime(frame / 30.0);
            if (passByPass)
            {
                RunAnimatorPasses(outputs.data(), static_cast<int32_t>(outputs.size()), true, false, true);
                RunAnimatorPasses(outputs.data(), static_cast<int32_t>(outputs.size()), false, true, true);
            }
            else
                RunAnimatorPasses(outputs.data(), static_cast<int32_t>(outputs.size()), true, true, true);
            // The second walker of its own graph follows its curve: 0.625 units a second.
            if (frame == 12)
            {
                EXPECT_NEAR(walkers[static_cast<size_t>(leadingOwn) + 2]->GetTransformPtr<Transform>()->GetPosition().x, 0.25f, 1e-4f);
            }
            for (GameObject* go : walkers)
            {
                const Vector3f p = go->GetTransformPtr<Transform>()->GetPosition();
                for (float v : {p.x, p.y, p.z})
                {
                    uint32_t b;
                    std::memcpy(&b, &v, sizeof b);
                    bits.push_back(b);
                }
            }
        }
        // The walkers sharing a graph are evaluated in one job, in pass order.
        EXPECT_EQ(sharedFirst->threads.size(), 30u);
        EXPECT_EQ(sharedSecond->threads.size(), 30u);
        for (size_t k = 0; k < 30 && k < sharedFirst->threads.size() && k < sharedSecond->threads.size(); ++k)
        {
            EXPECT_EQ(sharedFirst->threads[k], sharedSecond->threads[k]) << k;
            EXPECT_LT(sharedFirst->sequence[k], sharedSecond->sequence[k]) << k;
        }
        DestroyWalkers();
        if (workers > 0)
        {
            ShutdownJobQueue(JobQueue::kQuitImmediately);
            DestroyJobQueue();
        }
        return bits;
    }

    std::vector<GameObject*> walkers;
    std::vector<AnimationPlayableOutput*> outputs;
    std::vector<AnimationClipPlayable*> leaves;
    PassNotingPlayable* sharedFirst = nullptr;
    PassNotingPlayable* sharedSecond = nullptr;
};

TEST_F(AnimatorJobTest, AnyNumberOfWorkersGivesTheSameBits)
{
    const std::vector<uint32_t> alone = RunFrames(0);
    ASSERT_EQ(alone.size(), 30u * 16u * 3u);
    for (int32_t workers : {1, 3})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        const std::vector<uint32_t> jobs = RunFrames(workers);
        ASSERT_EQ(jobs.size(), alone.size());
        EXPECT_EQ(CountDiffering(alone, jobs), 0u);
    }
}

// One call per pass: without workers the leading Animators alone in their graphs are evaluated as they are
// collected, the rest (from the first graph two walkers share) the usual way; with workers every item the usual
// way. Every way gives the bits of both passes in one call. With 70 leading walkers the list is long enough for the
// collecting walk to fetch records ahead, to its last output.
TEST_F(AnimatorJobTest, OneCallPerPassGivesTheSameBitsWithLeadingLoneAnimators)
{
    for (int32_t leading : {3, 70})
    {
        SCOPED_TRACE(testing::Message() << leading << " leading walkers");
        const std::vector<uint32_t> together = RunFrames(0, false, leading);
        ASSERT_EQ(together.size(), 30u * (16u + static_cast<size_t>(leading)) * 3u);
        for (int32_t workers : {0, 1, 3})
        {
            SCOPED_TRACE(testing::Message() << workers << " workers");
            const std::vector<uint32_t> separate = RunFrames(workers, true, leading);
            ASSERT_EQ(separate.size(), together.size());
            EXPECT_EQ(CountDiffering(together, separate), 0u);
        }
    }
}

// A list may name an output twice: its two items drive one Animator from one graph, so they form one unit, both
// evaluated before the unit of the next output, in each pass run on its own without workers (where lone Animators
// are otherwise evaluated as they are collected), in short lists and in lists long enough to be checked another way.
// Walkers of their own graphs, numbered in the order made; each case's list and the order of their evaluations.
TEST_F(AnimatorJobTest, AListNamingAnOutputTwiceEvaluatesBothItsItemsAsOneUnit)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> list;
        std::vector<int32_t> evaluated;
    };
    std::vector<int32_t> seventy(70);
    for (int32_t k = 0; k < 70; ++k)
        seventy[static_cast<size_t>(k)] = k;
    auto joined = [](std::vector<int32_t> a, const std::vector<int32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"no output twice", {0, 1, 2}, {0, 1, 2}},
        {"the first again last", {0, 1, 0}, {0, 0, 1}},
        {"the second again after a third", {0, 1, 2, 1}, {0, 1, 1, 2}},
        {"two outputs twice each", {1, 0, 1, 0}, {1, 1, 0, 0}},
        {"seventy, the first again last", joined(seventy, {0}), joined({0, 0}, std::vector<int32_t>(seventy.begin() + 1, seventy.end()))},
        {"seventy, the last but one again last", joined(seventy, {68}),
            joined(std::vector<int32_t>(seventy.begin(), seventy.end() - 1), {68, 69})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        outputs.clear();
        std::vector<PassNotingPlayable*> noting;
        const int32_t walkerCount = *std::max_element(c.list.begin(), c.list.end()) + 1;
        for (int32_t k = 0; k < walkerCount; ++k)
            noting.push_back(Drive(*CreateGraph("Own"), MakeWalker(k % 2 == 0), Walk(0.5f + 0.25f * static_cast<float>(k)), 1.0f));
        std::vector<AnimationPlayableOutput*> list;
        for (int32_t k : c.list)
            list.push_back(outputs[static_cast<size_t>(k)]);
        // The first frame binds; the second is the one looked at.
        for (int frame = 1; frame <= 2; ++frame)
        {
            for (PassNotingPlayable* node : noting)
            {
                node->sequence.clear();
                node->rootMotionSequence.clear();
            }
            for (AnimationClipPlayable* leaf : leaves)
                leaf->SetTime(frame / 30.0);
            RunAnimatorPasses(list.data(), static_cast<int32_t>(list.size()), true, false, true);
            RunAnimatorPasses(list.data(), static_cast<int32_t>(list.size()), false, true, true);
        }
        // Each pass's evaluations by walker, in the order they ran.
        for (bool rootMotion : {true, false})
        {
            SCOPED_TRACE(rootMotion ? "prepare pass" : "write pass");
            std::vector<std::pair<int32_t, int32_t>> runs;
            for (int32_t k = 0; k < walkerCount; ++k)
                for (int32_t at : rootMotion ? noting[static_cast<size_t>(k)]->rootMotionSequence : noting[static_cast<size_t>(k)]->sequence)
                    runs.emplace_back(at, k);
            std::sort(runs.begin(), runs.end());
            std::vector<int32_t> evaluated;
            for (const auto& run : runs)
                evaluated.push_back(run.second);
            EXPECT_EQ(evaluated, c.evaluated);
        }
        DestroyWalkers();
        leaves.clear();
    }
}

// Poses are written in jobs, one per transform hierarchy: rigs of a root, an arm and a hand, each root's Animator
// moving and scaling its arm; on every other rig a second Animator on the arm turns the hand (same hierarchy, so the
// same job). The first rig's arm was moved under the second rig's root after binding: its writes land in another
// hierarchy and wait for the main thread.
class AnimatorPoseJobTest : public AnimatorSceneTest
{
protected:
    void TearDown() override
    {
        for (GameObject* go : roots)
            DestroyObjectImmediately(go);
        roots.clear();
        for (AnimationClip* clip : rigClips)
            DeleteObject(clip);
        rigClips.clear();
        AnimatorSceneTest::TearDown();
    }

    AnimationClip* RigClip(float speed, bool turnsHand)
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        rigClips.push_back(clip);
        clip->Reset();
        clip->SetName("Rig");
        if (turnsHand)
        {
            AnimationCurveQuaternion turn;
            for (float t : {0.0f, 1.0f})
            {
                const float half = 0.5f * speed * t;
                turn.AddKey(KeyframeQuaternion(t, Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half))));
            }
            clip->AddRotationCurve(turn, "Hand");
        }
        else
        {
            AnimationCurveVector3 move, grow;
            for (float t : {0.0f, 1.0f})
            {
                KeyframeVector3 moveKey(t, Vector3f(speed * t, 1.0f, -t));
                moveKey.inSlope = moveKey.outSlope = Vector3f(speed, 0.0f, -1.0f);
                move.AddKey(moveKey);
                KeyframeVector3 growKey(t, Vector3f(1.0f + t, 1.0f, 1.0f + speed * t));
                growKey.inSlope = growKey.outSlope = Vector3f(1.0f, 0.0f, speed);
                grow.AddKey(growKey);
            }
            clip->AddPositionCurve(move, "Arm");
            clip->AddScaleCurve(grow, "Arm");
        }
        clip->GetSettings().loopTime = true;
        clip->GetSettings().stopTime = 1.0f;
        clip->BuildRuntimeClip();
        return clip;
    }

    void Animate(GameObject& go, float speed, bool turnsHand)
    {
        auto* animator = CreateObject<Animator>();
        animator->Reset();
        go.AppendComponent(*animator);
        PlayableGraph& g = *CreateGraph("Rig");
        auto* leaf = CreateAnimationPlayable<AnimationClipPlayable>(g, RigClip(speed, turnsHand));
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(g, "Out", animator);
        EXPECT_TRUE(output->SetSourcePlayable(leaf));
        outputs.push_back(output);
        leaves.push_back(leaf);
    }

    struct PoseFrames
    {
        // Every rig transform's world position, rotation and lossy scale bits per frame.
        std::vector<uint32_t> bits;
        // Per frame, the names of the transforms the watching system was told of (sorted).
        std::vector<std::vector<std::string>> changed;
    };

    PoseFrames RunFrames(int32_t workers)
    {
        if (workers > 0)
            CreateJobQueue("Job", "Worker", workers);
        outputs.clear();
        leaves.clear();
        std::vector<Transform*> rigTransforms;
        for (int r = 0; r < 6; ++r)
        {
            GameObject* root = animgraph_test::MakeSceneObject(("Root" + std::to_string(r)).c_str());
            GameObject* arm = animgraph_test::MakeSceneObject("Arm", root->GetTransformPtr<Transform>());
            GameObject* hand = animgraph_test::MakeSceneObject("Hand", arm->GetTransformPtr<Transform>());
            Animate(*root, 0.5f + 0.25f * static_cast<float>(r), false);
            if (r % 2 == 0)
                Animate(*arm, 1.0f + static_cast<float>(r), true);
            for (GameObject* go : {root, arm, hand})
            {
                go->Activate();
                rigTransforms.push_back(go->GetTransformPtr<Transform>());
            }
            roots.push_back(root);
        }
        TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
        int watcher = dispatch.RegisterSystem("pose-watcher", (1u << kTransformChangeTranslation) | (1u << kTransformChangeRotation) | (1u << kTransformChangeScale));
        EXPECT_GE(watcher, 0);
        // The first frame binds; then the first rig's arm goes under the second root.
        RunAnimatorPasses(outputs.data(), static_cast<int32_t>(outputs.size()), true, true, true);
        EXPECT_TRUE(rigTransforms[1]->SetParent(rigTransforms[3], false));
        for (Transform* t : rigTransforms)
        {
            const TransformAccess access = t->GetTransformAccess();
            dispatch.SetSystemInterested(*access.hierarchy, access.index, watcher, true);
        }
        dynamic_array<TransformAccess> found(kMemTempAlloc);
        dispatch.GetChangedTransforms(watcher, found);

        PoseFrames frames;
        for (int frame = 1; frame <= 12; ++frame)
        {
            for (AnimationClipPlayable* leaf : leaves)
                leaf->SetTime(frame / 12.0 - 0.01);
            RunAnimatorPasses(outputs.data(), static_cast<int32_t>(outputs.size()), true, true, true);
            for (Transform* t : rigTransforms)
            {
                const Vector3f p = t->GetPosition();
                const Quaternionf q = t->GetRotation();
                const Vector3f s = t->GetLossyScale();
                for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z})
                {
                    uint32_t b;
                    std::memcpy(&b, &v, sizeof b);
                    frames.bits.push_back(b);
                }
            }
            std::vector<std::string> names;
            dispatch.GetChangedTransforms(watcher, found);
            for (const TransformAccess& access : found)
                names.push_back(access.hierarchy->transforms[access.index]->GetGameObject().GetName());
            std::sort(names.begin(), names.end());
            frames.changed.push_back(names);
        }
        dispatch.UnregisterSystem(watcher);
        for (GameObject* go : roots)
            DestroyObjectImmediately(go);
        roots.clear();
        if (workers > 0)
        {
            ShutdownJobQueue(JobQueue::kQuitImmediately);
            DestroyJobQueue();
        }
        return frames;
    }

    std::vector<GameObject*> roots;
    std::vector<AnimationClip*> rigClips;
    std::vector<AnimationPlayableOutput*> outputs;
    std::vector<AnimationClipPlayable*> leaves;
};

TEST_F(AnimatorPoseJobTest, PosesWrittenPerHierarchyGiveTheSameTransformsAndChangesWithAnyNumberOfWorkers)
{
    const PoseFrames alone = RunFrames(0);
    ASSERT_EQ(alone.changed.size(), 12u);
    // Every frame moves and scales every arm, so every transform of the rigs changes, the moved arm and its hand
    // (now in the second rig's hierarchy) too; nothing changed is left unreported.
    std::vector<std::string> everyTransform(6, "Arm");
    everyTransform.resize(12, "Hand");
    for (size_t frame = 0; frame < alone.changed.size(); ++frame)
        EXPECT_EQ(alone.changed[frame], everyTransform) << "frame " << frame + 1;
    // The moved arm follows its own rig's curve although another rig's hierarchy holds it now (12th frame at 0.99).
    const auto value = [&](size_t frame, size_t transform, size_t component) {
        float v;
        std::memcpy(&v, &alone.bits[(frame * 18u + transform) * 10u + component], sizeof v);
        return v;
    };
    EXPECT_NEAR(value(11, 1, 0), 0.5f * 0.99f, 1e-4f);
    EXPECT_NEAR(value(11, 1, 9), 1.0f + 0.5f * 0.99f, 1e-4f);
    // Its hand, turned by the Animator on the arm, which is now in the second rig's job too.
    EXPECT_GT(std::abs(value(11, 2, 4)), 0.1f);
    for (int32_t workers : {1, 3})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        const PoseFrames jobs = RunFrames(workers);
        ASSERT_EQ(jobs.bits.size(), alone.bits.size());
        EXPECT_EQ(CountDiffering(alone.bits, jobs.bits), 0u);
        EXPECT_EQ(jobs.changed, alone.changed);
    }
}

// A component with an animated float that notes, when animation tells it its values were applied, whether
// immediate destruction was forbidden then, and tries to destroy an object at once the way scripts do.
class AppliedValuesWitness : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(AppliedValuesWitness)
public:
    AppliedValuesWitness(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override { transfer.Transfer(m_Level, "m_Level"); }
    void AwakeAfterLoad(AwakeFromLoadMode mode) override
    {
        if (mode != kAnimatedPropertyAwakeMode)
            return;
        ++notices;
        forbiddenDuringNotice = (GetRestrictedCallbackFlags() & kNoImmediateDestruction) != 0;
        // As a script's immediate destruction would.
        if (victim != nullptr)
            destroyedAtOnce = DestroyObjectChecked(victim, false);
    }
    float m_Level = 0.0f;
    int notices = 0;
    bool forbiddenDuringNotice = false;
    bool destroyedAtOnce = false;
    GameObject* victim = nullptr;
};
}

ORVAN_IMPLEMENT_EXTRA_CLASS(AppliedValuesWitness, "AppliedValuesWitness", 901741, GetClassType(kClassRow_Component), false)

namespace
{
TEST_F(AnimatorJobTest, TheLastWritesOfThePassForbidImmediateDestruction)
{
    // The registry resolves the witness's field.
    const bool ownsRegistry = GetAnimationBindingRegistry() == nullptr;
    CreateAnimationBindingRegistry();
    AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
    clip->Reset();
    clip->SetName("Level");
    AnimationCurve level;
    level.AddKey(Keyframe(0.0f, 0.25f));
    level.AddKey(Keyframe(1.0f, 0.75f));
    clip->AddFloatCurve(level, "", AppliedValuesWitness::GetClassTypeStatic(), "m_Level", 0);
    clip->GetSettings().stopTime = 1.0f;
    clip->BuildRuntimeClip();
    Animator& animator = MakeWalker(false);
    auto* witness = CreateObject<AppliedValuesWitness>();
    animator.GetGameObject().AppendComponent(*witness);
    GameObject* victim = animgraph_test::MakeSceneObject("Victim");
    const int32_t victimID = victim->GetInstanceID();
    witness->victim = victim;
    PlayableGraph& g = *CreateGraph("Level");
    auto* leaf = CreateAnimationPlayable<AnimationClipPlayable>(g, clip);
    AnimationPlayableOutput* output = CreateAnimationPlayableOutput(g, "Out", &animator);
    ASSERT_TRUE(output->SetSourcePlayable(leaf));
    leaf->SetTime(0.5);

    const int before = GetRestrictedCallbackFlags();
    RunAnimatorPasses(&output, 1, true, true, true);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                                                          "animation event callbacks or OnValidate. You must use Destroy instead."}));
    EXPECT_EQ(witness->notices, 1);
    EXPECT_FLOAT_EQ(witness->m_Level, level.Evaluate(0.5f));
    EXPECT_TRUE(witness->forbiddenDuringNotice);
    EXPECT_FALSE(witness->destroyedAtOnce);
    // The victim outlived the attempt, and the flags are as they were.
    EXPECT_EQ(InstanceIdToObject(victimID), victim);
    EXPECT_EQ(GetRestrictedCallbackFlags(), before);
    if (InstanceIdToObject(victimID) != nullptr)
        DestroyObjectImmediately(victim);
    DestroyWalkers();
    DeleteObject(clip);
    if (ownsRegistry)
        DestroyAnimationBindingRegistry();
}
}
