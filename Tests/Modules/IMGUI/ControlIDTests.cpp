// Control IDs handed out per behaviour pass, the key-down bookkeeping around the keyboard control, the Tab search
// over the behaviours' lists and the one-to-one names of controls.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/IMGUI/ControlIDList.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"

namespace
{
// Runs ID lists through behaviour passes by hand, without any script. A pass sets the event type,
// begins the behaviour with a list, requests an ID for each control and ends the behaviour. The
// list is what carries over between passes: it lets a repeated pass get the same IDs, and after a
// key-down pass it holds the focusable controls that the Tab search reads. The search and naming
// tests need no display state and fill in their data directly.
constexpr int32_t kKeyboard = 1;
constexpr int32_t kNotFocusable = 2;
const Rectf kNoRect(0, 0, 0, 0);

class ControlIDTest : public IMGUITest
{
protected:
    // One OnGUI pass over the list: each hint takes an ID with its focus type, in order.
    std::vector<int32_t> Pass(ControlIDList& list, const std::vector<std::pair<int32_t, int32_t>>& controls, int32_t type = 0)
    {
        GUIDisplayState& state = Display();
        // The type is set before the pass begins and is not put back afterwards, so a later pass
        // has to set its own.
        state.currentEvent->type = type;
        BeginBehaviourGUI(state, &list);
        std::vector<int32_t> ids;
        for (auto [hint, focus] : controls)
            ids.push_back(ObtainControlID(state, hint, focus, kNoRect));
        EndBehaviourGUI(state);
        return ids;
    }
};

// IDs are matched in order, not by hint alone. Once 99 comes between 10 and 20, only 10 keeps its
// ID; 20 and 30 get new ones although their hints are already in the list.
TEST_F(ControlIDTest, RepeatedPassesKeepTheirIDsAndAnInsertedControlRenewsEveryLaterOne)
{
    ControlIDList list;
    const std::vector<int32_t> first = Pass(list, {{10, kNotFocusable}, {20, kNotFocusable}, {30, kNotFocusable}});
    EXPECT_EQ(Pass(list, {{10, kNotFocusable}, {20, kNotFocusable}, {30, kNotFocusable}}), first);

    const std::vector<int32_t> inserted = Pass(list, {{10, kNotFocusable}, {99, kNotFocusable}, {20, kNotFocusable}, {30, kNotFocusable}});
    EXPECT_EQ(inserted[0], first[0]);
    for (size_t i = 1; i < inserted.size(); ++i)
    {
        // first[2] is the highest ID of the earlier passes, so anything above it must be newly
        // issued.
        EXPECT_GT(inserted[i], first[2]) << i;
        if (i > 1)
        {
            EXPECT_GT(inserted[i], inserted[i - 1]);
        }
    }
}

TEST_F(ControlIDTest, AUsedEventGivesMinusOneAndOutsideOnGUIEveryCallTakesAFreshID)
{
    ControlIDList list;
    Pass(list, {{1, kKeyboard}});
    // The count is taken before the used-event pass to show that such a pass adds nothing to the
    // list.
    const size_t entries = list.entries.size();
    GUIDisplayState& state = Display();
    state.currentEvent->type = kGUIEventUsed;
    BeginBehaviourGUI(state, &list);
    state.vars.nextControlName = std::make_unique<core::string>("pending");
    EXPECT_EQ(ObtainControlID(state, 1, kKeyboard, kNoRect), -1);
    EndBehaviourGUI(state);
    EXPECT_EQ(list.entries.size(), entries);
    // The pending name is still used up by a request that yields no ID, and it is registered with
    // -1.
    ASSERT_EQ(state.namedControls.count("pending"), 1u);
    EXPECT_EQ(state.namedControls.at("pending").controlID, -1);

    // No behaviour is active here, so there is no list to match against: the same hint asked twice
    // gives a and then a + 1.
    const int32_t a = ObtainControlID(state, 1, kKeyboard, kNoRect);
    EXPECT_EQ(ObtainControlID(state, 1, kKeyboard, kNoRect), a + 1);
}

TEST_F(ControlIDTest, AKeyDownPassRecordsTheFocusableControlsAroundTheKeyboardControl)
{
    ControlIDList list;
    // The first pass is only there to learn the IDs, since the keyboard control must be known
    // before the key-down pass can record its neighbours. Focus type 3 counts as focusable too.
    const std::vector<int32_t> ids = Pass(list, {{1, kKeyboard}, {2, kNotFocusable}, {3, kKeyboard}, {4, kKeyboard}, {5, 3}});
    Display().keyboardControl = ids[3];
    Pass(list, {{1, kKeyboard}, {2, kNotFocusable}, {3, kKeyboard}, {4, kKeyboard}, {5, 3}}, kGUIEventKeyDown);
    EXPECT_TRUE(list.hasKeyboardControl);
    EXPECT_EQ(list.firstFocusable, ids[0]);
    // The control at index 1 cannot take focus. With the keyboard control at index 3, the
    // neighbours are indexes 2 and 4, and index 4 is also the last.
    EXPECT_EQ(list.previousFocusable, ids[2]);
    EXPECT_EQ(list.nextFocusable, ids[4]);
    EXPECT_EQ(list.lastFocusable, ids[4]);

    // With the GUI disabled nothing is recorded, so Tab finds no control.
    ControlIDList disabled;
    Pass(disabled, {{1, kKeyboard}});
    GUIDisplayState& state = Display();
    state.currentEvent->type = kGUIEventKeyDown;
    BeginBehaviourGUI(state, &disabled);
    state.vars.enabled = 0;
    ObtainControlID(state, 1, kKeyboard, kNoRect);
    EndBehaviourGUI(state);
    // -1 in a list means that nothing was recorded, while the search itself reports "no control"
    // as 0.
    EXPECT_EQ(disabled.firstFocusable, -1);
    ControlIDList* only[] = {&disabled};
    EXPECT_EQ(FindNextKeyboardControl(only, true), 0);
}

// Builds a list as a key-down pass would leave it, with only the fields the search reads. -1
// stands for no such control.
ControlIDList Recorded(int32_t first, int32_t last, int32_t previous, int32_t next, bool hasKeyboard)
{
    ControlIDList list;
    list.firstFocusable = first;
    list.lastFocusable = last;
    list.previousFocusable = previous;
    list.nextFocusable = next;
    list.hasKeyboardControl = hasKeyboard;
    return list;
}

TEST(FindNextKeyboardControl, MovesThroughTheListsBothWaysAndWraps)
{
    struct Row
    {
        const char* what;
        int keyboardList; // -1: none holds the keyboard control
        bool forward;
        int32_t expected;
    };
    // Lists: A focusables 1..2, B none, C 5..6. The keyboard control sits on a list's last (forward) or first
    // (backward) control, so the search leaves that list.
    const Row rows[] = {
        {"from A's last to C's first", 0, true, 5},
        {"from C's last wraps to A's first", 2, true, 1},
        {"without keyboard control, the first list's first", -1, true, 1},
        {"back from C's first to A's last", 2, false, 2},
        {"back from A's first wraps to C's last", 0, false, 6},
        {"back without keyboard control, the last list's last", -1, false, 6},
    };
    for (const Row& row : rows)
    {
        // Previous and next are -1 even in the list that holds the keyboard control, which forces
        // the search on to another list. Forward from A, it passes the empty B and takes C's
        // first, 5.
        ControlIDList lists[] = {Recorded(1, 2, -1, -1, row.keyboardList == 0), Recorded(-1, -1, -1, -1, false),
            Recorded(5, 6, -1, -1, row.keyboardList == 2)};
        ControlIDList* order[] = {&lists[0], &lists[1], &lists[2]};
        EXPECT_EQ(FindNextKeyboardControl(order, row.forward), row.expected) << row.what;
    }
    // Here the list has neighbours on both sides of its keyboard control, so the search answers
    // from within the list, 3 forward and 1 backward, and does not wrap.
    ControlIDList inside = Recorded(1, 3, 1, 3, true);
    ControlIDList* single[] = {&inside};
    EXPECT_EQ(FindNextKeyboardControl(single, true), 3);
    EXPECT_EQ(FindNextKeyboardControl(single, false), 1);
    // With no focusable control in any list, wrapping must still come to an end and give 0.
    ControlIDList empty[] = {Recorded(-1, -1, -1, -1, false), Recorded(-1, -1, -1, -1, false)};
    ControlIDList* none[] = {&empty[0], &empty[1]};
    EXPECT_EQ(FindNextKeyboardControl(none, false), 0);
    EXPECT_EQ(FindNextKeyboardControl(none, true), 0);
}

TEST(NamedControls, ANameBelongsToOneControlAndAControlHasOneName)
{
    NamedControls controls;
    SetNamedControl(controls, "ok", 1, -1);
    SetNamedControl(controls, "cancel", 2, -1);
    // Moving "ok" to control 2 removes two links at once: its own to control 1, and the name
    // "cancel" that control 2 had. One entry remains.
    SetNamedControl(controls, "ok", 2, -1);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls.at("ok").controlID, 2);
    SetNamedControl(controls, "again", 2, -1);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls.count("again"), 1u);
}
}
