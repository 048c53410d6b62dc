/*
 * Checks that a value set on one thread stays unseen by another, and that the cleanup callbacks
 * bring the calling thread's 5 back to 0.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Threads/ThreadSpecificValue.h"

TEST(ThreadSpecificValue, EachThreadHasItsOwnValueAndCleanupResetsThem)
{
    ThreadSpecificValue<int> value;
    EXPECT_EQ(value.Get(), 0);
    value.Set(5);
    int seenElsewhere = -1;
    std::thread([&] {
        seenElsewhere = value.Get();
        value.Set(9);
    }).join();
    EXPECT_EQ(seenElsewhere, 0);
    EXPECT_EQ(value.Get(), 5);

    RunRuntimeInitCallbacks();
    RunRuntimeCleanupCallbacks();
    EXPECT_EQ(value.Get(), 0);
}
