// The controller base: users told last first and robust to removal inside a handler, clip links kept two-way
// and skipping missing clips, and what destruction tells users and run-time users.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace
{
// The smallest concrete controller: the clip and behaviour lists are public for the tests to fill,
// and the other overrides return nothing. Code that needs a real controller constant cannot be
// tested with it.
class ClipListController : public RuntimeAnimatorController
{
    ORVAN_DECLARE_OBJECT_CLASS(ClipListController)
public:
    using RuntimeAnimatorController::RuntimeAnimatorController;
    stridel::ControllerConstant* GetControllerConstant(bool) override { return nullptr; }
    ClipSetBindings* GetClipSetBindings() override { return nullptr; }
    const dynamic_array<int32_t>& GetAnimationClipIDs() override { return clipIDs; }
    core::string StringFromID(uint32_t) const override { return core::string(); }
    const dynamic_array<int32_t>& GetStateMachineBehaviours() override { return behaviours; }
    const StateMachineBehaviourVectorDescription* GetBehaviourVectorDescription() override { return nullptr; }
    bool IsMultiThreadedStateMachine() override { return false; }
    // Returns an array of its own, unlike GetAnimationClipIDs, which hands out a reference to the
    // member. Later changes to clipIDs do not reach a copy already taken.
    dynamic_array<int32_t> CopyAnimationClipIDs() override
    {
        dynamic_array<int32_t> copy(kMemAnimation);
        for (int32_t id : clipIDs)
            copy.push_back(id);
        return copy;
    }

    dynamic_array<int32_t> clipIDs{kMemAnimation};
    dynamic_array<int32_t> behaviours{kMemAnimation};
};
}

// Sits outside the unnamed namespaces and registers the class under RuntimeAnimatorController, so
// that CreateObject can make one. The number must differ from that of every other class in this
// test program.
ORVAN_IMPLEMENT_EXTRA_CLASS(ClipListController, "ClipListController", 901401, GetClassType(kClassRow_RuntimeAnimatorController), false)

namespace
{
// Gives each test a fresh game object to hang components on and a fresh controller. A test that
// destroys the controller itself must set the pointer to null.
class RuntimeAnimatorControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        // Other tests of this program put the real transforms' walk in place.
        InstallTestHierarchyWalk();
        // The journal is shared by the whole program, so entries of earlier tests are dropped
        // before anything is created.
        TestJournal().clear();
        owner = MakeTestGameObject("Owner");
        controller = CreateObject<ClipListController>(kMemAnimation);
    }
    void TearDown() override
    {
        // Null when the test has already destroyed the controller. The controller goes before the
        // owner, so any user that is still linked is alive when it is told.
        if (controller != nullptr)
            DestroyObjectImmediately(controller);
        DeleteTestHierarchy(owner);
    }

    GameObject* owner = nullptr;
    ClipListController* controller = nullptr;
};

// Users are added as A, B, C and told as C, B, A. The removals happen during C's turn, and they
// include C's own entry and the one at the far end of the walk.
TEST_F(RuntimeAnimatorControllerTest, UsersHearTheLastFirstAndRemovalInAHandlerSkipsNoOne)
{
    TestComponent* a = AddTestComponent(*owner, "A");
    TestComponent* b = AddTestComponent(*owner, "B");
    TestComponent* c = AddTestComponent(*owner, "C");
    // Each list node stands for one component, and the nodes are locals of this test. They must
    // stay alive as long as the controller may walk its users.
    ControllerUserList la(a), lb(b), lc(c);
    controller->GetUsers().AddUser(la);
    controller->GetUsers().AddUser(lb);
    controller->GetUsers().AddUser(lc);
    // C unlinks itself and A while it is told; B is still told once.
    c->onMessage = [&](TestComponent&, int) {
        lc.RemoveUser(controller->GetUsers());
        la.RemoveUser(controller->GetUsers());
    };
    // Adding components may have written to the journal, so it is emptied right before the message
    // under test.
    TestJournal().clear();
    SendMessageToControllerUsers(*controller, kOnDidModifyAnimatorController);
    // A is absent because it was unlinked before its turn came, and B appears once although its
    // neighbours on both sides were removed.
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnDidModifyAnimatorController C", "OnDidModifyAnimatorController B"}));
    // The handler holds references to this function's locals. TearDown destroys the controller,
    // which sends the same message again, so the handler must not outlive this scope.
    c->onMessage = nullptr;
}

