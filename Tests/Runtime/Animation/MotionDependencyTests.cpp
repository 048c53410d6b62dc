// What depends on an animation asset: two-way user links removed from either side, and the
// invalidation callbacks a destroyed motion fires once each, including when a callback changes
// the list while it runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Animation/ControllerDependencies.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
class TestMotion : public Motion
{
    ORVAN_DECLARE_OBJECT_CLASS(TestMotion)
public:
    using Motion::Motion;
    float GetLength() const override { return 1.0f; }
    float GetAverageAngularSpeed() const override { return 0.0f; }
    Vector3f GetAverageSpeed() const override { return Vector3f(0.0f, 0.0f, 0.0f); }
    float GetApparentSpeed() const override { return 0.0f; }
    bool IsHumanMotion() const override { return false; }
    bool IsLooping() const override { return false; }
    void GetAnimationClips(dynamic_array<AnimationClip*>&) override {}
    bool IsLegacy() const override { return true; }
};
}

ORVAN_IMPLEMENT_EXTRA_CLASS(TestMotion, "TestMotion", 901303, GetClassType(kClassRow_Motion), false)

namespace
{
class MotionDependencyTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
};

TEST_F(MotionDependencyTest, UserLinksAreTwoWayAndEitherSideRemovesThePair)
{
    ControllerUserList asset(nullptr), a(nullptr), b(nullptr), c(nullptr);
    asset.AddUser(a);
    asset.AddUser(b);
    asset.AddUser(c);
    asset.AddUser(b);
    ASSERT_EQ(asset.size(), 3u);
    EXPECT_TRUE(b.IsLinkedWith(asset));
    // Removing from the user's side also removes the asset's entry; the moved entries stay consistent.
    a.RemoveUser(asset);
    EXPECT_EQ(asset.size(), 2u);
    EXPECT_FALSE(asset.IsLinkedWith(a));
    c.RemoveUser(asset);
    EXPECT_EQ(asset.size(), 1u);
    EXPECT_TRUE(asset.IsLinkedWith(b));
    {
        ControllerUserList shortLived(nullptr);
        b.AddUser(shortLived);
        EXPECT_EQ(b.size(), 2u);
    }
    // A list that goes away unlinks itself.
    EXPECT_EQ(b.size(), 1u);
    asset.Clear();
    EXPECT_TRUE(b.empty());
}

TEST_F(MotionDependencyTest, AWalkFromTheLastUserSurvivesUsersUnlinkingThemselves)
{
    ControllerUserList asset(nullptr);
    std::vector<ControllerUserList*> users;
    for (int i = 0; i < 4; ++i)
        users.push_back(new ControllerUserList(reinterpret_cast<Object*>(static_cast<uintptr_t>(0x1000 * (i + 1)))));
    for (ControllerUserList* user : users)
        asset.AddUser(*user);
    std::vector<uintptr_t> visited;
    asset.ForEachUserFromLast([&](Object* owner) {
        visited.push_back(reinterpret_cast<uintptr_t>(owner));
        // The visited user unlinks itself, and the third one also drops the first.
        const size_t index = reinterpret_cast<uintptr_t>(owner) / 0x1000 - 1;
        users[index]->RemoveUser(asset);
        if (index == 2)
            users[0]->RemoveUser(asset);
    });
    EXPECT_EQ(visited, (std::vector<uintptr_t>{0x4000, 0x3000, 0x2000}));
    EXPECT_TRUE(asset.empty());
    for (ControllerUserList* user : users)
        delete user;
}

struct Journal
{
    std::vector<std::string> calls;
};

struct Listener
{
    Journal* journal;
    const char* name;
    InvalidationCallbackHandle handle;
    std::function<void()> onCall;
};

void RecordInvalidation(void* userData, int eventCode)
{
    auto* listener = static_cast<Listener*>(userData);
    listener->journal->calls.push_back(std::string(listener->name) + " " + std::to_string(eventCode));
    if (listener->onCall)
        listener->onCall();
}

TEST_F(MotionDependencyTest, DestroyingAMotionCallsEachRegisteredHandleOnceWithEventOne)
{
    TestMotion* motion = CreateObject<TestMotion>();
    Journal journal;
    Listener first{&journal, "first", {}, {}};
    auto* second = new Listener{&journal, "second", {}, {}};
    Listener third{&journal, "third", {}, {}};
    Listener late{&journal, "late", {}, {}};
    first.handle.Register(&motion->GetInvalidationCallbacks(), &first, &RecordInvalidation);
    second->handle.Register(&motion->GetInvalidationCallbacks(), second, &RecordInvalidation);
    third.handle.Register(&motion->GetInvalidationCallbacks(), &third, &RecordInvalidation);
    // The first call destroys the second listener before it is heard, and registers a late one.
    first.onCall = [&] {
        delete second;
        late.handle.Register(&motion->GetInvalidationCallbacks(), &late, &RecordInvalidation);
    };
    ControllerUserList user(nullptr);
    motion->AddObjectUser(user);
    EXPECT_EQ(motion->GetInvalidationCallbacks().size(), 3u);

    DestroyObjectImmediately(motion);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"first 1", "third 1"}));
    EXPECT_FALSE(first.handle.IsRegistered());
    EXPECT_FALSE(third.handle.IsRegistered());
    EXPECT_TRUE(user.empty());
    // The late registration was made while the motion was going away; its list went with it.
    EXPECT_FALSE(late.handle.IsRegistered());
}

TEST_F(MotionDependencyTest, AssigningAHandleMovesItsRegistration)
{
    ControllerInvalidationCallbacks a, b;
    Journal journal;
    Listener one{&journal, "one", {}, {}};
    Listener two{&journal, "two", {}, {}};
    one.handle.Register(&a, &one, &RecordInvalidation);
    two.handle.Register(&b, &two, &RecordInvalidation);
    two.handle = one.handle;
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 0u);
    // Same list and user data: nothing happens.
    two.handle = one.handle;
    EXPECT_EQ(a.size(), 2u);
    a.Fire();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"one 1", "one 1"}));
    EXPECT_EQ(a.size(), 0u);
    a.Fire();
    EXPECT_EQ(journal.calls.size(), 2u);
}
}
