/*
 * Checks the order in which registered start-up and cleanup callbacks run, and which nodes a pass
 * skips. The fixture owns the nodes, while registration links them into a list that outlives a
 * single test. The callbacks append their names to g_Calls, so a whole run is compared as one list
 * of strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/RuntimeInitialize.h"

namespace
{
// Global because the callbacks are plain functions; SetUp empties it so that no calls carry over
// from an earlier test.
std::vector<std::string> g_Calls;

struct Named
{
    const char* name;
};

void RecordInit(void* userData)
{
    g_Calls.push_back(std::string("init ") + static_cast<Named*>(userData)->name);
}

void RecordCleanup(void* userData)
{
    g_Calls.push_back(std::string("cleanup ") + static_cast<Named*>(userData)->name);
}

class RuntimeInitializeFixture : public testing::Test
{
protected:
    void SetUp() override { g_Calls.clear(); }
    // The nodes are destroyed with the fixture, so they must leave the list first. Nodes that a
    // test did not add or has already removed are passed too, so removal has to accept them.
    void TearDown() override
    {
        for (RuntimeInitNode& node : nodes)
            RemoveRuntimeInitCallback(&node);
    }

    // In one array, so lower indices have lower addresses.
    RuntimeInitNode nodes[5];
    Named names[5] = {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}};
};
}

TEST_F(RuntimeInitializeFixture, RunsByOrderThenAddressAndCleansUpInReverse)
{
    // Added in an order unlike the expected one: the list head is the latest addition.
    AddRuntimeInitCallback(&nodes[2], &RecordInit, &RecordCleanup, 0, &names[2]);
    AddRuntimeInitCallback(&nodes[0], &RecordInit, &RecordCleanup, 0, &names[0]);
    AddRuntimeInitCallback(&nodes[1], &RecordInit, &RecordCleanup, -10, &names[1]);
    AddRuntimeInitCallback(&nodes[3], &RecordInit, &RecordCleanup, 1, &names[3]);
    // Without an init callback this node records nothing at start-up but is still marked done, so
    // its cleanup runs. The lowest order puts it first at start-up and therefore last at cleanup.
    AddRuntimeInitCallback(&nodes[4], nullptr, &RecordCleanup, -1000000, &names[4]);

    RunRuntimeInitCallbacks();
    // Order -10 puts b first and order 1 puts d last; a and c tie at 0 and run by address,
    // although c was added before a.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init b", "init a", "init c", "init d"}));
    for (const RuntimeInitNode& node : nodes)
        EXPECT_TRUE(node.done);

    g_Calls.clear();
    RunRuntimeCleanupCallbacks();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"cleanup d", "cleanup c", "cleanup a", "cleanup b", "cleanup e"}));
    for (const RuntimeInitNode& node : nodes)
        EXPECT_FALSE(node.done);
}

TEST_F(RuntimeInitializeFixture, SecondPassRunsOnlyLateNodes)
{
    AddRuntimeInitCallback(&nodes[0], &RecordInit, &RecordCleanup, 0, &names[0]);
    RunRuntimeInitCallbacks();
    // In a shared pass -100 would put b before a. Since a is already done, the second pass runs b
    // alone.
    AddRuntimeInitCallback(&nodes[1], &RecordInit, &RecordCleanup, -100, &names[1]);
    RunRuntimeInitCallbacks();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init a", "init b"}));
    RunRuntimeCleanupCallbacks();
}

TEST_F(RuntimeInitializeFixture, RemovedNodesAreNotRun)
{
    AddRuntimeInitCallback(&nodes[0], &RecordInit, &RecordCleanup, 0, &names[0]);
    AddRuntimeInitCallback(&nodes[1], &RecordInit, &RecordCleanup, 0, &names[1]);
    AddRuntimeInitCallback(&nodes[2], &RecordInit, &RecordCleanup, 0, &names[2]);
    RemoveRuntimeInitCallback(&nodes[1]); // from the middle
    RemoveRuntimeInitCallback(&nodes[2]); // the head
    RemoveRuntimeInitCallback(&nodes[2]); // twice: nothing
    RunRuntimeInitCallbacks();
    RunRuntimeCleanupCallbacks();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init a", "cleanup a"}));
}