TEST_F(RuntimeAnimatorControllerTest, DestructionTellsEveryUserThenUnlinksAndInvalidates)
{
    TestComponent* a = AddTestComponent(*owner, "A");
    TestComponent* b = AddTestComponent(*owner, "B");
    ControllerUserList la(a), lb(b);
    controller->GetUsers().AddUser(la);
    controller->GetUsers().AddUser(lb);
    std::vector<int> events;
    InvalidationCallbackHandle handle;
    // The callback is a plain function with a data pointer, so the lambda captures nothing and
    // reaches the vector through data. The vector must outlive the registration.
    handle.Register(&controller->GetInvalidationCallbacks(), &events, [](void* data, int code) { static_cast<std::vector<int>*>(data)->push_back(code); });
    TestJournal().clear();
    DestroyObjectImmediately(controller);
    // Keeps TearDown from destroying the controller a second time.
    controller = nullptr;
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnDidModifyAnimatorController B", "OnDidModifyAnimatorController A"}));
    EXPECT_TRUE(la.empty());
    EXPECT_TRUE(lb.empty());
    EXPECT_EQ(events, (std::vector<int>{1}));
    // The controller's destruction also ends the registration, so the handle no longer refers to a
    // callback list that is gone.
    EXPECT_FALSE(handle.IsRegistered());
}

TEST_F(RuntimeAnimatorControllerTest, ClipLinksSkipMissingClipsAndAreRebuiltWhole)
{
    AnimationClip* walk = CreateObject<AnimationClip>(kMemAnimation);
    AnimationClip* run = CreateObject<AnimationClip>(kMemAnimation);
    controller->clipIDs.push_back(walk->GetInstanceID());
    // An ID with no object behind it. Of the three IDs two resolve, so two links are expected and
    // the gap does not stop the walk before the third.
    controller->clipIDs.push_back(123456789);
    controller->clipIDs.push_back(run->GetInstanceID());
    controller->UpdateControllerClipLinks();
    EXPECT_EQ(controller->GetClipLinks().size(), 2u);
    // Looks at the link from the clip's side: the clip's users must know the controller's list,
    // not just the other way round.
    EXPECT_TRUE(walk->GetUsers().IsLinkedWith(controller->GetClipLinks()));
    controller->clipIDs.clear();
    controller->clipIDs.push_back(run->GetInstanceID());
    // The update starts over from the current IDs. The link to walk must disappear although walk
    // itself is still alive.
    controller->UpdateControllerClipLinks();
    EXPECT_EQ(controller->GetClipLinks().size(), 1u);
    EXPECT_FALSE(walk->GetUsers().IsLinkedWith(controller->GetClipLinks()));
    // A clip that goes away takes its link with it.
    DestroyObjectImmediately(run);
    EXPECT_TRUE(controller->GetClipLinks().empty());
    DestroyObjectImmediately(walk);
}
}

