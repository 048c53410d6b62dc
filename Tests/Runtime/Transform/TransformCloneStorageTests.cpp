// The storage steps a hierarchy clone is made of, run on real blocks the way cloning runs them:
// room in the destination, the slot copy, the clone links, and (under a parent) the chain link and
// the deep child counts.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyBuild.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformSpatial.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

using namespace orvan::test;

namespace
{
// A GameObject with a Transform that was never woken (no block), as cloning creates them.
Transform* MakeUnwokenTransform()
{
    GameObject* gameObject = CreateObject<GameObject>();
    gameObject->Reset();
    gameObject->SetName("clone");
    Transform* transform = CreateObject<Transform>();
    transform->Reset();
    gameObject->AppendComponentNoAwake(*transform);
    return transform;
}

// The transform-storage part of cloning the subtree of sourceRoot, under parent when given.
// Returns the clone of sourceRoot.
Transform* CloneTransformStorage(Transform& sourceRoot, Transform* parent)
{
    const uint32_t n = sourceRoot.GetHierarchyUnsynced()->deepChildCount[sourceRoot.GetIndexUnsynced()];
    const uint64_t filtered = GetTransformChangeDispatch()->GetTypeFilteredSystems();
    const uint32_t filteredHierarchy = GetTransformHierarchyChangeDispatch()->GetTypeFilteredSystems();
    TransformHierarchy* target = nullptr;
    SlotRange range;
    if (parent != nullptr)
    {
        // Growth may renumber the source too when it lives in the parent's block: read its node after.
        EnsureHierarchyCapacity(*parent, n);
        target = parent->GetHierarchyUnsynced();
        range = CopySubtreeIntoFreeSlots(*sourceRoot.GetHierarchyUnsynced(), static_cast<int32_t>(sourceRoot.GetIndexUnsynced()),
            *target, filtered, 0, filteredHierarchy, true);
    }
    else
    {
        target = CreateTransformHierarchy(n, kMemTransform);
        CopySubtreeToNewHierarchy(*sourceRoot.GetHierarchyUnsynced(), static_cast<int32_t>(sourceRoot.GetIndexUnsynced()),
            *target, filtered, 0, filteredHierarchy, true);
        range = SlotRange{0, static_cast<int32_t>(n) - 1};
    }
    EXPECT_NE(range.first, -1);

    const TransformHierarchy& source = *sourceRoot.GetHierarchyUnsynced();
    std::vector<Transform*> sources(target->transformCapacity, nullptr);
    std::vector<int32_t> sourceToClone(source.transformCapacity, -1);
    for (int32_t i = range.first; i != -1; i = target->nextIndices[i])
    {
        Transform* original = target->transforms[i];
        sources[i] = original;
        sourceToClone[original->GetIndexUnsynced()] = i;
        target->transforms[i] = MakeUnwokenTransform();
    }
    for (int32_t i = range.first; i != -1; i = target->nextIndices[i])
        target->parentIndices[i] = i == range.first ? (parent ? static_cast<int32_t>(parent->GetIndexUnsynced()) : -1)
                                                    : sourceToClone[source.parentIndices[sources[i]->GetIndexUnsynced()]];
    RebuildClonedLinks(*target, sources.data(), sourceToClone.data(), range.first);

    Transform* cloneRoot = target->transforms[range.first];
    if (parent != nullptr)
    {
        // The insertion point is taken before the clone joins the parent's children.
        const int32_t after = GetLastDescendantIndex(*parent);
        TransformInternal::Children(*parent).push_back(cloneRoot);
        LinkChainAfter(*target, after, range.first, range.last);
        AddToDeepChildCount(*target, static_cast<int32_t>(parent->GetIndexUnsynced()), static_cast<int32_t>(n));
    }
    return cloneRoot;
}

// Every used slot agrees with its transform, the list is the depth-first order of m_Children from
// the root, and every deep child count is the subtree's size.
void ExpectBlockMatchesTransforms(const TransformHierarchy& h)
{
    Transform* root = h.transforms[0];
    ASSERT_NE(root, nullptr);
    std::vector<Transform*> depthFirst;
    std::function<uint32_t(Transform*)> visit = [&](Transform* t) -> uint32_t {
        depthFirst.push_back(t);
        uint32_t size = 1;
        for (Transform* child : t->GetChildren())
        {
            EXPECT_EQ(child->GetParent(), t);
            size += visit(child);
        }
        EXPECT_EQ(h.deepChildCount[t->GetIndexUnsynced()], size) << t->GetGameObject().GetName();
        return size;
    };
    visit(root);
    EXPECT_EQ(SlotOwnersInOrder(h), depthFirst);
    int32_t previous = -1;
    for (int32_t i = 0; i != -1; previous = i, i = h.nextIndices[i])
    {
        Transform* t = h.transforms[i];
        EXPECT_EQ(h.prevIndices[i], previous);
        EXPECT_EQ(t->GetHierarchyUnsynced(), &h);
        EXPECT_EQ(t->GetIndexUnsynced(), static_cast<uint32_t>(i));
        EXPECT_EQ(h.parentIndices[i], t->GetParent() ? static_cast<int32_t>(t->GetParent()->GetIndexUnsynced()) : -1);
    }
    uint32_t freeCount = 0;
    for (int32_t i = h.firstFreeIndex; i != -1; i = h.nextIndices[i])
        ++freeCount;
    EXPECT_EQ(freeCount + h.deepChildCount[0], h.transformCapacity);
}

// Names of the subtree in depth-first order.
std::vector<std::string> Names(Transform* t)
{
    std::vector<std::string> names{t->GetGameObject().GetName()};
    for (Transform* child : t->GetChildren())
        for (std::string& name : Names(child))
            names.push_back(name);
    return names;
}

void NameClones(Transform* clone, Transform* source)
{
    clone->GetGameObject().SetName(source->GetGameObject().GetName());
    for (int k = 0; k < source->GetChildrenCount(); ++k)
        NameClones(clone->GetChild(k), source->GetChild(k));
}

class TransformCloneStorageTest : public TransformObjectTest
{
protected:
    // s { s1 { s11 }, s2 } with distinct local positions.
    Transform* SourceTree(Transform* parent = nullptr)
    {
        Transform* s = parent ? MakeTransformObject("s", parent) : Root("s");
        Transform* s1 = MakeTransformObject("s1", s);
        MakeTransformObject("s11", s1)->SetLocalPosition(Vector3f(3, 0, 0));
        MakeTransformObject("s2", s)->SetLocalPosition(Vector3f(4, 0, 0));
        s->SetLocalPosition(Vector3f(1, 0, 0));
        s1->SetLocalPosition(Vector3f(2, 0, 0));
        return s;
    }
};
}

