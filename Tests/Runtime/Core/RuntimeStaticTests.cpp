/*
 * Checks RuntimeStatic, which creates its object at the first access or in the start-up pass,
 * whichever comes first, and destroys it in the cleanup pass. Both passes work on registrations
 * shared by the whole process, so a slot takes part without being passed to them. Counted records
 * constructions and destructions in global counters, which a test resets before it relies on them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/RuntimeStatic.h"
#include "Tests/Support/WaitUntil.h"

namespace
{
std::atomic<int> g_Constructed{0};
std::atomic<int> g_Destroyed{0};

struct Counted
{
    Counted() { g_Constructed.fetch_add(1); }
    ~Counted() { g_Destroyed.fetch_add(1); }
    int value = 17;
};

struct WithLabel
{
    explicit WithLabel(MemLabelId label) : label(label) {}
    MemLabelId label;
};
}

TEST(RuntimeStatic, RacingGettersConstructOnce)
{
    g_Constructed = 0;
    RuntimeStatic<Counted> slot(kMemManager);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    // Each thread writes its own element and the vector is not resized, so no lock is needed; the
    // elements are read after the joins.
    std::vector<Counted*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
    {
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            orvan::test::WaitUntil([&] { return go.load(); });
            seen[i] = slot.Get();
        });
    }
    // Waiting until all eight threads have started, and only then opening the gate, makes their
    // Get calls likely to overlap.
    orvan::test::WaitUntil([&] { return ready.load() == 8; });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(g_Constructed.load(), 1);
    for (Counted* object : seen)
        EXPECT_EQ(object, seen[0]);
    EXPECT_EQ(seen[0]->value, 17);
    RunRuntimeCleanupCallbacks(); // not done: the object stays
    EXPECT_TRUE(slot.IsCreated());
}

TEST(RuntimeStatic, StartUpPassCreatesAndCleanupDestroys)
{
    g_Constructed = 0;
    g_Destroyed = 0;
    RuntimeStatic<Counted> slot(kMemManager, "Managers", "Counted");
    EXPECT_EQ(slot.GetIfCreated(), nullptr);
    RunRuntimeInitCallbacks();
    EXPECT_TRUE(slot.IsCreated());
    EXPECT_EQ(g_Constructed.load(), 1);
    RunRuntimeCleanupCallbacks();
    EXPECT_FALSE(slot.IsCreated());
    EXPECT_EQ(g_Destroyed.load(), 1);

    // Used after cleanup, the getter creates it again.
    EXPECT_NE(slot.Get(), nullptr);
    EXPECT_EQ(g_Constructed.load(), 2);
    // Cleanup leaves an object alone if its slot has not been through a start-up pass, as the
    // racing test shows. This pass marks the slot done so that the next line destroys the
    // recreated object.
    RunRuntimeInitCallbacks();
    RunRuntimeCleanupCallbacks();
}

TEST(RuntimeStatic, CreatedByItsGetterBeforeStartUpIsNotCreatedTwice)
{
    g_Constructed = 0;
    RuntimeStatic<Counted> slot(kMemManager);
    Counted* first = slot.Get();
    // The pass finds the object already there and must keep it: same address, still one
    // construction.
    RunRuntimeInitCallbacks();
    EXPECT_EQ(slot.Get(), first);
    EXPECT_EQ(g_Constructed.load(), 1);
    RunRuntimeCleanupCallbacks();
}

TEST(RuntimeStatic, ObjectsThatTakeALabelGetTheirs)
{
    RuntimeStatic<WithLabel> slot(kMemUtility);
    // No Get comes before this, so the arrow itself has to create the object, handing the slot's
    // label to its constructor.
    EXPECT_EQ(slot->label, kMemUtility);
    EXPECT_EQ(slot.GetLabel(), kMemUtility);
    RunRuntimeInitCallbacks();
    RunRuntimeCleanupCallbacks();
}

TEST(RuntimeStatic, NamesAreCutTo31Characters)
{
    // A null name is stored as an empty text.
    RuntimeStatic<Counted> slot(kMemManager, "Log System", nullptr);
    EXPECT_STREQ(slot.GetAreaName(), "Log System");
    EXPECT_STREQ(slot.GetObjectName(), "");
    SetRuntimeStaticNames(&slot, "0123456789012345678901234567890123456789", "LogMessages");
    // The 40 digits are cut after 31: three runs of 0 to 9 and one more 0.
    EXPECT_STREQ(slot.GetAreaName(), "0123456789012345678901234567890");
    EXPECT_STREQ(slot.GetObjectName(), "LogMessages");
}
