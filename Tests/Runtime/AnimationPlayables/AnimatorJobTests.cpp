// The passes evaluate Animators in jobs: how the items are cut into ranges, and that the results do not depend on
// the number of workers. Animators whose outputs share a graph are evaluated one after another in one job.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/AnimationPlayables/AnimatorSceneFixture.h"

namespace
{
using animgraph_test::AnimatorSceneTest;

// For the counts tested, the minimum is the whole part of the square root plus one: 15 gives 3 + 1
// = 4, the square 16 gives 4 + 1 = 5.
TEST(AnimatorJobRanges, RangesGrowWithTheSquareRootAndASquareTakesOneMore)
{
    struct Case
    {
        int64_t count;
        int32_t workers;
        int32_t minimum;
        std::vector<int64_t> sizes;
    };
    // The minimum is no floor for a range's size: 4 items have minimum 3 and still split into 2
    // and 2. Few workers make ranges larger than it: 100 items give four of 25 with one worker and
    // a single range with none. The last range takes what is left: 15 * 63 = 945, so 55 of 1000
    // remain.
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
        // The empty row's minimum is not compared; that row only requires that no range comes
        // back.
        if (c.count > 0)
        {
            EXPECT_EQ(AnimatorMinimumPerJob(c.count), c.minimum);
        }
        BlockRange ranges[kMaxBatchJobCount];
        const int32_t n = SplitAnimatorJobRanges(ranges, c.count, c.workers);
        // Must stop on a wrong count, because the loop below indexes the expected sizes up to n.
        ASSERT_EQ(n, static_cast<int32_t>(c.sizes.size()));
        int64_t start = 0;
        for (int32_t i = 0; i < n; ++i)
        {
            // The running start proves that the ranges follow each other without gap or overlap;
            // each row's sizes add up to its count, so no item is left out.
            EXPECT_EQ(ranges[i].startIndex, start) << i;
            EXPECT_EQ(ranges[i].rangeSize, c.sizes[static_cast<size_t>(i)]) << i;
            start += ranges[i].rangeSize;
        }
    }
}

// A unit is a run of order between two neighbouring unitStarts, whose last entry closes the final
// unit. For a, b, a the order 0, 2, 1 with starts 0, 2, 3 means units {0, 2} and {1}. Units come
// in the order of their first item, and items inside a unit keep ascending order.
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
    // Only the addresses serve, as distinct graph identities. No PlayableGraph lives there, so the
    // grouping may compare these pointers but not follow them.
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
            // Item i owns the graphs from starts[i] up to starts[i + 1]. The items a, b, cb, c, d
            // give starts 0, 1, 2, 4, 5, 6.
            starts.push_back(static_cast<int32_t>(graphs.size()));
        }
        // The filler value shows that the grouping replaces old contents, even when there are no
        // items.
        std::vector<int32_t> order{99};
        std::vector<int32_t> unitStarts{99};
        GroupAnimatorItemsByGraph(graphs.data(), starts.data(), static_cast<int32_t>(c.items.size()), order, unitStarts);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(unitStarts, c.unitStarts);
    }
}

// Atomic because nodes on several threads draw from it. It is not reset between runs, so only
// comparisons of its values mean anything.
std::atomic<int32_t> gJobTestSequence{0};