TEST_F(TransformCloneStorageTest, WithoutAParentTheCloneGetsABlockOfExactlyItsSize)
{
    Transform* s = SourceTree();
    Transform* clone = CloneTransformStorage(*s, nullptr);
    roots.push_back(clone);
    NameClones(clone, s);

    TransformHierarchy& h = *clone->GetHierarchyUnsynced();
    EXPECT_NE(&h, s->GetHierarchyUnsynced());
    EXPECT_EQ(h.transformCapacity, 4u);
    EXPECT_EQ(h.firstFreeIndex, -1);
    EXPECT_EQ(clone->GetParent(), nullptr);
    EXPECT_EQ(Names(clone), (std::vector<std::string>{"s", "s1", "s11", "s2"}));
    ExpectBlockMatchesTransforms(h);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(h.localTransforms[i].position.x, static_cast<float>(i + 1));
    // The sources are untouched.
    ExpectBlockMatchesTransforms(*s->GetHierarchyUnsynced());
    EXPECT_EQ(Names(s), (std::vector<std::string>{"s", "s1", "s11", "s2"}));
}

TEST_F(TransformCloneStorageTest, UnderAParentTheCloneTakesFreedSlotsAndFollowsTheLastDescendant)
{
    // p { a { a1, a2 }, b } with spare room; a's subtree is released so its three slots are free.
    Transform* p = Root("p");
    Transform* a = MakeTransformObject("a", p);
    MakeTransformObject("a1", a);
    MakeTransformObject("a2", a);
    Transform* b = MakeTransformObject("b", p);
    SetHierarchyCapacity(*p, 8);
    const std::vector<uint32_t> freedSlots{a->GetIndexUnsynced(), a->GetChild(0)->GetIndexUnsynced(), a->GetChild(1)->GetIndexUnsynced()};
    DestroyTransformTree(a);
    Transform* s = SourceTree();

    TransformHierarchy* block = p->GetHierarchyUnsynced();
    Transform* clone = CloneTransformStorage(*s, b);
    NameClones(clone, s);
    EXPECT_EQ(p->GetHierarchyUnsynced(), block);   // it fitted: no growth
    EXPECT_EQ(block->transformCapacity, 8u);
    EXPECT_EQ(clone->GetParent(), b);
    // The first three clones reuse the freed slots, in free-list order.
    std::vector<uint32_t> cloneSlots;
    for (Transform* t : SlotOwnersInOrder(*block))
        if (t != p && t != b)
            cloneSlots.push_back(t->GetIndexUnsynced());
    ASSERT_EQ(cloneSlots.size(), 4u);
    EXPECT_EQ((std::vector<uint32_t>{cloneSlots[0], cloneSlots[1], cloneSlots[2]}), freedSlots);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"p", "b", "s", "s1", "s11", "s2"}));
    EXPECT_EQ(block->deepChildCount[0], 6u);
    EXPECT_EQ(block->deepChildCount[b->GetIndexUnsynced()], 5u);
    ExpectBlockMatchesTransforms(*block);
}

