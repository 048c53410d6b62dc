// State-machine behaviours of a controller played by an Animator: the instances its controller playable makes
// (clones, shared ones kept), the frame's messages by mask and layer with each state's own info, the behaviours'
// share of the root motion, and the reset a behaviour's Awake may cause. The scripting layer is a recording double.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Runtime/Playables/Playable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Animation/Playables/AnimatorSceneFixture.h"
#include "Tests/Support/AnimationPlayables/HighlightControllerConstant.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace smbehaviour_test
{
using animgraph_test::AnimatorSceneTest;
using namespace orvan::test;

// Two kinds of instance can be told apart by number: the clone of 501 is 9501, while the shared
// behaviour keeps 502.
constexpr int32_t kClonedBehaviour = 501;
constexpr int32_t kSharedBehaviour = 502;
constexpr int32_t kCloneBase = 9000;
constexpr uint32_t kOffFullPath = kHighlightOffNameID + 2;
constexpr uint32_t kOnFullPath = kHighlightOnNameID + 2;

// What the scripting layer was asked, one line each: "state <full path> layer <i> message <id> time <t>".
struct BehaviourJournal
{
    std::vector<std::string> lines;
    std::vector<int32_t> destroyed;
    Animator* expectedOwner = nullptr;
    // Starts true and can only fall: one message with another owner makes it false for the rest of
    // the test.
    bool ownerSeen = true;
    // The Animator each state-machine message named.
    std::vector<Animator*> machineOwners;
    // Set to make the first instance's creation reset the controller, as an Awake may.
    AnimatorController* resetOnCreate = nullptr;
};
// The recording functions are plain functions without a context argument, so they reach the
// running test's journal through this pointer. They do not check it for null; it must be set
// whenever they are installed.
BehaviourJournal* gBehaviourJournal = nullptr;

// Answers with the id of the instance to use and writes the class name, cut to the caller's buffer
// if need be. When a reset is asked for, it happens inside this call, while the playable is still
// making its instances, and it happens again on each further call until the field is cleared.
int32_t RecordInstance(int32_t id, char* className, size_t size)
{
    std::snprintf(className, size, "%s", "ResettingProbe");
    if (gBehaviourJournal->resetOnCreate != nullptr)
        gBehaviourJournal->resetOnCreate->SetStateMachineBehaviours(dynamic_array<int32_t>(kMemTempAlloc), {});
    return id == kSharedBehaviour ? id : kCloneBase + id;
}

// Receives instance ids, so the clone arrives as 9501 and not as 501.
void RecordDestroy(int32_t id)
{
    gBehaviourJournal->destroyed.push_back(id);
}

// Writes "state", the full path hash in hexadecimal, the layer and the message id. The id has to
// stay last, after a space, because Frame reads it from there, and Line has to produce the same
// text.
bool RecordState(const StateMachineBehaviourMessenger& messenger, const AnimatorStateInfo& info, int32_t layer, int32_t id)
{
    gBehaviourJournal->ownerSeen = gBehaviourJournal->ownerSeen && messenger.GetOwner() == gBehaviourJournal->expectedOwner;
    char line[128];
    std::snprintf(line, sizeof(line), "state %x layer %d message %d", static_cast<unsigned>(info.fullPathHash), layer, id);
    gBehaviourJournal->lines.push_back(line);
    return true;
}

// The owner goes into its own list and not into ownerSeen, since a null owner is a correct answer
// once the Animator is destroyed.
bool RecordStateMachine(const StateMachineBehaviourMessenger& messenger, uint32_t hash, int32_t layer, int32_t id)
{
    gBehaviourJournal->machineOwners.push_back(messenger.GetOwner());
    char line[128];
    std::snprintf(line, sizeof(line), "machine %x layer %d message %d", hash, layer, id);
    gBehaviourJournal->lines.push_back(line);
    return true;
}

// The functions are matched to the members by position: create, destroy, state message, state
// machine message.
const StateMachineBehaviourServices kRecordingServices{&RecordInstance, &RecordDestroy, &RecordState, &RecordStateMachine};

class AnimatorBehaviourMessageTest : public AnimatorSceneTest
{
protected:
    void SetUp() override
    {
        AnimatorSceneTest::SetUp();
        gBehaviourJournal = &journal;
        // Read before the recording services replace them, so that TearDown can put the same ones
        // back.
        m_PreviousServices = GetStateMachineBehaviourServices();
        SetStateMachineBehaviourServices(&kRecordingServices);
    }
    void TearDown() override
    {
        // Null in a test that never calls Play. The object goes first, while the recording
        // functions and the journal are still in place for calls made during destruction.
        if (root != nullptr)
            DestroyObjectImmediately(root);
        AnimatorSceneTest::TearDown();
        // Restored only after the base teardown, so instances destroyed along with the graph are
        // still reported to the recording functions. The journal pointer is cleared after that,
        // when they can no longer be called through the services.
        SetStateMachineBehaviourServices(m_PreviousServices);
        gBehaviourJournal = nullptr;
    }

    // The highlight controller with one behaviour on "Off" and the shared one on "On" (both on layer 0).
    AnimatorController* Controller(bool withBehaviours = true)
    {
        auto* controller = CreateObject<AnimatorController>(kMemAnimation);
        controller->SetName("CellHighlight");
        others.push_back(controller);
        // Built in the controller's own allocator, as the controller is handed the block. The size
        // passed with it is measured from the finished constant.
        stridel::ControllerConstant* constant = BuildHighlightControllerConstant(controller->GetAllocator(), {});
        controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
        if (withBehaviours)
        {
            dynamic_array<int32_t> behaviours(kMemTempAlloc);
            behaviours.push_back(kClonedBehaviour);
            behaviours.push_back(kSharedBehaviour);
            StateMachineBehaviourVectorDescription description;
            // A range is keyed by state path and layer and holds a start and a count in the index
            // list, whose entries point into the behaviour list. "Off" has {0, 1}: index entry 0,
            // which is behaviour 0, or 501. "On" has {1, 1}: index entry 1, which is behaviour 1,
            // or 502.
            description.ranges.push_back({{kOffFullPath, 0}, {0, 1}});
            description.ranges.push_back({{kOnFullPath, 0}, {1, 1}});
            description.indices.push_back(0);
            description.indices.push_back(1);
            controller->SetStateMachineBehaviours(behaviours, description);
        }
        return controller;
    }

    // The Animator on its own object, bound through one output to a controller playable of the controller.
    AnimatorControllerPlayable* Play(AnimatorController* controller)
    {
        root = animgraph_test::MakeSceneObject("Cell");
        animator = CreateObject<Animator>();
        animator->Reset();
        root->AppendComponent(*animator);
        root->Activate();
        // Set before the node exists, so that even the earliest message is compared with the right
        // Animator.
        journal.expectedOwner = animator;
        node = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
        node->SetAnimatorController(controller);
        output = CreateAnimationPlayableOutput(*graph, "Out", animator);
        EXPECT_TRUE(output->SetSourcePlayable(node));
        // The passes run once without a time step. The state machines have not advanced yet, so
        // the first Frame or Advance of a test is the one that enters "Off".
        Passes();
        return node;
    }

    // The graph's frame: the controller playable's PrepareFrame advances its state machines.
    void Advance(float delta) { EvaluateGraph(*graph, 0, 0, delta); }

    void Passes()
    {
        AnimationPlayableOutput* outputs[] = {output};
        RunAnimatorPasses(outputs, 1, true, true, true);
    }

    // One frame of the graph (state machines, then the Animator's passes); the messages it sent under mask.
    std::vector<std::string> Frame(uint32_t mask, float delta = 0.05f)
    {
        // Dropping the earlier lines limits the result to this frame. The journal keeps every
        // message of the frame, also those outside the mask.
        journal.lines.clear();
        Advance(delta);
        std::vector<std::string> under;
        for (const std::string& line : journal.lines)
            if ((std::stoi(line.substr(line.rfind(' ') + 1)) & static_cast<int>(mask)) != 0)
                under.push_back(line);
        return under;
    }

    BehaviourJournal journal;
    // Owns the Animator as its component, so destroying it is enough for both.
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    AnimatorControllerPlayable* node = nullptr;
    AnimationPlayableOutput* output = nullptr;

private:
    const StateMachineBehaviourServices* m_PreviousServices = nullptr;
};

// The expected form of a line from RecordState. The two formats must be changed together, or all
// comparisons of state messages fail.
std::string Line(uint32_t path, int32_t layer, int32_t message)
{
    char line[128];
    std::snprintf(line, sizeof(line), "state %x layer %d message %d", path, layer, message);
    return line;
}

TEST_F(AnimatorBehaviourMessageTest, TheControllerPlayableClonesItsBehavioursKeepsSharedOnesAndStaysOffJobs)
{
    AnimatorControllerPlayable* playable = Play(Controller());
    ASSERT_TRUE(playable->HasStateMachineBehaviours());
    const dynamic_array<int32_t>& ids = playable->GetStateMachineBehaviourIDs();
    // The order is that of the controller's behaviour list, which the index list relies on: 9501
    // first, then 502.
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), (std::vector<int32_t>{kCloneBase + kClonedBehaviour, kSharedBehaviour}));
    EXPECT_FALSE(playable->CanEvaluateInJob()) << "behaviour messages are never sent from a job";

    // The shared instance is reported too. The playable does not sort out which ones it made
    // itself.
    playable->DestroyStateMachineBehaviours();
    EXPECT_EQ(journal.destroyed, (std::vector<int32_t>{kCloneBase + kClonedBehaviour, kSharedBehaviour}))
        << "the scripting layer decides which instances go";
    EXPECT_FALSE(playable->HasStateMachineBehaviours());
}

