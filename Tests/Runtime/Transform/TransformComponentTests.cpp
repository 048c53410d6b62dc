/*
 * Drives live Transform objects through waking, parenting, sibling moves, path lookup,
 * destruction, replacement and folding, then compares the object links with the arrays of the
 * block they share. Slot number and list order are separate things here: a slot says where a
 * transform is stored, while the next links give the depth-first order of the tree. Parenting may
 * replace a block with a larger one, so the tests fetch the hierarchy again after such calls.
 * Event tests register their systems first, clear the file-wide record lists, act, and then read
 * what the callbacks stored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyBuild.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformReplacement.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

using namespace orvan::test;

namespace
{
using TransformComponentTest = TransformObjectTest;

// One entry per callback, in call order. The accesses are copied out of the callback's array so a
// test can examine them after the call has returned.
std::vector<std::pair<std::string, std::vector<TransformAccess>>> s_ChangeEvents;
// The range [t, t + n) becomes one entry, so a batch of two transforms shows up as a single
// "moved" whose vector has size 2.
void RecordMoved(const TransformAccess* t, uint32_t n) { s_ChangeEvents.push_back({"moved", {t, t + n}}); }
void RecordParent(const TransformAccess* t, uint32_t n) { s_ChangeEvents.push_back({"parent", {t, t + n}}); }
void RecordChildren(const TransformAccess* t, uint32_t n) { s_ChangeEvents.push_back({"children", {t, t + n}}); }

// Three hierarchy-change systems that want every transform's events.
struct EventRecorder
{
    EventRecorder()
    {
        TransformHierarchyChangeDispatch& d = *GetTransformHierarchyChangeDispatch();
        moved = d.RegisterSystemForType("moved", Transform::GetClassTypeStatic(), kTransformHierarchyMoved, &RecordMoved);
        parent = d.RegisterSystemForType("parent", Transform::GetClassTypeStatic(), kTransformHierarchyParentChanged, &RecordParent);
        children = d.RegisterSystemForType("children", Transform::GetClassTypeStatic(), kTransformHierarchyChildrenChanged, &RecordChildren);
        // The list outlives any one recorder, so entries left by an earlier test are dropped here.
        s_ChangeEvents.clear();
    }
    // The callbacks would otherwise stay registered and keep filling s_ChangeEvents during later
    // tests.
    ~EventRecorder()
    {
        TransformHierarchyChangeDispatch& d = *GetTransformHierarchyChangeDispatch();
        d.UnregisterSystem(moved);
        d.UnregisterSystem(parent);
        d.UnregisterSystem(children);
    }
    // Reduces the record to callback names in order. Batch sizes are lost, so tests that care
    // about them read s_ChangeEvents directly.
    std::vector<std::string> Kinds() const
    {
        std::vector<std::string> kinds;
        for (auto& event : s_ChangeEvents)
            kinds.push_back(event.first);
        return kinds;
    }
    // Ids returned by registration, kept because unregistering needs them.
    int moved, parent, children;
};
}

TEST_F(TransformComponentTest, AWokenRootHasABlockOfItsOwn)
{
    Transform* t = Root("Root");
    TransformHierarchy* h = t->GetHierarchyUnsynced();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->transformCapacity, 1u);
    EXPECT_EQ(t->GetIndexUnsynced(), 0u);
    EXPECT_EQ(h->parentIndices[0], -1);
    // The count includes the transform itself, so a leaf has 1 and not 0.
    EXPECT_EQ(h->deepChildCount[0], 1u);
    EXPECT_EQ(h->nextIndices[0], -1);
    EXPECT_EQ(h->firstFreeIndex, -1);
    EXPECT_EQ(h->transforms[0], t);
    int hasChanged = GetHasChangedSystem();
    ASSERT_GE(hasChanged, 0);
    // The system id is a bit position in a 64-bit mask. Waking gives the new root both the
    // interest bit and the changed bit, so it starts out as changed.
    EXPECT_TRUE(h->systemInterested[0] & (1ull << hasChanged));
    EXPECT_TRUE(h->systemChanged[0] & (1ull << hasChanged));
}

TEST_F(TransformComponentTest, ParentingIntoAFullBlockGrowsToTwiceWhatIsNeeded)
{
    // A full block of five: r { a { a1 }, b { b1 } }, and a three-transform subtree s { s1, s2 }.
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    Transform* a1 = MakeTransformObject("a1", a);
    Transform* b = MakeTransformObject("b", r);
    Transform* b1 = MakeTransformObject("b1", b);
    // Capacity equal to the five transforms leaves the free list empty, which forces the next
    // parenting to grow the block.
    SetHierarchyCapacity(*r, 5);
    Transform* s = MakeTransformObject("s");
    Transform* s1 = MakeTransformObject("s1", s);
    Transform* s2 = MakeTransformObject("s2", s);
    ASSERT_EQ(r->GetHierarchyUnsynced()->transformCapacity, 5u);
    ASSERT_EQ(r->GetHierarchyUnsynced()->firstFreeIndex, -1);

    ASSERT_TRUE(s->SetParent(a, false));
    TransformHierarchy& h = *r->GetHierarchyUnsynced();
    // Five present plus three arriving is 8, and twice that is 16.
    EXPECT_EQ(h.transformCapacity, 16u);
    // The expected depth-first order. Growth gives these five the slots 0 to 4, and the arriving
    // subtree then takes 5, 6 and 7.
    const Transform* renumbered[] = {r, a, a1, b, b1};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(renumbered[i]->GetIndexUnsynced(), i);
    EXPECT_EQ(s->GetIndexUnsynced(), 5u);
    EXPECT_EQ(s1->GetIndexUnsynced(), 6u);
    EXPECT_EQ(s2->GetIndexUnsynced(), 7u);
    // The newcomers are linked behind a1, the last descendant of a, so slots 5 to 7 come before b
    // in slot 3. Walking slots by number would not give the tree order.
    EXPECT_EQ(SlotOwnersInOrder(h), (std::vector<Transform*>{r, a, a1, s, s1, s2, b, b1}));
    EXPECT_EQ(h.deepChildCount[0], 8u);
    // a, a1, s, s1 and s2. The arriving count has to be added to a as well as to the root.
    EXPECT_EQ(h.deepChildCount[a->GetIndexUnsynced()], 5u);
    EXPECT_EQ(h.parentIndices[5], 1);
    for (Transform* t : {s, s1, s2})
        EXPECT_EQ(t->GetHierarchyUnsynced(), &h);
}

TEST_F(TransformComponentTest, RepeatedParentingIntoOneBlockAllocatesLogarithmicallyOften)
{
    // The receiving root lives under a label of its own, so its block and child list are counted alone.
    GameObject* gameObject = CreateObject<GameObject>();
    gameObject->Reset();
    const TypeDescriptor* type = Transform::GetClassTypeStatic();
    Transform* r = static_cast<Transform*>(CreateObjectOfType(type, type, 0, kMemTransform, kCreateObjectDefault));
    r->Reset();
    gameObject->InsertTransformFirst(*r);
    // This root is built by hand and not through Root, so it also has to be entered in the
    // fixture's list by hand.
    roots.push_back(r);
    std::vector<Transform*> newcomers;
    for (int i = 0; i < 100; ++i)
        newcomers.push_back(MakeTransformObject("n"));

    // Counting starts once the root and all newcomers exist, so their creation is left out.
    AllocationCounter counter;
    int blocks = 0;
    for (Transform* t : newcomers)
    {
        // Growth puts the transforms into a new block, so a changed pointer after SetParent counts
        // as one growth.
        TransformHierarchy* before = r->GetHierarchyUnsynced();
        ASSERT_TRUE(t->SetParent(r, false));
        blocks += r->GetHierarchyUnsynced() != before ? 1 : 0;
    }
    // Capacity 1 grows at 2, 5, 11, 23, 47 and 95 transforms: 4, 10, 22, 46, 94, 190.
    EXPECT_EQ(blocks, 6);
    // The last growth happens at 95 transforms, when 94 slots are too few: 2 x 95 = 190, which
    // also holds the final 101.
    EXPECT_EQ(r->GetHierarchyUnsynced()->transformCapacity, 190u);
    // The bound is 16 for 100 parentings. Six belong to the block growths, and the remainder
    // leaves room for the growing child list.
    EXPECT_LE(counter.Allocations(kMemTransform) + counter.Reallocations(), 2 * 7 + 2);
}

TEST_F(TransformComponentTest, ReparentingKeepsBlocksConsistentAndSendsTheRightEvents)
{
    EventRecorder events;   // registered first: transforms take their interest when they get a slot
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    Transform* b = MakeTransformObject("b", r);
    Transform* c = MakeTransformObject("c", a);
    Transform* other = Root("other");
    s_ChangeEvents.clear();

    ASSERT_TRUE(c->SetParent(b, false));   // same block
    // One parent change for c, then one children change each for a, which loses it, and b, which
    // gains it. No "moved", because c stays in its block.
    EXPECT_EQ(events.Kinds(), (std::vector<std::string>{"parent", "children", "children"}));
    EXPECT_EQ(SlotOwnersInOrder(*r->GetHierarchyUnsynced()), (std::vector<Transform*>{r, a, b, c}));
    EXPECT_EQ(r->GetHierarchyUnsynced()->parentIndices[c->GetIndexUnsynced()], static_cast<int32_t>(b->GetIndexUnsynced()));

    s_ChangeEvents.clear();
    ASSERT_TRUE(b->SetParent(other, false));   // across blocks: moved and parent changed
    // other's block grows first (moved), then b and c arrive.
    EXPECT_EQ(events.Kinds(), (std::vector<std::string>{"moved", "moved", "parent", "children", "children"}));
    // The first batch holds other alone, renumbered by growth. The second holds b and c, which
    // travel as one subtree.
    EXPECT_EQ(s_ChangeEvents[0].second.size(), 1u);
    EXPECT_EQ(s_ChangeEvents[1].second.size(), 2u);
    EXPECT_EQ(SlotOwnersInOrder(*r->GetHierarchyUnsynced()), (std::vector<Transform*>{r, a}));
    EXPECT_EQ(SlotOwnersInOrder(*other->GetHierarchyUnsynced()), (std::vector<Transform*>{other, b, c}));
    // r and a remain, because c had already left a for b and went along with it.
    EXPECT_EQ(r->GetHierarchyUnsynced()->deepChildCount[0], 2u);

    ASSERT_TRUE(b->SetParent(nullptr, false));   // becomes a root with a block of exactly its size
    EXPECT_EQ(b->GetHierarchyUnsynced()->transformCapacity, 2u);
    EXPECT_EQ(b->GetIndexUnsynced(), 0u);
    EXPECT_EQ(c->GetIndexUnsynced(), 1u);
    EXPECT_EQ(other->GetHierarchyUnsynced()->deepChildCount[0], 1u);
    // b no longer hangs under another root, so the fixture needs its own entry to free it.
    roots.push_back(b);

    // The released slots are reused by the next newcomer.
    uint32_t capacity = other->GetHierarchyUnsynced()->transformCapacity;
    // The earlier growth gave other 2 x (1 + 2) = 6 slots. With b and c gone five are free, and a,
    // now without children, needs one.
    ASSERT_TRUE(a->SetParent(other, false));
    EXPECT_EQ(other->GetHierarchyUnsynced()->transformCapacity, capacity);
}

TEST_F(TransformComponentTest, SetParentRefusals)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    Transform* g = MakeTransformObject("g", a);
    // Cleared after the setup, so an empty journal below speaks for the SetParent call alone.
    TestJournal().clear();
    EXPECT_TRUE(a->SetParent(r));   // already the parent: nothing happens
    EXPECT_TRUE(TestJournal().empty());
    EXPECT_FALSE(r->SetParent(g));  // under its own grandchild: silently refused
    EXPECT_EQ(r->GetParent(), nullptr);
    // A refused call must leave the block as it was, not merely the parent pointer.
    EXPECT_EQ(SlotOwnersInOrder(*r->GetHierarchyUnsynced()), (std::vector<Transform*>{r, a, g}));

    LogCapture log;
    Transform* other = Root("other");
    // From here other is refused in both roles, as a new parent and as the transform being moved,
    // and each role has its own message.
    other->GetGameObject().MarkDestroying();
    EXPECT_FALSE(g->SetParent(other));
    EXPECT_FALSE(other->SetParent(r));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
        "Cannot set the parent of the GameObject 'g' while its new parent 'other' is being destroyed",
        "Cannot set the parent of the GameObject 'other' while it is being destroyed.",
    }));
    EXPECT_EQ(g->GetParent(), a);
}

TEST_F(TransformComponentTest, KeepingTheWorldPoseUnderARotatedScaledParent)
{
    Transform* p = Root("p");
    p->SetLocalPosition(Vector3f(1, 0, 0));
    // A rotation of 90 degrees about y, which takes +x to -z and +z to +x.
    p->SetLocalRotation(Quaternionf(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)));
    p->SetLocalScale(Vector3f(2, 2, 2));
    Transform* c = MakeTransformObject("c");   // ends under p, freed with it
    c->SetLocalPosition(Vector3f(3, 4, 5));
    c->SetLocalRotation(Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));
    // Keeping the world pose means solving for local values. The offset from p is (2, 4, 5);
    // turning it back by p's rotation gives (-5, 4, 2), and dividing by the scale 2 gives the
    // local position (-2.5, 2, 1).
    ASSERT_TRUE(c->SetParent(p, true));
    Vector3f world = c->GetPosition();
    EXPECT_NEAR(world.x, 3, 1e-5f);
    EXPECT_NEAR(world.y, 4, 1e-5f);
    EXPECT_NEAR(world.z, 5, 1e-5f);
    Quaternionf rotation = c->GetRotation();
    EXPECT_NEAR(rotation.z, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(rotation.w, std::sqrt(0.5f), 1e-5f);
    // The parent's scale of 2 is compensated, so the local scale becomes 1 / 2.
    EXPECT_NEAR(c->GetLocalScale().x, 0.5f, 1e-5f);
    // Without keeping it, the local values stay and the child is at (1, 0, -2) for local (1, 0, 0).
    Transform* d = MakeTransformObject("d");
    d->SetLocalPosition(Vector3f(1, 0, 0));
    ASSERT_TRUE(d->SetParent(p, false));
    // Scale turns local x = 1 into 2, the rotation sends it to z = -2, and p's own offset adds x =
    // 1.
    EXPECT_NEAR(d->GetPosition().z, -2, 1e-5f);
}

TEST_F(TransformComponentTest, SiblingOrderFollowsTheBlock)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    Transform* a1 = MakeTransformObject("a1", a);
    Transform* b = MakeTransformObject("b", r);
    Transform* c = MakeTransformObject("c", r);
    TestJournal().clear();
    a->SetSiblingIndex(0);   // already first
    EXPECT_EQ(r->GetChildren()[0], a);
    c->SetSiblingIndex(0);
    // Moving c to the front puts it directly behind the parent. The list must stay depth first, so
    // a1 still follows a.
    EXPECT_EQ(SlotOwnersInOrder(*r->GetHierarchyUnsynced()), (std::vector<Transform*>{r, c, a, a1, b}));
    a->SetSiblingIndex(-1);  // past the end: last
    // A sibling move carries the whole subtree: a goes behind b and a1 goes with it.
    EXPECT_EQ(SlotOwnersInOrder(*r->GetHierarchyUnsynced()), (std::vector<Transform*>{r, c, b, a, a1}));
    EXPECT_EQ(a->GetSiblingIndex(), 2);
    EXPECT_EQ(r->GetSiblingIndex(), 0);
}

TEST_F(TransformComponentTest, FindFollowsPathsOfChildNames)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    // Two children share a name on purpose. A plain "a" has to give the first one, while "a/b" can
    // only succeed through the second.
    Transform* aSecond = MakeTransformObject("a", r);
    Transform* b = MakeTransformObject("b", aSecond);
    struct Case
    {
        const char* path;
        Transform* found;
    };
    // A name has to match completely, so "ab" does not find "a". Each ".." steps up to the parent,
    // and going above the root gives null even if more path follows.
    const Case cases[] = {
        {"", r}, {"a", a}, {"a/b", b}, {"a/b/..", aSecond}, {"..", nullptr}, {"../x", nullptr},
        {"ab", nullptr}, {"a/b/../..", r},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r->Find(c.path), c.found) << c.path;
    // With a null root the path starts at the topmost transform. With an ancestor given, that
    // ancestor's own name is left out.
    EXPECT_EQ(Transform::GetPath(*b, nullptr), "r/a/b");
    EXPECT_EQ(Transform::GetPath(*b, aSecond), "b");
    EXPECT_EQ(Transform::GetPath(*b, b), "");
}

TEST_F(TransformComponentTest, FindGameObjectByPathMatchesNamePrefixes)
{
    Transform* main = Root("Main");
    Transform* camera = MakeTransformObject("Camera", main);
    Transform* holder = Root("Holder");
    Transform* nested = MakeTransformObject("Nested", holder);
    EXPECT_EQ(FindGameObjectByPath("/Main"), main);
    // The root's name is taken off the front of the path and the remainder, "Camera", is looked up
    // below that root.
    EXPECT_EQ(FindGameObjectByPath("MainCamera"), camera);   // "Main" is a prefix of the path
    EXPECT_EQ(FindGameObjectByPath("/Nested"), nullptr);      // not a root
    // Without the leading slash a transform that is not a root can match too.
    EXPECT_EQ(FindGameObjectByPath("Nested"), nested);
    EXPECT_EQ(FindGameObjectByPath("/"), nullptr);
}

TEST_F(TransformComponentTest, RemovingASubtreeForDestroyFreesItsSlots)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    MakeTransformObject("a1", a);
    Transform* b = MakeTransformObject("b", r);
    TestJournal().clear();
    DestroyTransformTree(a);
    TransformHierarchy& h = *r->GetHierarchyUnsynced();
    EXPECT_EQ(SlotOwnersInOrder(h), (std::vector<Transform*>{r, b}));
    EXPECT_EQ(h.deepChildCount[0], 2u);
    EXPECT_EQ(r->GetChildrenCount(), 1);
    // Read before c is made. The check below goes through r again, because a growth would have
    // replaced the block that h refers to.
    uint32_t capacity = h.transformCapacity;
    Transform* c = MakeTransformObject("c", r);
    EXPECT_EQ(r->GetHierarchyUnsynced()->transformCapacity, capacity);
    // c is linked behind b as the last child, whichever freed slot it was given.
    EXPECT_EQ(SlotOwnersInOrder(*r->GetHierarchyUnsynced()), (std::vector<Transform*>{r, b, c}));
}

TEST_F(TransformComponentTest, InterestFollowsTheGameObjectsComponents)
{
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    // Registered for a component type, so a transform takes part just while its GameObject carries
    // such a component.
    int system = dispatch.RegisterSystemForType("test components", TestComponent::GetClassTypeStatic(), 1u << kTransformChangeTranslation);
    Transform* r = Root("r");
    EXPECT_FALSE(dispatch.IsSystemInterested(*r->GetHierarchyUnsynced(), 0, system));
    TestComponent* component = AddTestComponent(r->GetGameObject(), "T");
    MessageData added;   // what adding a component sends afterwards
    added.type = Orvan::Component::GetClassTypeStatic();
    // Cast to the base class first, so the stored address is that of the Component part, matching
    // the type named in the message.
    added.data = reinterpret_cast<intptr_t>(static_cast<Orvan::Component*>(component));
    SendMessageToComponents(r->GetGameObject(), kOnDidAddComponent, added);
    EXPECT_TRUE(dispatch.IsSystemInterested(*r->GetHierarchyUnsynced(), 0, system));
    r->SetLocalPosition(Vector3f(1, 0, 0));
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    // The position change set the system's bit on r, the one transform that is interested.
    EXPECT_EQ(dispatch.GetChangedTransforms(system, changed), 1u);
    // The index is looked up while the component is still attached. Removal detaches it without
    // deleting it, so the test deletes it next.
    r->GetGameObject().RemoveComponentAt(r->GetGameObject().FindComponentIndex(component));
    DeleteObject(component);
    EXPECT_FALSE(dispatch.IsSystemInterested(*r->GetHierarchyUnsynced(), 0, system));
    dispatch.UnregisterSystem(system);
}

TEST_F(TransformComponentTest, DetachedTransformKeepsItsSerializedValues)
{
    Transform* t = CreateObject<Transform>();
    t->Reset();
    t->SetLocalPosition(Vector3f(1, 2, 3));
    // Rotations are normalized when set, so w = 2 is read back as 1.
    t->SetLocalRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(t->GetSerializedLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(t->GetSerializedLocalRotation(), Quaternionf(0, 0, 0, 1));
    // With no parent to apply, the world position equals the stored local one.
    EXPECT_EQ(t->GetPosition(), Vector3f(1, 2, 3));
    DeleteObject(t);
}

namespace
{
std::vector<TransformAccess> s_Replaced;
// Batches are appended to one flat list, so the test below can check the total number of
// replacements.
void RecordReplaced(const TransformAccess* t, uint32_t n) { s_Replaced.insert(s_Replaced.end(), t, t + n); }
}

TEST_F(TransformComponentTest, ReplacedTransformHandsOverItsPlace)
{
    TransformHierarchyChangeDispatch& d = *GetTransformHierarchyChangeDispatch();
    int replaced = d.RegisterSystemForType("replaced", Transform::GetClassTypeStatic(), kTransformHierarchyReplaced, &RecordReplaced);
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    Transform* b = MakeTransformObject("b", r);
    Transform* a1 = MakeTransformObject("a1", a);
    a->SetLocalPosition(Vector3f(5, 0, 0));
    s_Replaced.clear();
    Transform* newcomer = CreateObject<Transform>();
    // The GameObject is that of a, reached through its child. From here on the test uses newcomer
    // in place of a.
    ASSERT_TRUE(ReplaceTransform(a1->GetParent()->GetGameObject(), *newcomer));
    EXPECT_EQ(r->GetChildren()[0], newcomer);
    EXPECT_EQ(r->GetChildren()[1], b);
    EXPECT_EQ(newcomer->GetParent(), r);
    EXPECT_EQ(a1->GetParent(), newcomer);
    EXPECT_EQ(newcomer->GetChildren()[0], a1);
    EXPECT_EQ(newcomer->GetGameObject().GetTransformPtr(), newcomer);
    EXPECT_EQ(newcomer->GetLocalPosition(), Vector3f(5, 0, 0));
    TransformHierarchy& h = *r->GetHierarchyUnsynced();
    // newcomer stands where a stood, with a1 still behind it and b after that, so the block's
    // order is unchanged.
    EXPECT_EQ(SlotOwnersInOrder(h), (std::vector<Transform*>{r, newcomer, a1, b}));
    EXPECT_EQ(s_Replaced, (std::vector<TransformAccess>{newcomer->GetTransformAccessUnsynced()}));
    d.UnregisterSystem(replaced);
}

TEST_F(TransformComponentTest, FoldMovesLinksAndOptionallyThePose)
{
    Transform* r = Root("r");
    Transform* child = MakeTransformObject("child", r);
    // keeper has no GameObject and is never woken, so its pose is read through the serialized
    // getters.
    Transform* keeper = CreateObject<Transform>();
    keeper->Reset();
    FoldTransformComponent(*r, *r, false);   // folding into itself changes nothing
    r->SetLocalPosition(Vector3f(1, 2, 3));
    // The first argument receives the links of the second, and the flag decides whether the local
    // pose is taken along.
    FoldTransformComponent(*keeper, *r, true);
    EXPECT_EQ(keeper->GetSerializedLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(child->GetParent(), keeper);
    EXPECT_EQ(r->GetChildrenCount(), 0);
    // Give the tree back to r so the fixture frees it as before.
    FoldTransformComponent(*r, *keeper, false);
    EXPECT_EQ(child->GetParent(), r);
    // Deleted after the links have gone back to r; earlier, child would be left with a parent that
    // no longer exists.
    DeleteObject(keeper);
    r->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}
