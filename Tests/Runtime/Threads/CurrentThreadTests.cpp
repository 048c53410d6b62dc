/*
 * Checks that the main-thread mark belongs to one thread at a time and moves to whichever thread
 * records itself.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Threads/CurrentThread.h"

TEST(CurrentThread, OnlyTheRecordedThreadIsMain)
{
    EXPECT_TRUE(IsMainThread());
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = IsMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
}

TEST(CurrentThread, RecordingAnotherThreadMovesTheMark)
{
    bool otherIsMain = false;
    std::thread([&] {
        SetCurrentThreadAsMainThread();
        otherIsMain = IsMainThread();
    }).join();
    bool thisIsMain = IsMainThread();
    // The mark outlives this test, so the test thread takes it back.
    SetCurrentThreadAsMainThread();
    EXPECT_TRUE(otherIsMain);
    EXPECT_FALSE(thisIsMain);
    EXPECT_TRUE(IsMainThread());
}