namespace
{
// Hands out real blocks and records every free, so a release that misses or repeats one shows.
class SingleMotionTestAllocator final : public RuntimeBaseAllocator
{
public:
    // Releases what a failing test left behind, so that one failed expectation does not show up as
    // a leak as well.
    ~SingleMotionTestAllocator()
    {
        for (void* block : live)
            std::free(block);
    }
    void* Allocate(size_t size, size_t alignment) override
    {
        // std::aligned_alloc wants a size that is a multiple of the alignment, so the size is
        // rounded up. For 20 bytes at 16: (20 + 15) / 16 = 2, times 16 gives 32.
        void* block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        live.insert(block);
        return block;
    }
    void Deallocate(void* block) override
    {
        // Erasing from the set returns 1 only for a block that is live here. A second free or a
        // foreign pointer gives 0 and fails the test.
        EXPECT_EQ(live.erase(block), 1u) << "freed twice or never allocated here";
        freed.push_back(block);
        std::free(block);
    }
    std::set<void*> live;
    // Kept in the order of the frees, which the test reads to see what was released before what.
    std::vector<void*> freed;
};

// Gives the array exactly one element and returns it. Each call costs two blocks, the array of
// relative pointers and the record itself, which matters for the block count in the test.
template<class T>
T* SingleMotionRecordIn(stridel::ConstantArray<T>& array, RuntimeBaseAllocator& alloc)
{
    array.m_Count = 1;
    array.m_Items.Set(stridel::NewStridelArray<stridel::OffsetPtr<T>>(1, alloc));
    T* record = stridel::NewStridelRecord<T>(alloc);
    array.m_Items[0].Set(record);
    return record;
}

TEST(SingleMotionControllerConstantTest, EveryBlockIsFreedOnceAndTheConstantLast)
{
    SingleMotionTestAllocator alloc;
    auto* constant = stridel::NewStridelRecord<stridel::ControllerConstant>(alloc);
    SingleMotionRecordIn(constant->m_LayerArray, alloc);
    stridel::StateMachineConstant* machine = SingleMotionRecordIn(constant->m_StateMachineArray, alloc);
    stridel::StateConstant* state = SingleMotionRecordIn(machine->m_StateConstantArray, alloc);
    // This makes the pointer array alone and puts no transition in it. An array block has to be
    // freed even when there are no records behind it.
    state->m_TransitionConstantArray.m_Items.Set(stridel::NewStridelArray<stridel::OffsetPtr<stridel::TransitionConstant>>(1, alloc));
    state->m_BlendTreeConstantIndexCount = 1;
    state->m_BlendTreeConstantIndexArray.Set(stridel::NewStridelArray<int32_t>(1, alloc));
    stridel::BlendTreeConstant* tree = SingleMotionRecordIn(state->m_BlendTreeConstantArray, alloc);
    tree->m_NodeCount = 1;
    tree->m_NodeArray.Set(stridel::NewStridelArray<stridel::OffsetPtr<stridel::BlendTreeNodeConstant>>(1, alloc));
    auto* node = stridel::NewStridelRecord<stridel::BlendTreeNodeConstant>(alloc);
    tree->m_NodeArray[0].Set(node);
    machine->m_AnyStateTransitionConstantArray.m_Items.Set(stridel::NewStridelArray<stridel::OffsetPtr<stridel::TransitionConstant>>(1, alloc));
    machine->m_SelectorStateConstantArray.m_Items.Set(stridel::NewStridelArray<stridel::OffsetPtr<stridel::SelectorStateConstant>>(1, alloc));
    constant->m_Values.Set(stridel::CreateValueArrayConstant(stridel::kFloatType, 2, alloc));
    constant->m_DefaultValues.Set(stridel::CreateValueArray(constant->m_Values.Get(), alloc));
    // The calls up to the selector array make 15 blocks: the constant, four record helpers with
    // two each, and six single blocks. The two value arrays add the other 3.
    ASSERT_EQ(alloc.live.size(), 18u);
    // Taken before the release, since the constant that holds the pointer is freed by it.
    // Afterwards the address is used for comparison and never followed.
    const void* layers = constant->m_LayerArray.m_Items.Get();

    ReleaseSingleMotionControllerConstant(constant, alloc);
    EXPECT_TRUE(alloc.live.empty());
    ASSERT_EQ(alloc.freed.size(), 18u);
    EXPECT_EQ(alloc.freed.front(), node) << "the blend tree goes first";
    EXPECT_EQ(alloc.freed.back(), constant);
    // Gives a block's place in the order of frees. All 18 blocks were live at the same time, so
    // their addresses differ and the first match is the right one.
    const auto at = [&](const void* block) { return std::find(alloc.freed.begin(), alloc.freed.end(), block) - alloc.freed.begin(); };
    // A holder is needed to find what it points to, so contents go before holders: the state
    // before its machine, the machine before the arrays of the constant.
    EXPECT_LT(at(state), at(machine));
    EXPECT_LT(at(machine), at(layers));

    // A null constant must be accepted and free nothing, which the unchanged count shows.
    ReleaseSingleMotionControllerConstant(nullptr, alloc);
    EXPECT_EQ(alloc.freed.size(), 18u);
}
}
