/*
 * Checks the queue that holds GUI input events between their arrival and their handling, along
 * with a registry of input names and the process-wide cursor record. Events are filtered by type
 * when queued, copied together with their command names into blocks, and popped in arrival order.
 * They can also be erased from the middle or searched by display. Many tests use the click count
 * as a serial number to tell which event came back.
 */
#include "Runtime/Misc/GUIEventManager.h"

#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/AllocationCounter.h"

namespace
{
// Builds an event in one expression. Without a command the name stays null, which is different
// from an empty name.
GUIInputEvent Event(int32_t type, int32_t display = 0, const char* command = nullptr, int32_t clicks = 0)
{
    GUIInputEvent event(display);
    event.type = type;
    event.clickCount = clicks;
    event.SetCommandName(command);
    return event;
}

TEST(GUIEventManager, DropsTheTypesTheGUINeverHandles)
{
    GUIEventManager queue;
    for (int32_t type : {9, 10, 11, 15, 16, 20, 21})
        queue.QueueEvent(Event(type));
    EXPECT_EQ(queue.Count(), 0u);
    // Values outside the dropped list pass, even one as high as 100, so the filter names what it
    // refuses and not what it accepts.
    for (int32_t type : {0, 5, 12, 22, 100})
        queue.QueueEvent(Event(type));
    ASSERT_EQ(queue.Count(), 5u);
    EXPECT_EQ(queue.At(3).type, 22);
}

TEST(GUIEventManager, PopsInArrivalOrderWithOwnCopiesOfCommandNames)
{
    GUIEventManager queue;
    {
        GUIInputEvent first = Event(kGUIEventKeyDown, 0, "Copy");
        queue.QueueEvent(first);
        // Renaming the original and then letting it go out of scope proves that the queue holds
        // its own string: the popped event must still say "Copy".
        first.SetCommandName("Changed");
    }
    queue.QueueEvent(Event(kGUIEventKeyUp));
    GUIInputEvent out(0);
    // The output event is reused with an old name in it. Popping an event without a name has to
    // reset that to null.
    out.SetCommandName("Old");
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.type, kGUIEventKeyDown);
    EXPECT_STREQ(out.GetCommandName(), "Copy");
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.type, kGUIEventKeyUp);
    EXPECT_EQ(out.GetCommandName(), nullptr);
    EXPECT_FALSE(queue.PopEvent(out));
}

TEST(GUIEventManager, KeepsOneSpareBlockAheadOfTheQueue)
{
    GUIEventManager queue;
    GUIInputEvent out(0);
    for (int i = 0; i < 130; ++i)
        queue.QueueEvent(Event(kGUIEventMouseMove, 0, "c", i));
    // 130 events need three blocks. Popping them all crosses each block boundary, and the running
    // click count would expose a lost or repeated event there.
    EXPECT_EQ(queue.GetBlockCount(), 3u);
    for (int i = 0; i < 130; ++i)
    {
        ASSERT_TRUE(queue.PopEvent(out));
        ASSERT_EQ(out.clickCount, i);
    }
    // The block holding the next free slot and one spare block.
    EXPECT_EQ(queue.GetBlockCount(), 2u);

    // Steady use reuses those blocks.
    orvan::test::AllocationCounter counter;
    for (int round = 0; round < 3; ++round)
    {
        queue.QueueEvent(Event(kGUIEventMouseMove));
        ASSERT_TRUE(queue.PopEvent(out));
    }
    EXPECT_EQ(counter.Allocations(kMemInput), 0);
}

