/*
 * Checks the display table: which records answer queries, when a display is asked for its size,
 * and how records are reused as screens come and go. Screens are made-up pointers passed in as
 * lists, and the recorded calls show whether a query reached the display or was answered from the
 * stored size. A record's index stays with its screen while that screen is connected.
 */
#include <climits>

#include "Tests/Platform/iOS/BridgeTestFixture.h"

namespace orvan::test
{
namespace
{
using Calls = std::vector<std::string>;

// Multiples of 16 are distinct and, from id 1 up, not null. The fixture's size hook derives the
// width from them: Screen(1) is 16 wide.
void* Screen(uintptr_t id)
{
    return reinterpret_cast<void*>(id * 16);
}

TEST_F(BridgeTest, DisplayInfoAnswersOnlyForUsedRecordsAndReadsTheSizeOnce)
{
    void* screens[] = {Screen(1), Screen(2)};
    BridgeUpdateDisplayList(screens, 2);
    EXPECT_EQ(TakeCalls(), Calls{"RaiseDisplayListChanged"});
    ASSERT_EQ(GetDisplayCount(), 2u);

    // 2 and 3 are unused records, 8 is just past the last one, and the extremes catch unchecked
    // indexing. None of them may ask for a size.
    for (int index : {-1, 2, 3, 8, INT_MAX, INT_MIN})
        EXPECT_EQ(GetDisplayInfo(index), nullptr) << index;
    EXPECT_EQ(TakeCalls(), Calls{});

    DisplayInfo* main = GetDisplayInfo(0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->screen, Screen(1));
    EXPECT_EQ(main->renderingWidth, 16);
    EXPECT_EQ(main->renderingHeight, 100);
    EXPECT_EQ(GetDisplayInfo(0), main);
    EXPECT_EQ(TakeCalls(), Calls{"hook.displayRenderingSize"});

    // A list update or a forgotten size makes the next query ask the display again.
    BridgeForgetDisplaySize(Screen(1));
    GetDisplayInfo(0);
    BridgeUpdateDisplayList(screens, 2);
    GetDisplayInfo(0);
    // The first query of this record, which accounts for the last of the three size calls.
    GetDisplayInfo(1);
    EXPECT_EQ(TakeCalls(), (Calls{"hook.displayRenderingSize", "RaiseDisplayListChanged", "hook.displayRenderingSize",
                                  "hook.displayRenderingSize"}));
}

TEST_F(BridgeTest, DisconnectedDisplaysFreeTheirRecordWhichTheNextScreenReuses)
{
    void* three[] = {Screen(1), Screen(2), Screen(3)};
    BridgeUpdateDisplayList(three, 3);
    // Screen(3) keeps index 2 instead of moving down, so the count stays 3 with a gap at 1, sent
    // on as a null handle.
    void* withoutTwo[] = {Screen(1), Screen(3)};
    BridgeUpdateDisplayList(withoutTwo, 2);
    EXPECT_EQ(GetDisplayCount(), 3u);
    EXPECT_EQ(GetDisplayInfo(1), nullptr);

    BridgeSendDisplayHandles();
    EXPECT_EQ(engine.lastDisplayList, (std::vector<void*>{Screen(1), nullptr, Screen(3)}));

    // A null screen is no display; it must not take the free record.
    void* withNull[] = {Screen(1), nullptr, Screen(3)};
    BridgeUpdateDisplayList(withNull, 3);
    EXPECT_EQ(GetDisplayInfo(1), nullptr);
    void* withFour[] = {Screen(1), Screen(3), Screen(4)};
    BridgeUpdateDisplayList(withFour, 3);
    EXPECT_EQ(GetDisplayCount(), 3u);
    ASSERT_NE(GetDisplayInfo(1), nullptr);
    EXPECT_EQ(GetDisplayInfo(1)->screen, Screen(4));

    TakeCalls();
    BridgeDisplaysChanged();
    EXPECT_EQ(TakeCalls(), (Calls{"RecreateDisplayList(3)", "FireDisplaysUpdated"}));
}

TEST_F(BridgeTest, ANinthScreenIsDropped)
{
    std::vector<void*> screens;
    for (uintptr_t id = 1; id <= 9; ++id)
        screens.push_back(Screen(id));
    // The table is filled first, so the ninth screen arrives when no record is free and mustn't
    // push out any of the eight.
    BridgeUpdateDisplayList(screens.data(), 8);
    BridgeUpdateDisplayList(screens.data(), 9);
    EXPECT_EQ(GetDisplayCount(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(GetDisplayInfo(i)->screen, screens[i]);
    BridgeSendDisplayHandles();
    EXPECT_EQ(engine.lastDisplayList, std::vector<void*>(screens.begin(), screens.begin() + 8));
}

TEST_F(BridgeTest, RelativeMouseIsAlwaysOnTheMainDisplayAtTheOrigin)
{
    int x = 5, y = 5;
    EXPECT_EQ(BridgeRelativeMouseAt(300.0f, 400.0f, &x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(BridgeIsMainDisplay(0));
    EXPECT_FALSE(BridgeIsMainDisplay(1));
}
}
}
