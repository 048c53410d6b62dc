#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/AssetBundleManager.h"
#include "Runtime/Serialize/IDCollectorFunctor.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

// An object whose references are a list of (instance ID, meta flags).
class RemapTestNode : public EditorExtension
{
    ORVAN_DECLARE_OBJECT_CLASS(RemapTestNode)
public:
    RemapTestNode(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    void TransferRemap(ReferenceRemapTransfer& transfer) override
    {
        int32_t plain = 5;
        transfer.Transfer(plain, "m_Plain");
        for (auto& [id, flags] : references)
            transfer.TransferReference(id, flags);
    }
    std::vector<std::pair<int32_t, uint32_t>> references;
};
ORVAN_IMPLEMENT_EXTRA_CLASS(RemapTestNode, "RemapTestNode", 900301, EditorExtension::GetClassTypeStatic(), false)

namespace
{
class ReferenceRemapTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
    void TearDown() override
    {
        for (RemapTestNode* node : nodes)
            DeleteObject(node);
    }
    RemapTestNode* Make()
    {
        nodes.push_back(CreateObject<RemapTestNode>());
        return nodes.back();
    }
    std::vector<RemapTestNode*> nodes;
};

InstanceIDSet Collect(Object& object)
{
    InstanceIDSet ids{stl_allocator<int32_t>(kMemTempAlloc)};
    CollectReferencedIDs(object, ids);
    return ids;
}

TEST_F(ReferenceRemapTest, CollectsWhatStrongReferencesReach)
{
    // A game object with two components: the links carry 0x41 both ways; a component's weak
    // reference to a third object is not followed.
    RemapTestNode* owner = Make();
    RemapTestNode* first = Make();
    RemapTestNode* second = Make();
    RemapTestNode* material = Make();
    owner->references = {{first->GetInstanceID(), 0x41}, {second->GetInstanceID(), 0x41}};
    first->references = {{owner->GetInstanceID(), 0x41}, {material->GetInstanceID(), 0x1}};
    second->references = {{owner->GetInstanceID(), 0x41}, {0, 0x41}};

    const InstanceIDSet expected{{owner->GetInstanceID(), first->GetInstanceID(), second->GetInstanceID()}, stl_allocator<int32_t>(kMemTempAlloc)};
    EXPECT_EQ(Collect(*owner), expected);
    EXPECT_EQ(Collect(*first), expected);
}

TEST_F(ReferenceRemapTest, SelfReferenceAndLongChainsEnd)
{
    RemapTestNode* self = Make();
    self->references = {{self->GetInstanceID(), 0x40}};
    EXPECT_EQ(Collect(*self).size(), 1u);

    // A long chain is walked without deep recursion.
    RemapTestNode* head = Make();
    RemapTestNode* previous = head;
    for (int i = 0; i < 20000; ++i)
    {
        RemapTestNode* next = Make();
        previous->references = {{next->GetInstanceID(), 0x40}};
        previous = next;
    }
    EXPECT_EQ(Collect(*head).size(), 20001u);
}

class ReplaceWithFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override
    {
        seenFlags.push_back(metaFlags);
        return instanceID == from ? to : instanceID;
    }
    int32_t from = 0;
    int32_t to = 0;
    std::vector<uint32_t> seenFlags;
};

TEST_F(ReferenceRemapTest, WriteBackReplacesReferencesAndMetaFlagsNest)
{
    RemapTestNode* node = Make();
    RemapTestNode* replacement = Make();
    node->references = {{42, 0x1}, {7, 0}};
    ReplaceWithFunctor functor;
    functor.from = 42;
    functor.to = replacement->GetInstanceID();

    ReferenceRemapTransfer reading(0, &functor, false);
    reading.PushMetaFlags(0x40);
    node->TransferRemap(reading);
    reading.PopMetaFlags();
    EXPECT_EQ(node->references[0].first, 42);
    EXPECT_EQ(functor.seenFlags, (std::vector<uint32_t>{0x41, 0x40}));
    EXPECT_EQ(reading.GetMetaFlags(), 0u);

    ReferenceRemapTransfer writing(0, &functor, true);
    node->TransferRemap(writing);
    EXPECT_EQ(node->references[0].first, replacement->GetInstanceID());
    EXPECT_EQ(node->references[1].first, 7);

    // A typed reference to a live object of another class becomes none.
    int32_t typed = 42;
    writing.TransferReference(typed, 0, GetClassType(kClassRow_Transform));
    EXPECT_EQ(typed, 0);
}

TEST(AssetBundleManagerTest, ExistsAfterStartUpWithEmptyTables)
{
    EnsureObjectSystemStarted();
    AssetBundleManager* manager = GetAssetBundleManagerPtr();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsEmpty());
}
}