TEST_F(AnimatorBehaviourMessageTest, AnotherControllerTakesThePreviousControllersBehavioursAway)
{
    AnimatorControllerPlayable* playable = Play(Controller());
    // The old instances have to go at the change itself, before another frame runs. With none
    // left, the playable may be evaluated in a job again.
    playable->SetAnimatorController(Controller(false));
    EXPECT_EQ(journal.destroyed, (std::vector<int32_t>{kCloneBase + kClonedBehaviour, kSharedBehaviour}));
    EXPECT_FALSE(playable->HasStateMachineBehaviours());
    EXPECT_TRUE(playable->CanEvaluateInJob());
    EXPECT_TRUE(Frame(kOnStateEnter | kOnStateMove).empty());
}

// The list lives as long as the controller: it must stay out of the frame's temporary memory (whose allocator warns
// about anything older than four frames) however often the behaviours are made again.
TEST_F(AnimatorBehaviourMessageTest, TheBehaviourListKeepsItsLongLivedMemoryAcrossControllerChanges)
{
    AnimatorControllerPlayable* playable = Play(Controller());
    // The list is emptied and filled again in two ways, by changing controllers and by destroying
    // and rebuilding, since either could replace its memory label.
    playable->SetAnimatorController(Controller(false));
    playable->SetAnimatorController(Controller());
    playable->DestroyStateMachineBehaviours();
    playable->RebuildController();
    ASSERT_TRUE(playable->HasStateMachineBehaviours());
    EXPECT_EQ(playable->GetStateMachineBehaviourIDs().get_memory_label().identifier, kMemDynamicArray.identifier);
}

