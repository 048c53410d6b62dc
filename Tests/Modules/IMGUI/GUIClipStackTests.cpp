// The clip stack and GUI matrix: local coordinates and the visible rect of pushed clips, overflow moved into the
// scroll offset, the balance and pop messages, refused matrices, the clip-texture matrix, and storage kept between
// events.
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/IMGUI/GUIClipStack.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Misc/GUIInputEvent.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Sends events with a chosen pointer position through a clip stack and checks what happens to
// both. Beginning a pass ties the event to the stack, pushing a clip or setting a matrix rewrites
// the event's position and delta into local coordinates, and popping and ending restore them. The
// same event object therefore has to go through the whole pass. The clip-texture test works on the
// global graphics device instead, with a recording device in its place.
GUIInputEvent EventAt(int32_t type, float x, float y)
{
    GUIInputEvent event(0);
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    return event;
}

void ExpectRect(const Rectf& actual, const Rectf& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// Pushes a clip with no scrolling asked for and returns the scroll offset as PushClip leaves it. A
// result other than zero is overflow that the stack moved there.
Vector2f Push(GUIClipStack& stack, GUIInputEvent& event, const Rectf& rect)
{
    Vector2f scroll(0.0f, 0.0f);
    stack.PushClip(event, rect, scroll, Vector2f(0.0f, 0.0f), false);
    return scroll;
}

// The device's clip-texture matrix.
Matrix4x4f ClipTextureMatrix(GfxDevice& device)
{
    int32_t index = -1;
    EXPECT_TRUE(FindBuiltinMatrix("orvan_GUIClipTextureMatrix", &index));
    // This is a copy, so it has to be fetched again after each change of the clip rect.
    return device.GetBuiltinParams().matrices[index];
}
}  // namespace

TEST(GUIClipStack, AnEmptyStackSeesEverythingAndLeavesThePointerAlone)
{
    GUIClipStack stack;
    GUIInputEvent event = EventAt(kGUIEventMouseDown, 15.0f, 25.0f);
    stack.BeginClipPass(event);
    ExpectRect(stack.GetVisibleRect(), Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f));
    EXPECT_EQ(event.mousePosition.x, 15.0f);
    EXPECT_EQ(event.mousePosition.y, 25.0f);
    EXPECT_TRUE(stack.IsPointerInside());
    stack.EndClipPass(event);
}

TEST(GUIClipStack, APushedClipHasItsOwnOriginAndVisibleRect)
{
    GUIClipStack stack;
    GUIInputEvent event = EventAt(kGUIEventMouseDown, 15.0f, 25.0f);
    stack.BeginClipPass(event);
    Push(stack, event, Rectf(10.0f, 20.0f, 100.0f, 50.0f));
    // The position becomes relative to the clip's corner: 15 - 10 = 5 and 25 - 20 = 5. The visible
    // rect is local as well, so it starts at 0, 0 and not at 10, 20.
    EXPECT_FLOAT_EQ(event.mousePosition.x, 5.0f);
    EXPECT_FLOAT_EQ(event.mousePosition.y, 5.0f);
    ExpectRect(stack.GetVisibleRect(), Rectf(0.0f, 0.0f, 100.0f, 50.0f));
    EXPECT_TRUE(stack.IsPointerInside());
    stack.PopClip(event);
    stack.EndClipPass(event);
    EXPECT_EQ(event.mousePosition.x, 15.0f);

    // Only x lies outside: 200 is past the clip's right edge at 110, while y at 25 is within 20 to
    // 70.
    GUIInputEvent outside = EventAt(kGUIEventMouseDown, 200.0f, 25.0f);
    stack.BeginClipPass(outside);
    Push(stack, outside, Rectf(10.0f, 20.0f, 100.0f, 50.0f));
    EXPECT_FALSE(stack.IsPointerInside());
    stack.PopClip(outside);
    stack.EndClipPass(outside);
}

// On screen the parent covers x 100 to 300 and y 100 to 200, and the child would cover x 70 to 120
// and y 110 to 610. Their overlap is 20 wide and 90 high. The 30 cut off on the left turn up as
// scroll -30, but overflow at the bottom only shortens the rect, so y stays 0.
TEST(GUIClipStack, AChildStickingOutOnTheLeftIsClippedAndTheOverflowScrolls)
{
    GUIClipStack stack;
    GUIInputEvent event = EventAt(kGUIEventMouseMove, 0.0f, 0.0f);
    stack.BeginClipPass(event);
    Push(stack, event, Rectf(100.0f, 100.0f, 200.0f, 100.0f));
    const Vector2f scroll = Push(stack, event, Rectf(-30.0f, 10.0f, 50.0f, 500.0f));
    EXPECT_FLOAT_EQ(scroll.x, -30.0f);
    EXPECT_FLOAT_EQ(scroll.y, 0.0f);
    ExpectRect(stack.GetRecords().back().physicalRect, Rectf(100.0f, 110.0f, 20.0f, 90.0f));
    stack.PopClip(event);
    stack.PopClip(event);
    stack.EndClipPass(event);
}

