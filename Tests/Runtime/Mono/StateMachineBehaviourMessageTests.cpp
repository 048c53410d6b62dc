// State-machine behaviour messages: the behaviours of a state found by {path, layer}, the controller playable
// passed only to methods that take it, the sender stopping a dispatch, and unknown message IDs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/StateMachineBehaviourMessenger.h"
#include "Runtime/Mono/StateMachineBehaviourMessages.h"
#include "Runtime/Mono/Bindings/AnimationScriptClassHook.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/AnimationMessageScripts.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Strings = std::vector<std::string>;

class FakeSender : public IStateMachineBehaviourSender
{
public:
    bool IsSenderValid() const override { return valid; }
    bool HasStateMachineBehaviours() const override { return !ids.empty(); }
    const dynamic_array<int32_t>& GetStateMachineBehaviourIDs() const override { return ids; }
    const StateMachineBehaviourVectorDescription& GetBehaviourVectorDescription() const override { return description; }

    bool valid = true;
    dynamic_array<int32_t> ids{kMemTempAlloc};
    StateMachineBehaviourVectorDescription description;
};

class StateMachineBehaviourMessageTest : public ScriptLoopTest
{
protected:
    void SetUp() override
    {
        InstallStateMachineBehaviourSlots();
        ScriptLoopTest::SetUp();
        // The slots check parameter types against the animation module's classes.
        animationModule = std::make_unique<ScopedMonoManager>(std::vector<AssemblyEntry>{{"OrvanEngine.dll", 0},
            {"OrvanEngine.CoreModule.dll", 2}, {"OrvanEngine.AnimationModule.dll", 2}, {"TestScripts.dll", 0}});
        a = MakeScriptable("A", AnimationMessageScripts::StateProbe::StaticClass());
        b = MakeScriptable("B", AnimationMessageScripts::StateProbe::StaticClass());
        sender.ids.push_back(a->GetInstanceID());
        sender.ids.push_back(b->GetInstanceID());
        // State 77 on layer 0 has both behaviours and an index past the list; state machine 99 on layer 1 has B.
        sender.description.ranges.push_back({{77, 0}, {0, 3}});
        sender.description.ranges.push_back({{99, 1}, {3, 1}});
        for (uint32_t index : {0u, 1u, 5u, 1u})
            sender.description.indices.push_back(index);
        messenger.sender = &sender;
        messenger.controllerPlayable.version = 6;
        state.fullPathHash = 77;
        TakeJournal();
    }
    void TearDown() override
    {
        animationModule.reset();
        ScriptLoopTest::TearDown();
        RemoveStateMachineBehaviourSlots();
    }

    std::unique_ptr<ScopedMonoManager> animationModule;
    ::MonoBehaviour* a = nullptr;
    ::MonoBehaviour* b = nullptr;
    FakeSender sender;
    StateMachineBehaviourMessenger messenger;
    AnimatorStateInfo state;
};

TEST_F(StateMachineBehaviourMessageTest, TheStatesBehavioursHearTheMessageInOrderAndThePlayableOnlyWhereTaken)
{
    EXPECT_TRUE(SendStateMessage(messenger, state, 0, kOnStateEnter));
    EXPECT_EQ(TakeJournal(), (Strings{"A.Enter 77 0", "B.Enter 77 0"}));
    EXPECT_TRUE(SendStateMessage(messenger, state, 0, kOnStateExit));
    EXPECT_EQ(TakeJournal(), (Strings{"A.Exit 77 0 version 6", "B.Exit 77 0 version 6"}));
    EXPECT_TRUE(SendStateMachineMessage(messenger, 99, 1, kOnStateMachineEnter));
    EXPECT_EQ(TakeJournal(), (Strings{"B.MachineEnter 99"}));
    // No behaviour implements the message, another layer, an unknown path: nobody is called.
    EXPECT_FALSE(SendStateMessage(messenger, state, 0, kOnStateUpdate));
    EXPECT_FALSE(SendStateMessage(messenger, state, 1, kOnStateEnter));
    EXPECT_FALSE(SendStateMachineMessage(messenger, 98, 1, kOnStateMachineEnter));
    // A disabled behaviour is skipped.
    a->SetEnabled(false);
    EXPECT_TRUE(SendStateMessage(messenger, state, 0, kOnStateEnter));
    EXPECT_EQ(TakeJournal(), (Strings{"B.Enter 77 0"}));
}

