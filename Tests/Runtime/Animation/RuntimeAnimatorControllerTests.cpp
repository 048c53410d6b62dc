// The controller base: users told last first and robust to removal inside a handler, clip links kept two-way
// and skipping missing clips, and what destruction tells users and run-time users.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace
{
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

ORVAN_IMPLEMENT_EXTRA_CLASS(ClipListController, "ClipListController", 901401, GetClassType(kClassRow_RuntimeAnimatorController), false)

namespace
{
class RuntimeAnimatorControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        // Other tests of this program put the real transforms' walk in place.
        InstallTestHierarchyWalk();
        TestJournal().clear();
        owner = MakeTestGameObject("Owner");
        controller = CreateObject<ClipListController>(kMemAnimation);
    }
    void TearDown() override
    {
        if (controller != nullptr)
            DestroyObjectImmediately(controller);
        DeleteTestHierarchy(owner);
    }

    GameObject* owner = nullptr;
    ClipListController* controller = nullptr;
};

TEST_F(RuntimeAnimatorControllerTest, UsersHearTheLastFirstAndRemovalInAHandlerSkipsNoOne)
{
    TestComponent* a = AddTestComponent(*owner, "A");
    TestComponent* b = AddTestComponent(*owner, "B");
    TestComponent* c = AddTestComponent(*owner, "C");
    ControllerUserList la(a), lb(b), lc(c);
    controller->GetUsers().AddUser(la);
    controller->GetUsers().AddUser(lb);
    controller->GetUsers().AddUser(lc);
    // C unlinks itself and A while it is told; B is still told once.
    c->onMessage = [&](TestComponent&, int) {
        lc.RemoveUser(controller->GetUsers());
        la.RemoveUser(controller->GetUsers());
    };
    TestJournal().clear();
    SendMessageToControllerUsers(*controller, kOnDidModifyAnimatorController);
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnDidModifyAnimatorController C", "OnDidModifyAnimatorController B"}));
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
    handle.Register(&controller->GetInvalidationCallbacks(), &events, [](void* data, int code) { static_cast<std::vector<int>*>(data)->push_back(code); });
    TestJournal().clear();
    DestroyObjectImmediately(controller);
    controller = nullptr;
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnDidModifyAnimatorController B", "OnDidModifyAnimatorController A"}));
    EXPECT_TRUE(la.empty());
    EXPECT_TRUE(lb.empty());
    EXPECT_EQ(events, (std::vector<int>{1}));
    EXPECT_FALSE(handle.IsRegistered());
}

TEST_F(RuntimeAnimatorControllerTest, ClipLinksSkipMissingClipsAndAreRebuiltWhole)
{
    AnimationClip* walk = CreateObject<AnimationClip>(kMemAnimation);
    AnimationClip* run = CreateObject<AnimationClip>(kMemAnimation);
    controller->clipIDs.push_back(walk->GetInstanceID());
    controller->clipIDs.push_back(123456789);
    controller->clipIDs.push_back(run->GetInstanceID());
    controller->UpdateControllerClipLinks();
    EXPECT_EQ(controller->GetClipLinks().size(), 2u);
    EXPECT_TRUE(walk->GetUsers().IsLinkedWith(controller->GetClipLinks()));
    controller->clipIDs.clear();
    controller->clipIDs.push_back(run->GetInstanceID());
    controller->UpdateControllerClipLinks();
    EXPECT_EQ(controller->GetClipLinks().size(), 1u);
    EXPECT_FALSE(walk->GetUsers().IsLinkedWith(controller->GetClipLinks()));
    // A clip that goes away takes its link with it.
    DestroyObjectImmediately(run);
    EXPECT_TRUE(controller->GetClipLinks().empty());
    DestroyObjectImmediately(walk);
}
}