// A scale of 2 makes local units twice as large, so a drag delta of 3 reads as 3 / 2 = 1.5. A
// wheel delta is not a distance in the GUI's space and stays 3. Ending the pass brings back the
// delta and a clip scale of 1.
TEST(GUIClipStack, TheScrollWheelKeepsItsDeltaWhileOtherEventsGetALocalOne)
{
    GUIClipStack stack;
    for (const auto& [type, expectedX] : {std::pair{6, 3.0f}, std::pair{int32_t(kGUIEventMouseDrag), 1.5f}})
    {
        GUIInputEvent event = EventAt(type, 40.0f, 40.0f);
        event.delta = Vector2f(3.0f, 0.0f);
        stack.BeginClipPass(event);
        Matrix4x4f half;
        half.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
        stack.SetGUIMatrix(event, half);
        EXPECT_FLOAT_EQ(event.delta.x, expectedX) << type;
        EXPECT_FLOAT_EQ(stack.GetClipScale(), 2.0f);
        stack.EndClipPass(event);
        EXPECT_FLOAT_EQ(event.delta.x, 3.0f);
        EXPECT_FLOAT_EQ(stack.GetClipScale(), 1.0f);
    }
}

TEST(GUIClipStack, ImbalancesBadPopsAndSingularMatricesAreRefusedWithTheirMessages)
{
    GUIClipStack stack;
    GUIInputEvent event = EventAt(kGUIEventMouseDown, 0.0f, 0.0f);
    {
        orvan::test::LogCapture log;
        stack.BeginClipPass(event);
        stack.PopClip(event);
        Matrix4x4f flat;
        // A zero Z scale makes the determinant zero, so the matrix has no inverse. The stack keeps
        // the matrix it had, which is why element (2, 2) still reads 1.
        flat.SetScale(Vector3f(1.0f, 1.0f, 0.0f));
        stack.SetGUIMatrix(event, flat);
        EXPECT_FLOAT_EQ(stack.GetGUIMatrix().Get(2, 2), 1.0f);
        // This clip is deliberately left on the stack. Ending the pass reports it and still
        // empties the stack, so the next pass starts at depth 0.
        Push(stack, event, Rectf(0.0f, 0.0f, 10.0f, 10.0f));
        stack.EndClipPass(event);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Invalid GUIClip stack popping",
                                      "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?",
                                      "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced."}));
        EXPECT_EQ(stack.GetDepth(), 0);
    }
    // Used and ignored events may end unbalanced.
    for (int32_t type : {int32_t(kGUIEventUsed), int32_t(kGUIEventNone)})
    {
        orvan::test::LogCapture log;
        GUIInputEvent quiet = EventAt(kGUIEventMouseDown, 0.0f, 0.0f);
        stack.BeginClipPass(quiet);
        Push(stack, quiet, Rectf(0.0f, 0.0f, 10.0f, 10.0f));
        // The type changes after the push, as when a control consumes the event halfway through a
        // pass. The balance check goes by the type at the end.
        quiet.type = type;
        stack.EndClipPass(quiet);
        EXPECT_EQ(log.Count(), 0u) << type;
    }
}

TEST(GUIClipStack, TheClipRectMapsOntoTheClipTexturesInterior)
{
    orvan::test::RecordingGfxDevice device;
    // The recording device is a local, so the earlier device must be put back before the test
    // returns, or the global pointer would dangle.
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    SetGfxDeviceInstance(&device);
    SetGUIClipRect(Rectf(0.0f, 0.0f, 100.0f, 100.0f));
    Matrix4x4f clip = ClipTextureMatrix(device);
    // Position 0 maps to 0.0625 and 100 to 100 * 0.00875 + 0.0625 = 0.9375, which leaves a border
    // of one sixteenth on either side.
    EXPECT_FLOAT_EQ(clip.Get(0, 0), 0.00875f);
    EXPECT_FLOAT_EQ(clip.Get(1, 1), 0.00875f);
    EXPECT_FLOAT_EQ(clip.Get(0, 3), 0.0625f);
    EXPECT_FLOAT_EQ(clip.Get(1, 3), 0.0625f);
    EXPECT_EQ(clip.Get(2, 2), 0.0f);
    EXPECT_EQ(clip.Get(2, 3), 1.0f);
    EXPECT_EQ(device.GetBuiltinParams().changed, 1);
    // The scale is 0.875 divided by the width, so a width of 0 gives infinity.
    SetGUIClipRect(Rectf(5.0f, 0.0f, 0.0f, 10.0f));
    clip = ClipTextureMatrix(device);
    EXPECT_TRUE(std::isinf(clip.Get(0, 0)));
    SetGfxDeviceInstance(previous);
}

// The first pass may allocate while the stack grows to five records. Counting starts after it, so
// the second pass shows that popping and ending keep that storage.
TEST(GUIClipStack, ASecondIdenticalEventAllocatesNothing)
{
    GUIClipStack stack;
    auto pass = [&stack] {
        GUIInputEvent event = EventAt(kGUIEventMouseDown, 15.0f, 25.0f);
        stack.BeginClipPass(event);
        for (int i = 0; i < 5; ++i)
            Push(stack, event, Rectf(float(i), float(i), 100.0f, 50.0f));
        for (int i = 0; i < 5; ++i)
            stack.PopClip(event);
        stack.EndClipPass(event);
    };
    pass();
    orvan::test::AllocationCounter counter;
    pass();
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_GE(stack.GetRecordCapacity(), 5u);
}