TEST(GUIEventManager, EraseShiftsTheShorterSideAndKeepsOrder)
{
    // The positions cover both ends, a neighbour of each and the middle, so the gap is closed from
    // the front in some cases and from the back in others.
    for (size_t erase : {0u, 1u, 5u, 8u, 9u})
    {
        SCOPED_TRACE(erase);
        GUIEventManager queue;
        for (int i = 0; i < 10; ++i)
            queue.QueueEvent(Event(kGUIEventMouseDown, 0, std::to_string(i).c_str(), i));
        queue.EraseAt(erase);
        ASSERT_EQ(queue.Count(), 9u);
        int expected = 0;
        for (size_t i = 0; i < queue.Count(); ++i, ++expected)
        {
            // The expected number skips the erased event. After erasing 5, index 4 still holds
            // event 4 and index 5 holds event 6. The name is compared too, because it has to move
            // with its event.
            if (expected == static_cast<int>(erase))
                ++expected;
            EXPECT_EQ(queue.At(i).clickCount, expected);
            EXPECT_EQ(std::string(queue.At(i).GetCommandName()), std::to_string(expected));
        }
    }
}

TEST(GUIEventManager, FindsTheNewestEventOfADisplayAndClears)
{
    GUIEventManager queue;
    queue.QueueEvent(Event(kGUIEventMouseDown, 0, nullptr, 1));
    queue.QueueEvent(Event(kGUIEventMouseDown, 1, nullptr, 2));
    queue.QueueEvent(Event(kGUIEventMouseDown, 0, nullptr, 3));
    ASSERT_NE(queue.FindLastForDisplay(0), nullptr);
    // Display 0 has events 1 and 3 with one of display 1 between them. The search must return the
    // newest match, and null for a display without events.
    EXPECT_EQ(queue.FindLastForDisplay(0)->clickCount, 3);
    EXPECT_EQ(queue.FindLastForDisplay(1)->clickCount, 2);
    EXPECT_EQ(queue.FindLastForDisplay(2), nullptr);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(queue.FindLastForDisplay(0), nullptr);
}

TEST(GUIEventManager, ProcessQueueIsOneLazyObject)
{
    EXPECT_EQ(&GetGUIEventManager(), &GetGUIEventManager());
    // The other tests here use queues of their own, so the shared one is still empty.
    EXPECT_EQ(GetGUIEventManager().Count(), 0u);
}

TEST(InputNameRegistry, IndexesNamesAndSetsStates)
{
    InputNameRegistry registry;
    // A null name gives -1 even when the caller asks for it to be added.
    EXPECT_EQ(registry.GetIndex(nullptr, true), -1);
    EXPECT_EQ(registry.GetIndex("Gamepad", false), -1);
    EXPECT_EQ(registry.GetIndex("Gamepad", true), 0);
    EXPECT_EQ(registry.GetIndex("Touch", true), 1);
    // Asking to add a known name returns its existing index, so the registry still has two
    // entries.
    EXPECT_EQ(registry.GetIndex("Gamepad", true), 0);
    ASSERT_EQ(registry.GetEntries().size(), 2u);
    // New entries start with state 1, and setting one name's state leaves the others as they were.
    EXPECT_EQ(registry.GetEntries()[1].state, 1);
    registry.SetState("Touch", 0);
    EXPECT_EQ(registry.GetEntries()[1].state, 0);
    EXPECT_EQ(registry.GetEntries()[0].state, 1);
}

TEST(CursorRecord, DefaultCursorNeedsATexture)
{
    // This is a copy, because the record belongs to the process and the calls below may change it.
    // A texture ID of 0 must leave it untouched, hotspot included.
    const CursorRecord before = GetCursorRecord();
    SetDefaultCursor(0, Vector2f(3, 4));
    EXPECT_EQ(GetCursorRecord().changed, before.changed);
    EXPECT_EQ(GetCursorRecord().settings[0].textureInstanceID, before.settings[0].textureInstanceID);

    // A negative instance ID is valid; only 0 means no texture. The call marks the record as
    // changed and writes the same texture, hotspot and mode 0 to every setting.
    SetDefaultCursor(-42, Vector2f(3, 4));
    const CursorRecord& record = GetCursorRecord();
    EXPECT_TRUE(record.changed);
    for (const CursorSetting& setting : record.settings)
    {
        EXPECT_EQ(setting.mode, 0);
        EXPECT_EQ(setting.textureInstanceID, -42);
        EXPECT_EQ(setting.hotspot, Vector2f(3, 4));
    }
}
}  // namespace