TEST_F(AnimatorBehaviourMessageTest, EnterUpdateAndExitReachEachStateWithItsOwnInfo)
{
    Play(Controller());
    const uint32_t frame = kOnStateEnter | kOnStateExit | kOnStateUpdate;
    // Entering and updating do not share a frame: "Off" gets the enter in the first and its first
    // update in the second.
    const std::vector<std::string> first = Frame(frame);
    EXPECT_EQ(first, (std::vector<std::string>{Line(kOffFullPath, 0, kOnStateEnter)}));
    EXPECT_EQ(Frame(frame), (std::vector<std::string>{Line(kOffFullPath, 0, kOnStateUpdate)}));

    ASSERT_EQ(node->SetBool(kHighlightBoolID, true), kAnimatorParameterSet);
    // The bool starts the transition within this frame. The state being left is still updated and
    // the next one is entered, in that order.
    EXPECT_EQ(Frame(frame), (std::vector<std::string>{Line(kOffFullPath, 0, kOnStateUpdate), Line(kOnFullPath, 0, kOnStateEnter)}));
    std::vector<std::string> last;
    // Keeps the messages of the frame in which the transition ends. Ten frames of 0.05 allow for
    // 0.5 in all; the assertion after the loop tells a transition that never ended from wrong
    // messages.
    for (int i = 0; i < 10 && node->IsLayerInTransition(0); ++i)
        last = Frame(frame);
    ASSERT_FALSE(node->IsLayerInTransition(0));
    EXPECT_EQ(last, (std::vector<std::string>{Line(kOffFullPath, 0, kOnStateExit), Line(kOnFullPath, 0, kOnStateUpdate)}))
        << "the completed transition: the exit goes to the state left, the update to the one reached";
    EXPECT_TRUE(journal.ownerSeen) << "every message names the Animator";
}