// A method of a message's full parameter count must have its types; one of another count is kept when the
// parameters that get arguments have their types, and called with those (the rest zeros).
TEST_F(StateMachineBehaviourMessageTest, MethodsAreKeptWhenTheirParametersTakeTheArguments)
{
    ::MonoBehaviour* probe = MakeScriptable("P", AnimationMessageScripts::SignatureProbe::StaticClass());
    const struct
    {
        int slot;
        bool kept;
    } rows[] = {
        {kSlotOnStateEnter, true},          // (Animator, AnimatorStateInfo): fewer, in order
        {kSlotOnStateExit, false},          // three parameters of other types
        {kSlotOnStateUpdate, false},        // fewer, of other types
        {kSlotOnStateMove, true},           // none
        {kSlotOnStateIK, true},             // the four and one more
        {kSlotOnStateMachineEnter, false},  // two, the second of another type
        {kSlotOnStateMachineExit, true},    // (Animator)
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.slot);
        EXPECT_EQ(probe->GetMethod(row.slot) != nullptr, row.kept);
    }
    // The probe hears what it takes, last in the list of state 77.
    sender.ids.push_back(probe->GetInstanceID());
    sender.description.indices[2] = 2;
    TakeJournal();
    EXPECT_TRUE(SendStateMessage(messenger, state, 0, kOnStateEnter));
    EXPECT_TRUE(SendStateMessage(messenger, state, 0, kOnStateIK));
    EXPECT_FALSE(SendStateMessage(messenger, state, 0, kOnStateUpdate));
    EXPECT_EQ(TakeJournal(), (Strings{"A.Enter 77 0", "B.Enter 77 0", "P.Enter 77", "P.IK 77 0 version 0 extra 0"}));
}

TEST_F(StateMachineBehaviourMessageTest, TheSenderStopsADispatchAndUnknownIdsAreReported)
{
    LifeCycleScripts::Hook() = [&](::Object*, const char*) { sender.valid = false; };
    EXPECT_TRUE(SendStateMessage(messenger, state, 0, kOnStateEnter));
    LifeCycleScripts::Hook() = nullptr;
    EXPECT_EQ(TakeJournal(), (Strings{"A.Enter 77 0"}));
    EXPECT_FALSE(IsMessengerSending(messenger));
    EXPECT_FALSE(SendStateMessage(messenger, state, 0, kOnStateEnter));
    sender.valid = true;
    EXPECT_TRUE(IsMessengerSending(messenger));

    orvan::test::LogCapture log;
    EXPECT_FALSE(SendStateMessage(messenger, state, 0, 3));
    EXPECT_EQ(log.Messages(), (Strings{"Unknow Message ID: 3", "Unknow Message ID: 3"}));
    EXPECT_EQ(TakeJournal(), Strings{});
}
}

namespace
{
// The services the animation layer uses: an Animator's instance of each controller behaviour and its destruction.
class StateMachineBehaviourServicesTest : public ScriptLoopTest
{
protected:
    void SetUp() override
    {
        InstallStateMachineBehaviourSlots();
        InstallAnimationScriptClassHook();
        InstallStateMachineBehaviourServices();
        ScriptLoopTest::SetUp();
        services = GetStateMachineBehaviourServices();
    }
    void TearDown() override
    {
        ScriptLoopTest::TearDown();
        RemoveStateMachineBehaviourServices();
        RemoveAnimationScriptClassHook();
        RemoveStateMachineBehaviourSlots();
    }
    const StateMachineBehaviourServices* services = nullptr;
};

TEST_F(StateMachineBehaviourServicesTest, EachAnimatorGetsAHiddenCopyUnlessTheClassIsShared)
{
    ASSERT_NE(services, nullptr);
    // The shared-behaviour attribute class is found in the loaded animation module.
    ScopedMonoManager manager({{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2}, {"OrvanEngine.AnimationModule.dll", 2},
        {"TestScripts.dll", 0}});
    ::MonoBehaviour* own = MakeScriptable("Own", AnimationMessageScripts::StateProbe::StaticClass());
    ::MonoBehaviour* shared = MakeScriptable("Shared", AnimationMessageScripts::SharedStateProbe::StaticClass());
    char name[64] = {};

    const int32_t copyID = services->instanceForAnimator(own->GetInstanceID(), name, sizeof(name));
    EXPECT_STREQ(name, "StateProbe");
    ASSERT_NE(copyID, own->GetInstanceID());
    auto* copy = dynamic_object_cast<::MonoBehaviour>(InstanceIdToObject(copyID));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetInstance(), nullptr);
    EXPECT_EQ(copy->GetHideFlags(), 61u);

    EXPECT_EQ(services->instanceForAnimator(shared->GetInstanceID(), name, sizeof(name)), shared->GetInstanceID());
    EXPECT_STREQ(name, "SharedStateProbe");
    EXPECT_EQ(services->instanceForAnimator(987654, name, sizeof(name)), 987654) << "a missing object is kept as it is";

    services->destroyInstance(shared->GetInstanceID());
    EXPECT_EQ(InstanceIdToObject(shared->GetInstanceID()), shared) << "shared behaviours stay";
    services->destroyInstance(copyID);
    EXPECT_EQ(InstanceIdToObject(copyID), nullptr);
    EXPECT_EQ(InstanceIdToObject(own->GetInstanceID()), own);
}
}  // namespace