// Passes its input through and notes the thread and the order of each animation pass it takes part in.
class PassNotingPlayable final : public AnimationPlayable
{
public:
    // The vectors have no lock: a node must be evaluated by one thread at a time, and the notes
    // read only after the passes have returned.
    void ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override
    {
        threads.push_back(std::this_thread::get_id());
        sequence.push_back(gJobTestSequence.fetch_add(1));
        AnimationPlayable::ProcessAnimation(constant, input, output);
    }
    std::vector<std::thread::id> threads;
    std::vector<int32_t> sequence;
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
            // Slopes equal to the rise between the keys make the curve a straight line, so x is
            // speed * t at any time. Flat slopes would ease in and out and miss the position
            // expected at frame 12.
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
        // The creation order matters: RunFrames picks a walker by index and lists the position
        // bits in this order.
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
    std::vector<uint32_t> RunFrames(int32_t workers)
    {
        // With zero workers no queue is created, and the check below then also proves that an
        // earlier run left none behind.
        if (workers > 0)
            CreateJobQueue("Job", "Worker", workers);
        EXPECT_EQ(GetJobQueueWorkerThreadCount(), workers);
        // Entries of an earlier run belong to Animators already destroyed and must not reach the
        // passes again.
        outputs.clear();
        leaves.clear();
        PlayableGraph& shared = *CreateGraph("Shared");
        sharedFirst = Drive(shared, MakeWalker(false), Walk(2.0f), 1.0f);
        for (int i = 0; i < 12; ++i)
        {
            Animator& animator = MakeWalker(i % 3 == 0);
            Drive(*CreateGraph("Own"), animator, Walk(0.5f + 0.125f * static_cast<float>(i)), 1.0f);
        }
        // The two sharing walkers are items 0 and 13, so the grouping has to bring together items
        // that are not neighbours.
        sharedSecond = Drive(shared, MakeWalker(true), Walk(3.0f), 1.0f);
        PlayableGraph& left = *CreateGraph("Left");
        PlayableGraph& right = *CreateGraph("Right");
        // This walker's two outputs tie the left and right graphs together, so it and the next
        // walker belong to one unit.
        Animator& blended = MakeWalker(false);
        Drive(left, blended, Walk(1.0f), 0.3f);
        Drive(right, blended, Walk(4.0f), 0.7f);
        Drive(right, MakeWalker(false), Walk(1.5f), 1.0f);

        std::vector<uint32_t> bits;
        for (int frame = 1; frame <= 30; ++frame)
        {
            // Times are set from the frame number, not from a clock, so every run evaluates the
            // same poses.
            for (AnimationClipPlayable* leaf : leaves)
                leaf->SetTime(frame / 30.0);
            RunAnimatorPasses(outputs.data(), static_cast<int32_t>(outputs.size()), true, true, true);
            // The second walker of its own graph follows its curve: 0.625 units a second.
            if (frame == 12)
            {
                // Index 2 is the walker made with i = 1, without root motion: 0.5 + 0.125 = 0.625
                // units a second for 12 / 30 = 0.4 seconds gives 0.25.
                EXPECT_NEAR(walkers[2]->GetTransformPtr<Transform>()->GetPosition().x, 0.25f, 1e-4f);
            }
            for (GameObject* go : walkers)
            {
                const Vector3f p = go->GetTransformPtr<Transform>()->GetPosition();
                for (float v : {p.x, p.y, p.z})
                {
                    uint32_t b;
                    // Bits are stricter than a float comparison, which takes 0 and -0 as equal and
                    // a NaN as different from itself.
                    std::memcpy(&b, &v, sizeof b);
                    bits.push_back(b);
                }
            }
        }
        // The walkers sharing a graph are evaluated in one job, in pass order.
        EXPECT_EQ(sharedFirst->threads.size(), 30u);
        EXPECT_EQ(sharedSecond->threads.size(), 30u);
        // The size checks above do not stop the run, so the loop also bounds itself by both
        // vectors.
        for (size_t k = 0; k < 30 && k < sharedFirst->threads.size() && k < sharedSecond->threads.size(); ++k)
        {
            EXPECT_EQ(sharedFirst->threads[k], sharedSecond->threads[k]) << k;
            EXPECT_LT(sharedFirst->sequence[k], sharedSecond->sequence[k]) << k;
        }
        DestroyWalkers();
        if (workers > 0)
        {
            // The queue has to be gone before the next run creates its own with another worker
            // count.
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
    // 30 frames, 16 walkers (2 sharing, 12 alone, 2 in the left and right graphs) and 3
    // coordinates: 1440 values.
    ASSERT_EQ(alone.size(), 30u * 16u * 3u);
    for (int32_t workers : {1, 3})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        const std::vector<uint32_t> jobs = RunFrames(workers);
        ASSERT_EQ(jobs.size(), alone.size());
        // Counting gives one failure with the number of differences instead of up to 1440
        // messages.
        size_t differing = 0;
        for (size_t i = 0; i < alone.size(); ++i)
            differing += alone[i] != jobs[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u);
    }
}
}
