// Reparenting, sibling order and removal as the GameObjects' components hear them; the refusals
// while a parent is in an activation pass; hierarchy queries; lookup by path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyBuild.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/LogCapture.h"

using namespace orvan::test;

namespace
{
using Journal = std::vector<std::string>;

// TestJournal() is one list shared by all tests, so the fixture empties it on both sides of a
// test. A transform that a test detaches is added to roots by the test itself, because it no
// longer hangs in the tree of a listed root.
class TransformParentingTest : public TransformObjectTest
{
protected:
    void SetUp() override
    {
        TransformObjectTest::SetUp();
        TestJournal().clear();
    }
    void TearDown() override
    {
        // The base goes first, so that whatever its teardown makes the components journal is
        // cleared as well and the next test starts with an empty list.
        TransformObjectTest::TearDown();
        TestJournal().clear();
    }
    // A transform whose GameObject journals what it hears, the parent-change messages included.
    Transform* Heard(const char* name, Transform* parent = nullptr)
    {
        Transform* t = parent ? MakeTransformObject(name, parent) : Root(name);
        // The name given to the component ends its journal entries, as in
        // "OnTransformParentChanged t", so expected lists can be read by GameObject name.
        AddTestComponent(t->GetGameObject(), name, OtherTestComponent::GetClassTypeStatic());
        return t;
    }
};

// Each message runs through the whole subtree before the next kind begins: both "before" messages
// (t, c), then both "changed" messages, then one children message to p and one to q. Expected
// lists are compared in order, so a swapped pair fails too.
TEST_F(TransformParentingTest, ReparentingTellsTheSubtreeThenTheOldParentThenTheNewOne)
{
    Transform* p = Heard("p");
    Transform* q = Heard("q");
    Transform* t = Heard("t", p);
    Heard("c", t);
    // Building the tree is itself a series of parentings, so its messages are dropped before the
    // move under test.
    TestJournal().clear();

    ASSERT_TRUE(t->SetParent(q, false));
    EXPECT_EQ(TestJournal(), (Journal{"OnBeforeTransformParentChanged t", "OnBeforeTransformParentChanged c", "OnTransformParentChanged t",
                                 "OnTransformParentChanged c", "OnTransformChildrenChanged p", "OnTransformChildrenChanged q"}));

    TestJournal().clear();
    ASSERT_TRUE(t->SetParent(q, false));   // already the parent
    EXPECT_TRUE(TestJournal().empty());

    // With no new parent there are four messages to the subtree and a single children message, to
    // the old parent q.
    ASSERT_TRUE(t->SetParent(nullptr, false));
    roots.push_back(t);
    EXPECT_EQ(TestJournal(), (Journal{"OnBeforeTransformParentChanged t", "OnBeforeTransformParentChanged c", "OnTransformParentChanged t",
                                 "OnTransformParentChanged c", "OnTransformChildrenChanged q"}));
}

// A changed sibling order is news for the parent alone: a, b and b1 each carry a listening
// component and stay silent. The same holds for removal ahead of destruction, which is where it
// differs from SetParent(nullptr).
TEST_F(TransformParentingTest, SiblingOrderAndRemovalForDestroyTellOnlyTheParent)
{
    Transform* p = Heard("p");
    Transform* a = Heard("a", p);
    Transform* b = Heard("b", p);
    Heard("b1", b);
    TestJournal().clear();

    a->SetSiblingIndex(0);   // already first
    EXPECT_TRUE(TestJournal().empty());
    // The order goes from a, b to b, a. Two children change place, yet p hears it once.
    b->SetSiblingIndex(0);
    EXPECT_EQ(TestJournal(), Journal{"OnTransformChildrenChanged p"});
    EXPECT_EQ(p->GetChildren()[0], b);

    TestJournal().clear();
    b->RemoveFromParentForDestroy();
    EXPECT_EQ(TestJournal(), Journal{"OnTransformChildrenChanged p"});
    EXPECT_EQ(p->GetChildrenCount(), 1);
    // b is no longer under p and was never put into roots, so the test destroys it here, with b1
    // below it.
    DestroyTransformTree(b);
}

// A parent in an activation pass refuses every move; the text names the current parent, or the
// new one when there is no current parent.
TEST_F(TransformParentingTest, ParentInAnActivationPassRefusesTheMove)
{
    Transform* busy = Root("busy");
    Transform* idle = Root("idle");
    Transform* other = Root("other");
    // from is the current parent, or null for a root; to is the requested one; busyState is put on
    // busy, whichever of the two roles it plays; named is the GameObject the message must mention.
    // In the last case that is "idle", although busy is the one that blocks.
    struct Case
    {
        const char* name;
        Transform* from;
        Transform* to;
        uint32_t busyState;
        const char* named;
    };
    const Case cases[] = {
        {"leaving a parent that walks its children", busy, other, GameObject::kActivatingChildren, "busy"},
        {"leaving a parent that walks its components for no parent", busy, nullptr, GameObject::kDeactivatingComponents, "busy"},
        {"a root going under a busy parent", nullptr, busy, GameObject::kDeactivatingChildren, "busy"},
        {"leaving an idle parent for a busy one", idle, busy, GameObject::kActivatingComponents, "idle"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform* t = c.from ? MakeTransformObject("t", c.from) : Root("t");
        AddTestComponent(t->GetGameObject(), "t", OtherTestComponent::GetClassTypeStatic());
        TestJournal().clear();
        // The busy state spans just the SetParent call: t is built before it, and busy is idle
        // again before the checks and the next case.
        busy->GetGameObject().SetActivationStateInternal(c.busyState);
        LogCapture log;
        EXPECT_FALSE(t->SetParent(c.to, false));
        busy->GetGameObject().SetActivationStateInternal(GameObject::kIdle);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Cannot set the parent of the GameObject 't' while activating or deactivating the parent GameObject '"
                                                           + std::string(c.named) + "'."});
        // The refusal comes before any effect: the parent link is as it was and not even
        // OnBeforeTransformParentChanged was sent.
        EXPECT_EQ(t->GetParent(), c.from);
        EXPECT_TRUE(TestJournal().empty());
    }
}

