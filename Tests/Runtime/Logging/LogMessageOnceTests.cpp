/*
 * Checks that repeated messages are posted once per key while the record exists, and on each call
 * when it does not. The runtime init callbacks bring the record up and the cleanup callbacks take
 * it away.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::LogCapture;

TEST(LogMessageOnce, WithoutTheRecordEveryCallPosts)
{
    LogCapture log;
    LogMessageOnce("repeat", kError, 1);
    LogMessageOnce("repeat", kError, 1);
    EXPECT_EQ(log.Count(), 2u);
}

TEST(LogMessageOnce, PostsEachKeyOnceUntilCleared)
{
    RunRuntimeInitCallbacks();
    {
        LogCapture log;
        LogMessageOnce("repeat", kError, 1);
        LogMessageOnce("repeat", kError, 1);
        LogMessageOnce("repeat", kError, 2);
        LogMessageOnce("repeat", kLog, 1);
        LogMessageOnce("other", kError, 1);
        // Text, mode and instance id together form the key, so only the second of the five calls
        // is a repeat.
        EXPECT_EQ(log.Count(), 4u);

        ClearLogMessageOnceRecord();
        LogMessageOnce("repeat", kError, 1);
        EXPECT_EQ(log.Count(), 5u);

        auto entries = log.Entries();
        // The repeat left no entry, so index 1 is the call with id 2.
        EXPECT_EQ(entries[1].instanceID, 2);
        EXPECT_EQ(entries[2].mode, kLog);
        EXPECT_EQ(entries[0].file, "");
        EXPECT_EQ(entries[0].line, 0);
    }
    RunRuntimeCleanupCallbacks();

    LogCapture afterCleanup;
    LogMessageOnce("repeat", kError, 1);
    LogMessageOnce("repeat", kError, 1);
    EXPECT_EQ(afterCleanup.Count(), 2u);
}
