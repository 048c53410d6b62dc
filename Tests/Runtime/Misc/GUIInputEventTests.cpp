/*
 * Pins down the value semantics of the input event. A new event has no type and no command name, a
 * copy holds its own string, and an assignment releases the name it replaces. The tests observe
 * ownership from outside, through pointer comparison, destruction of the source and counted heap
 * calls.
 */
#include "Runtime/Misc/GUIEventManager.h"
#include "Runtime/Misc/GUIInputEvent.h"

#include <gtest/gtest.h>

#include <memory>

#include "Tests/Support/AllocationCounter.h"

namespace
{
TEST(GUIInputEvent, StartsAsTheInitialTypeWithEverythingElseZero)
{
    GUIInputEvent event(3);
    EXPECT_EQ(event.type, kGUIEventNone);
    EXPECT_EQ(event.displayIndex, 3);
    EXPECT_EQ(event.reserved, 0);
    EXPECT_EQ(event.pressure, 0.0f);
    EXPECT_EQ(event.clickCount, 0);
    EXPECT_EQ(event.character, 0);
    EXPECT_EQ(event.keyCode, 0);
    EXPECT_EQ(event.GetCommandName(), nullptr);
    EXPECT_EQ(event.flag, 0);

    // Not an event the queue accepts.
    GUIEventManager queue;
    queue.QueueEvent(event);
    EXPECT_EQ(queue.Count(), 0u);
}

TEST(GUIInputEvent, CopiesOwnTheirCommandNames)
{
    // The source lives on the heap so that reset() can destroy it before the copy's name is read.
    // A copy that merely shared the pointer would then read freed memory.
    auto source = std::make_unique<GUIInputEvent>(1);
    source->type = kGUIEventKeyDown;
    source->keyCode = 13;
    source->character = -2;
    source->flag = 1;
    source->SetCommandName("SelectAll");

    GUIInputEvent copy(*source);
    EXPECT_NE(copy.GetCommandName(), source->GetCommandName());
    source.reset();
    EXPECT_STREQ(copy.GetCommandName(), "SelectAll");
    EXPECT_EQ(copy.type, kGUIEventKeyDown);
    EXPECT_EQ(copy.keyCode, 13);
    EXPECT_EQ(copy.character, -2);
    EXPECT_EQ(copy.flag, 1);
    EXPECT_EQ(copy.displayIndex, 1);

    GUIInputEvent unnamed(0);
    GUIInputEvent unnamedCopy(unnamed);
    EXPECT_EQ(unnamedCopy.GetCommandName(), nullptr);
}

TEST(GUIInputEvent, AssigningFreesTheOldName)
{
    GUIInputEvent named(0);
    named.SetCommandName("Copy");
    GUIInputEvent unnamed(2);
    unnamed.type = kGUIEventMouseUp;
    {
        // The counter's scope holds just the assignment: one free for "Copy", and no allocation
        // because the source name is null.
        orvan::test::AllocationCounter counter;
        named = unnamed;
        EXPECT_EQ(counter.Frees(), 1);
        EXPECT_EQ(counter.Allocations(), 0);
    }
    EXPECT_EQ(named.GetCommandName(), nullptr);
    EXPECT_EQ(named.type, kGUIEventMouseUp);
    EXPECT_EQ(named.displayIndex, 2);

    GUIInputEvent other(0);
    other.SetCommandName("Paste");
    named = other;
    // Going through a const reference makes this a self-assignment. Freeing the old name before
    // duplicating the source would lose "Paste".
    const auto& same = named;
    named = same;
    EXPECT_STREQ(named.GetCommandName(), "Paste");
}
}