// The tree is r over a and c, with b under a. IsChildOf counts the transform itself and ancestors
// at any distance, but not a transform on another branch, and it does not work downwards.
TEST_F(TransformParentingTest, AncestryQueries)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    Transform* b = MakeTransformObject("b", a);
    Transform* c = MakeTransformObject("c", r);
    EXPECT_TRUE(b->IsChildOf(*b));
    EXPECT_TRUE(b->IsChildOf(*a));
    EXPECT_TRUE(b->IsChildOf(*r));
    EXPECT_FALSE(b->IsChildOf(*c));
    EXPECT_FALSE(r->IsChildOf(*b));
    EXPECT_EQ(r->GetDepth(), 0);
    EXPECT_EQ(a->GetDepth(), 1);
    EXPECT_EQ(b->GetDepth(), 2);
    EXPECT_EQ(&b->GetRoot(), r);
    EXPECT_EQ(&r->GetRoot(), r);
    // Without blocks the root is found by the parent links.
    DetachHierarchy(*r);
    EXPECT_EQ(&b->GetRoot(), r);
    EXPECT_EQ(&c->GetRoot(), r);
}

// The children are taken in the order a, c, d. a leaves, c refuses, and d stays as well although
// nothing blocks it.
TEST_F(TransformParentingTest, DetachingChildrenKeepsTheirWorldPoseAndStopsAtTheFirstRefusal)
{
    Transform* r = Root("r");
    r->SetLocalPosition(Vector3f(10, 0, 0));
    Transform* a = MakeTransformObject("a", r);
    Transform* a1 = MakeTransformObject("a1", a);
    Transform* c = MakeTransformObject("c", r);
    Transform* d = MakeTransformObject("d", r);
    a->SetLocalPosition(Vector3f(1, 2, 3));

    // Here the state sits on the child being moved, not on its parent, and gives a different
    // message from the activation pass.
    c->GetGameObject().SetActivationStateInternal(GameObject::kBeingDestroyed);
    LogCapture log;
    r->DetachChildren();
    c->GetGameObject().SetActivationStateInternal(GameObject::kIdle);
    // The refusal does not undo what was done before it: a is already a root, with a1 still below
    // it.
    roots.push_back(a);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Cannot set the parent of the GameObject 'c' while it is being destroyed."});
    EXPECT_EQ(a->GetParent(), nullptr);
    // A root's local position is its world position, so a's local (1, 2, 3) under r at (10, 0, 0)
    // has to become (11, 2, 3).
    const Vector3f kept = a->GetLocalPosition();
    EXPECT_NEAR(kept.x, 11, 1e-5f);
    EXPECT_NEAR(kept.y, 2, 1e-5f);
    EXPECT_NEAR(kept.z, 3, 1e-5f);
    EXPECT_EQ(a1->GetParent(), a);
    EXPECT_EQ(r->GetChildren().size(), 2u);
    EXPECT_EQ(c->GetParent(), r);
    EXPECT_EQ(d->GetParent(), r);

    r->DetachChildren();
    roots.push_back(c);
    roots.push_back(d);
    EXPECT_EQ(r->GetChildrenCount(), 0);
    EXPECT_EQ(c->GetParent(), nullptr);
}

// Only the first level skips inactive children; below it inactive ones are found too.
TEST_F(TransformParentingTest, FindActiveOnlySkipsInactiveChildrenAtTheFirstLevel)
{
    Transform* r = Root("r");
    // hidden is created before shown under the same name, so a search that takes inactive children
    // meets it first, and an active-only search has to pass over it.
    Transform* hidden = MakeTransformObject("a", r, false);
    Transform* shown = MakeTransformObject("a", r);
    Transform* hiddenBelow = MakeTransformObject("b", shown, false);
    // This second "b" is a decoy: a lookup of "a/b" that went through hidden would return it
    // instead of hiddenBelow.
    MakeTransformObject("b", hidden);
    EXPECT_EQ(r->Find("a", true), shown);
    EXPECT_EQ(r->Find("a", false), hidden);
    EXPECT_EQ(r->Find("a/b", true), hiddenBelow);
    // Searched from shown, "b" is itself at the first level, so the same transform that "a/b"
    // found from r is now skipped.
    EXPECT_EQ(shown->Find("b", true), nullptr);
    EXPECT_EQ(shown->Find("b", false), hiddenBelow);
}

// Each step of "a/.." nests two calls; the 2000th nested call still answers, the 2001st gives up,
// and the count is back to zero afterwards.
TEST_F(TransformParentingTest, FindGivesUpBeyondTwoThousandNestedCalls)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    std::string steps;
    for (int i = 0; i < 999; ++i)
        steps += "a/../";
    // 999 repeats make 1998 calls and the last "a/.." two more, which is 2000. Each ".." returns
    // to r, so r is the answer.
    EXPECT_EQ(r->Find((steps + "a/..").c_str(), false), r);        // 2000 nested calls
    EXPECT_EQ(r->Find((steps + "a/../a").c_str(), false), nullptr);  // 2001
    // If the failed lookup left its count behind, even this single step would be over the limit.
    EXPECT_EQ(r->Find("a", false), a);
}
}