TEST_F(AnimatorBehaviourMessageTest, MoveAndIKGoOnlyUnderTheirMaskAndLayer)
{
    Play(Controller());
    // Uses up the enter of "Off", so the frame with the changed bool is the one that starts the
    // transition.
    Frame(kOnStateEnter);
    node->SetBool(kHighlightBoolID, true);
    EXPECT_EQ(Frame(kOnStateMove), (std::vector<std::string>{Line(kOffFullPath, 0, kOnStateMove), Line(kOnFullPath, 0, kOnStateMove)}))
        << "in transition the move goes to the current and to the next state";

    // The sends below go straight to the Animator and not through Frame, so the old lines have to
    // be cleared here.
    journal.lines.clear();
    EXPECT_FALSE(animator->SendBehaviourMessages(kOnStateIK, 1)) << "no layer 1";
    // The transition is still running, so both states get the message, the current one first. The
    // result tells whether anything was sent, as the refused layer 1 shows.
    EXPECT_TRUE(animator->SendBehaviourMessages(kOnStateIK, 0));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{Line(kOffFullPath, 0, kOnStateIK), Line(kOnFullPath, 0, kOnStateIK)}));
}

TEST_F(AnimatorBehaviourMessageTest, TheGraphsFrameSendsTheEnterBeforeTheMove)
{
    Play(Controller());
    // The graph's first frame: the enter of "Off" after the root-motion pass, then its move in the root-motion step.
    journal.lines.clear();
    Advance(0.05f);
    // Compared with the whole journal and not with a masked part, so an extra message, such as an
    // update in the first frame, would fail as well as a wrong order.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{Line(kOffFullPath, 0, kOnStateEnter), Line(kOffFullPath, 0, kOnStateMove)}));
}

TEST_F(AnimatorBehaviourMessageTest, NothingIsSentBeforeTheFirstEvaluationOrWithoutBehaviours)
{
    Play(Controller());
    journal.lines.clear();
    // Play has run the passes but has not advanced the graph, so there is no current state whose
    // info could be sent. The false result and the empty journal both have to hold.
    EXPECT_FALSE(animator->SendBehaviourMessages(kOnStateEnter | kOnStateMove, -1)) << "never evaluated";
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(AnimatorBehaviourMessageTest, AControllerWithoutBehavioursSendsNothing)
{
    AnimatorControllerPlayable* playable = Play(Controller(false));
    EXPECT_FALSE(playable->HasStateMachineBehaviours());
    // The frame itself still runs; the playable simply has no instance to address.
    EXPECT_TRUE(Frame(kOnStateEnter | kOnStateMove).empty());
}

TEST_F(AnimatorBehaviourMessageTest, StateMachineMessagesNameTheBoundAnimatorAndNoneOnceItIsGone)
{
    AnimatorControllerPlayable* playable = Play(Controller());
    // Before any of the Animator's own sends: the binding alone tells the playable whose it is.
    playable->SendStateMachineMessage(0x77, true, 0, kOnStateMachineEnter);
    // Exactly one entry also shows that Play sent no state machine message of its own.
    ASSERT_EQ(journal.machineOwners.size(), 1u);
    EXPECT_EQ(journal.machineOwners[0], animator);

    // Lets the Animator send through the messenger once, so there is a remembered owner that could
    // go stale.
    Frame(kOnStateEnter);
    DestroyObjectImmediately(animator);
    // Keeps the fixture from holding a dead pointer. The object it was on remains and is destroyed
    // in TearDown.
    animator = nullptr;
    // The graph, and so the playable, outlives the Animator it last messaged.
    ASSERT_TRUE(playable->IsValid());
    playable->SendStateMachineMessage(0x77, false, 0, kOnStateMachineExit);
    // The message is still delivered after the Animator is gone; only its owner is empty.
    ASSERT_EQ(journal.machineOwners.size(), 2u);
    EXPECT_EQ(journal.machineOwners[1], nullptr) << "a destroyed Animator is named as none, never as a stale pointer";
    EXPECT_EQ(playable->GetMessenger().GetOwner(), nullptr);
}

TEST_F(AnimatorBehaviourMessageTest, AResetByABehavioursAwakeReleasesTheControllerAndSaysSo)
{
    AnimatorController* controller = Controller();
    journal.resetOnCreate = controller;
    auto* playable = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
    // The reset arrives in the middle of this call: making an instance runs RecordInstance, which
    // gives the same controller an empty behaviour list. The playable has to notice on return and
    // let go of what it was building.
    playable->SetAnimatorController(controller);
    EXPECT_FALSE(playable->HasStateMachineBehaviours());
    EXPECT_FALSE(playable->IsValid()) << "memory released";
    // One message and no other, naming the class that RecordInstance wrote into the buffer.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"An animator Reset was caused during ResettingProbe::Awake. This will lead to undefined behaviour"}));
    // The controller is freed in teardown, so the journal lets go of it here.
    journal.resetOnCreate = nullptr;
}
}
