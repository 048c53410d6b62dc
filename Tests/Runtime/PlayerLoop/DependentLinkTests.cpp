/*
 * Checks lists whose entries point at single nodes or at other lists, where both ends of a link
 * know their position in the other. Removal fills the gap with the last entry, so the counterpart
 * of the moved entry has to be corrected as well; a helper checks this for whole lists after each
 * change. The second half sends messages through a list to the components that own its nodes,
 * while handlers change the list during the walk.
 */
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/DependentLink.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Every entry's counterpart points back at it.
void ExpectInvariant(const DependentLinkList& list)
{
    // An index of -1 marks an entry for a single node. Any other value says that the target is a
    // list and gives the position of the matching entry there, which is why the index decides the
    // cast.
    for (size_t i = 0; i < list.GetCount(); ++i)
    {
        const DependentLinkList::Entry& entry = list.GetEntry(i);
        if (entry.index == -1)
        {
            const DependentLink* link = static_cast<const DependentLink*>(entry.target);
            EXPECT_EQ(link->GetList(), &list);
            EXPECT_EQ(link->GetIndex(), static_cast<int32_t>(i));
        }
        else
        {
            const DependentLinkList* other = static_cast<const DependentLinkList*>(entry.target);
            // Checked with ASSERT, since the next step reads the other list at this index.
            ASSERT_LT(static_cast<size_t>(entry.index), other->GetCount());
            const DependentLinkList::Entry& back = other->GetEntry(static_cast<size_t>(entry.index));
            EXPECT_EQ(back.target, &list);
            EXPECT_EQ(back.index, static_cast<int32_t>(i));
        }
    }
}

TEST(DependentLinkTest, SwapRemovalKeepsBothSidesConsistent)
{
    DependentLinkList a(nullptr), b(nullptr), c(nullptr);
    DependentLink n1(nullptr), n2(nullptr), n3(nullptr);
    n1.Attach(a);
    a.Connect(b);
    n2.Attach(a);
    a.Connect(c);
    b.Connect(a);
    n3.Attach(a);
    // Connect adds an entry to both lists, so b.Connect(a) counts here too. The order in a is now
    // n1, b, n2, c, b, n3.
    ASSERT_EQ(a.GetCount(), 6u);
    for (const DependentLinkList* list : {&a, &b, &c})
        ExpectInvariant(*list);

    // Removing from the middle moves the last entry (a node) into the gap.
    n1.Detach();
    EXPECT_EQ(n1.GetList(), nullptr);
    EXPECT_EQ(n1.GetIndex(), -1);
    // n3 was last at index 5 and now fills slot 0, so the index stored in the node had to change
    // with it.
    EXPECT_EQ(n3.GetIndex(), 0);
    for (const DependentLinkList* list : {&a, &b, &c})
        ExpectInvariant(*list);

    // Moving a linked node to another list shrinks the old one.
    n2.Attach(b);
    // Five entries were left after n1 went. n2 leaves slot 2, and the second link to b moves there
    // from index 4, so its counterpart in b must now say 2.
    EXPECT_EQ(a.GetCount(), 4u);
    EXPECT_EQ(n2.GetList(), &b);
    for (const DependentLinkList* list : {&a, &b, &c})
        ExpectInvariant(*list);

    // Clearing a list leaves its nodes unlinked and removes its entries from the other lists.
    a.DetachAll();
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(n3.GetList(), nullptr);
    EXPECT_EQ(n3.GetIndex(), -1);
    // Only n2 remains in b, as both links to a are gone.
    EXPECT_EQ(b.GetCount(), 1u);
    EXPECT_EQ(c.GetCount(), 0u);
    ExpectInvariant(b);
}

TEST(DependentLinkTest, ListsConnectedTwiceDetachCleanly)
{
    DependentLinkList a(nullptr), b(nullptr);
    a.Connect(b);
    b.Connect(a);
    a.Connect(b);
    ExpectInvariant(a);
    ExpectInvariant(b);
    // Each list holds three entries for the other. Removing one may move another entry of the same
    // pair, so the stored indices shift while the list is being cleared.
    b.DetachAll();
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(b.GetCount(), 0u);
}

class DependentLinkNotifyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        TestJournal().clear();
    }
    void TearDown() override
    {
        // Links go before the components they were created with, so that no link is left with a
        // deleted owner.
        links.clear();
        for (TestComponent* component : components)
            DeleteObject(component);
    }

    // A node owned by a new test component labelled with its position.
    void AddLinkedComponents(DependentLinkList& list, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            TestComponent* component = CreateObject<TestComponent>();
            // The label equals the index in the list, so the journal shows the order of delivery
            // directly.
            component->label = std::to_string(i);
            components.push_back(component);
            links.push_back(std::make_unique<DependentLink>(component));
            links.back()->Attach(list);
        }
    }

    std::vector<TestComponent*> components;
    std::vector<std::unique_ptr<DependentLink>> links;
};

TEST_F(DependentLinkNotifyTest, DeliversToEveryOwnerLastFirst)
{
    DependentLinkList list(nullptr);
    AddLinkedComponents(list, 3);
    MessageData data;
    list.Notify(kOnLayersChanged, data);
    // Going from the end to the start is what lets a handler remove its own entry, as the test on
    // self-detaching shows.
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnLayersChanged 2", "OnLayersChanged 1", "OnLayersChanged 0"}));
}

TEST_F(DependentLinkNotifyTest, HandlerThatClearsTheListEndsTheWalk)
{
    DependentLinkList list(nullptr);
    AddLinkedComponents(list, 4);
    // Static, because the handler captures nothing and still has to reach the list.
    static DependentLinkList* notified;
    notified = &list;
    // Component 2 is the second one reached. After it the list is empty, so the walk must notice
    // this and not go on to entries 1 and 0.
    components[2]->onMessage = [](TestComponent&, int) { notified->DetachAll(); };
    MessageData data;
    list.Notify(kOnLayersChanged, data);
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnLayersChanged 3", "OnLayersChanged 2"}));
    for (const auto& link : links)
        EXPECT_EQ(link->GetList(), nullptr);
}

TEST_F(DependentLinkNotifyTest, HandlerThatDetachesItselfDoesNotSkipOthers)
{
    DependentLinkList list(nullptr);
    AddLinkedComponents(list, 4);
    static DependentLink* own;
    // The static keeps its value when the test is repeated in one process, so it is cleared before
    // the new links are used.
    own = nullptr;
    components[1]->onMessage = [](TestComponent&, int) { own->Detach(); };
    own = links[1].get();
    MessageData data;
    list.Notify(kOnLayersChanged, data);
    // When component 1 detaches, entry 3 moves into slot 1. It has already had its message, and
    // the walk goes on to slot 0, so no component is skipped or told twice.
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnLayersChanged 3", "OnLayersChanged 2", "OnLayersChanged 1", "OnLayersChanged 0"}));
    EXPECT_EQ(list.GetCount(), 3u);
    ExpectInvariant(list);
}
}