TEST_F(TransformCloneStorageTest, CloningIntoAFullBlockGrowsItAndRenumbersTheSourceInIt)
{
    // The source subtree lives in the destination block itself, which is full.
    Transform* p = Root("p");
    Transform* s = SourceTree(p);
    Transform* after = MakeTransformObject("after", p);
    SetHierarchyCapacity(*p, 6);
    ASSERT_EQ(p->GetHierarchyUnsynced()->firstFreeIndex, -1);

    Transform* clone = CloneTransformStorage(*s, p);
    NameClones(clone, s);
    TransformHierarchy& h = *p->GetHierarchyUnsynced();
    EXPECT_EQ(h.transformCapacity, 20u);   // 2 x (6 + 4)
    EXPECT_EQ(after->GetIndexUnsynced(), 5u);   // renumbered depth first by the growth
    EXPECT_EQ(clone->GetIndexUnsynced(), 6u);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"p", "s", "s1", "s11", "s2", "after", "s", "s1", "s11", "s2"}));
    ExpectBlockMatchesTransforms(h);
    EXPECT_EQ(GetPosition(h, clone->GetChild(0)->GetChild(0)->GetIndexUnsynced()), Vector3f(6, 0, 0));
}

TEST_F(TransformCloneStorageTest, ClonesKeepOnlyTypeDerivedInterest)
{
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    int typed = dispatch.RegisterSystemForType("typed", Transform::GetClassTypeStatic(), 1u << kTransformChangeTranslation);
    int untyped = dispatch.RegisterSystem("untyped", 1u << kTransformChangeTranslation);
    Transform* s = SourceTree();
    TransformHierarchy& source = *s->GetHierarchyUnsynced();
    dispatch.SetSystemInterested(source, s->GetIndexUnsynced(), untyped, true);
    s->SetLocalPosition(Vector3f(9, 0, 0));
    ASSERT_TRUE(source.systemChanged[s->GetIndexUnsynced()] & (1ull << untyped));
    Transform* clone = CloneTransformStorage(*s, nullptr);
    roots.push_back(clone);
    const TransformHierarchy& h = *clone->GetHierarchyUnsynced();
    EXPECT_TRUE(h.systemInterested[0] & (1ull << typed));
    EXPECT_FALSE(h.systemInterested[0] & (1ull << untyped));
    EXPECT_TRUE(h.systemChanged[0] & (1ull << typed));
    EXPECT_FALSE(h.systemChanged[0] & (1ull << untyped));
    EXPECT_EQ(h.combinedSystemInterest & (1ull << untyped), 0u);
    dispatch.UnregisterSystem(typed);
    dispatch.UnregisterSystem(untyped);
}
