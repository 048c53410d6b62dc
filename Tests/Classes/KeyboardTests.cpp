// The on-screen keyboard against the host's editors and system keyboard, and the rendering view's
// hardware-keyboard commands against the recording bridge.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/KeyboardDelegate.h"
#include "Classes/OrvanViewKeyCommands.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/TextInput.h"
#include "Tests/Support/IOSBridge/FakeLifecycleBridge.h"

namespace
{
using host::uikit::Rect;

// Each test gets a 375 by 667 view, a system keyboard whose frame fills its lowest 216 points (451
// + 216 = 667), and a new KeyboardDelegate. Time is virtual, so delayed work runs when a test asks
// for it.
class KeyboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        host::darwin::HostClock().Reset(host::darwin::ClockMode::Virtual);
        host::uikit::ResetSystemKeyboard();
        host::uikit::SetSystemKeyboardFrame({{0, 451}, {375, 216}});
        // The delegate is a single shared instance, so an old one has to go before Instance can
        // give one with default state.
        KeyboardDelegate::Destroy();
        view = std::make_shared<host::uikit::View>(Rect{{0, 0}, {375, 667}});
        keyboard = KeyboardDelegate::Instance();
        // Both hooks read the fixture when they are called, so a test can change dpi and see it
        // used by the next show.
        keyboard->renderingView = [this] { return view; };
        keyboard->screenDPI = [this] { return dpi; };
    }
    void TearDown() override
    {
        // The hooks capture this, so the delegate must not outlive the fixture.
        KeyboardDelegate::Destroy();
        host::uikit::ResetSystemKeyboard();
    }
    // Runs the main loop past the delayed hide.
    void Settle()
    {
        host::foundation::RunLoop& loop = host::foundation::RunLoop::Main();
        // The time handed to the loop lies 0.2 seconds ahead of the clock, so timers due by then
        // are served without a real wait.
        loop.RunOnce(host::foundation::kDefaultRunLoopMode, loop.GetClock().Uptime() + 0.2);
    }
    // The parameters go in first and KeyboardShow then puts the editor up. Autocorrection is on,
    // and the secure and alert options are off.
    void Open(const char* text, int limit, int type = 0, bool multiline = false)
    {
        KeyboardShowWithParams(type, true, multiline, false, false, text, "name", limit);
        KeyboardShow();
    }

    std::shared_ptr<host::uikit::View> view;
    KeyboardDelegate* keyboard = nullptr;
    float dpi = 326;
};

TEST_F(KeyboardTest, TheEditFilterKeepsTheLimitAndRefusesEmoji)
{
    struct Case
    {
        const char* name;
        int limit;
        // This is set with SetText, which the limit does not cut, so a field can start out longer
        // than its limit.
        std::u16string before;
        // Location and length, in UTF-16 units: {6, 1} covers the seventh unit and {3, 0} is an
        // insertion point after the third.
        host::uikit::TextRange range;
        std::u16string typed;
        // A refused edit may still have changed the text, because the filter can set the part that
        // fits itself and then refuse the rest.
        bool accepted;
        std::u16string after;
    };
    // In the first row "abc" leaves room for 2 under a limit of 5, so "de" is set and the edit
    // reports false. A limit of 0 means no limit. A surrogate pair takes two units, so with "ab"
    // and a limit of 3 there is room for U+00E9 but not for U+1F600 or U+1D11E.
    const Case cases[] = {
        {"limit 5, 3 + 4 typed: 2 set, edit refused", 5, u"abc", {3, 0}, u"defg", false, u"abcde"},
        {"limit 5, 7 before the limit, delete one", 5, u"abcdefg", {6, 1}, u"", true, u"abcdef"},
        {"limit 5, full: nothing goes in", 5, u"abcde", {5, 0}, u"x", false, u"abcde"},
        {"range past the end", 0, u"abc", {2, 2}, u"x", false, u"abc"},
        {"U+1F600", 0, u"", {0, 0}, u"\U0001F600", false, u""},
        {"keycap #", 0, u"", {0, 0}, u"#\u20E3", false, u""},
        {"U+00A9 alone", 0, u"", {0, 0}, u"\u00A9", false, u""},
        {"U+00E9", 0, u"", {0, 0}, u"\u00E9", true, u"\u00E9"},
        {"plain # stays", 0, u"", {0, 0}, u"#1", true, u"#1"},
        // The part the limit lets in is held to the emoji rule, and a pair is never cut in half.
        {"limit path with emoji", 4, u"ab", {2, 0}, u"\U0001F600cd", false, u"ab"},
        {"limit path cuts before a pair", 3, u"ab", {2, 0}, u"\u00E9\U0001F600", false, u"ab\u00E9"},
        {"limit path never halves a pair", 3, u"ab", {2, 0}, u"\U0001D11E", false, u"ab"},
    };
    for (const Case& c : cases)
    {
        // The limit is a parameter of the show, so every case opens the keyboard again.
        Open("", c.limit);
        host::uikit::TextField& field = *keyboard->textField();
        field.SetText(c.before);
        EXPECT_EQ(host::uikit::TypeInto(field, c.range, c.typed), c.accepted) << c.name;
        EXPECT_EQ(field.Text(), c.after) << c.name;
    }
}

TEST_F(KeyboardTest, StatusFollowsDoneCancelAndLostFocus)
{
    KeyboardDelegate::Destroy();
    // With no instance the status reads as cancelled. The values seen in this test are 0 while
    // editing, 1 for done, 2 for cancelled and 3 for lost focus.
    EXPECT_EQ(KeyboardGetStatus(), 2);
    EXPECT_FALSE(KeyboardIsActive());
    int location = -1, length = -1;
    KeyboardGetSelection(&location, &length);
    // Both start at -1, so a sum of 0 shows that the call wrote to them even without a keyboard.
    EXPECT_EQ(location + length, 0);
    // This makes a new instance and points keyboard at it, since Destroy above left the old
    // pointer stale.
    SetUp();

    Open("start", 0);
    EXPECT_EQ(KeyboardGetStatus(), 0);
    EXPECT_TRUE(KeyboardIsActive());
    host::uikit::TypeInto(*keyboard->textField(), {5, 0}, u" more");
    EXPECT_EQ(KeyboardGetText(), "start more");
    KeyboardSetSelection(1, 3);
    KeyboardGetSelection(&location, &length);
    EXPECT_EQ(location, 1);
    EXPECT_EQ(length, 3);
    // Cancel puts back the text the editor was opened with, so " more" is dropped.
    ASSERT_TRUE(keyboard->fieldToolbar()->Press(host::uikit::BarItem::Kind::Cancel));
    EXPECT_EQ(KeyboardGetStatus(), 2);
    EXPECT_EQ(KeyboardGetText(), "start");

    Open("again", 0);
    host::uikit::PressReturn(*keyboard->textField());
    EXPECT_EQ(KeyboardGetStatus(), 1);
    // Done has already settled the outcome, so losing the focus afterwards does not turn 1 into 3.
    // The last block shows the 3 that comes when nothing was settled before.
    KeyboardLoseFocus();
    EXPECT_EQ(KeyboardGetStatus(), 1);
    // Hiding is delayed, so the editor leaves its superview only once the loop has run.
    Settle();
    EXPECT_FALSE(host::uikit::IsSystemKeyboardShown());
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ(keyboard->editView()->Superview(), nullptr);

    Open("focus", 0);
    KeyboardLoseFocus();
    EXPECT_EQ(KeyboardGetStatus(), 3);
}

TEST_F(KeyboardTest, TheEditorSitsOnTheKeyboardAndGoesWhenItLeavesTheScreen)
{
    // The insets are 10 on the left and 15 on the right, which is the 25 taken off the widths
    // below.
    view->SetSafeAreaInsets({0, 10, 0, 15});
    Open("", 0);
    // The field's bar spans the keyboard just above it; the field leaves room for Done and Cancel.
    EXPECT_EQ(keyboard->editView()->Frame(), (Rect{{0, 411}, {375, 40}}));
    EXPECT_EQ(keyboard->textField()->Frame().Width(), 375 - 25 - 174);
    EXPECT_EQ(keyboard->textField()->widthConstraint, 375 - 25 - 174);
    // The area joins the bar and the keyboard: it starts at 411 and is 40 + 216 = 256 high.
    EXPECT_EQ(keyboard->queryArea(), (Rect{{0, 411}, {375, 256}}));
    EXPECT_EQ(keyboard->editView()->Superview(), view.get());

    // Multi-line: 75 points high above 300 DPI, else 100, inside the safe area.
    for (const auto& [screenDpi, height] : {std::pair{326.0f, 75.0}, std::pair{264.0f, 100.0}})
    {
        dpi = screenDpi;
        KeyboardShowWithParams(0, true, true, false, false, "lines", "", 0);
        Settle();
        KeyboardShow();
        EXPECT_EQ(keyboard->editView(), keyboard->textView());
        // The editor ends where the keyboard begins: 451 - 75 = 376 for the first screen and 451 -
        // 100 = 351 for the second. Its width is 375 - 25 = 350.
        EXPECT_EQ(keyboard->editView()->Frame(), (Rect{{10, 451 - height}, {350, height}})) << screenDpi;
    }

    // Rotating: the keyboard leaving the screen keeps the editor.
    KeyboardDelegate::StartReorientation();
    // A top edge at 700 is below the 667 points of the view, which would normally hide the editor.
    host::uikit::MoveSystemKeyboard({{0, 700}, {375, 216}});
    EXPECT_FALSE(keyboard->editView()->IsHidden());
    KeyboardDelegate::FinishReorientation();
    // A keyboard whose top is exactly the view's bottom edge counts as gone. The editor is then
    // hidden and the area becomes empty.
    host::uikit::MoveSystemKeyboard({{0, 667}, {375, 216}});
    EXPECT_TRUE(keyboard->editView()->IsHidden());
    EXPECT_EQ(keyboard->queryArea(), Rect{});
}

TEST_F(KeyboardTest, HiddenInputKeepsTheEditorOfThePads)
{
    // The request is made once and stays in force for both opens; type 4 overrides it and type 0
    // follows it.
    KeyboardSetInputHidden(true);
    Open("", 0, 4);
    EXPECT_FALSE(keyboard->inputHidden());
    EXPECT_FALSE(keyboard->editView()->IsHidden());

    Open("", 0, 0);
    Settle();
    KeyboardShow();
    EXPECT_TRUE(keyboard->inputHidden());
    EXPECT_TRUE(keyboard->editView()->IsHidden());
    EXPECT_EQ(keyboard->textField()->traits.returnKey, host::uikit::ReturnKey::Done);
    // Type 3 (URL) and 8 (mapped to 0) traits.
    KeyboardShowWithParams(3, false, false, true, true, "", "", 0);
    EXPECT_EQ(keyboard->textField()->traits.autocapitalization, host::uikit::Autocapitalization::None);
    EXPECT_EQ(keyboard->textField()->traits.autocorrection, host::uikit::Autocorrection::No);
    EXPECT_EQ(keyboard->textField()->traits.appearance, host::uikit::KeyboardAppearance::Alert);
    EXPECT_TRUE(keyboard->textField()->traits.secure);
    // Type 8 shares the plain keyboard of type 0 but still gets sentence capitals.
    KeyboardShowWithParams(8, true, false, false, false, "", "", 0);
    EXPECT_EQ(keyboard->textField()->traits.keyboardType, 0);
    EXPECT_EQ(keyboard->textField()->traits.autocapitalization, host::uikit::Autocapitalization::Sentences);
}

TEST_F(KeyboardTest, AShowSoonAfterAHideKeepsTheEditor)
{
    Open("", 0);
    keyboard->hide();
    // The hide is still pending here, and this show has to call it off. Settle then runs past the
    // time at which the hide would have taken the editor away.
    KeyboardShow();
    Settle();
    EXPECT_TRUE(host::uikit::IsSystemKeyboardShown());
    EXPECT_EQ(keyboard->editView()->Superview(), view.get());
}

TEST_F(KeyboardTest, ASecondInstanceOrALateInitializeIsReported)
{
    // The reports are kept outside the fixture, so they are cleared before the count and again at
    // the end for the tests that follow.
    host::foundation::ClearRecordedProgrammingErrors();
    KeyboardDelegate::Initialize();
    // A late Initialize is reported but leaves the existing instance in place.
    EXPECT_EQ(KeyboardDelegate::Existing(), keyboard);
    { KeyboardDelegate second; }
    const auto reports = host::foundation::RecordedProgrammingErrors();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].description, "[KeyboardDelegate Initialize] called after creating keyboard");
    EXPECT_EQ(reports[1].description, "You can have only one instance of KeyboardDelegate");
    host::foundation::ClearRecordedProgrammingErrors();
}

TEST_F(KeyboardTest, KeyCommandsPressOneKeyAtATime)
{
    std::vector<std::string> calls;
    orvan::test::FakeBridge() = orvan::test::FakeLifecycleBridge();
    orvan::test::FakeBridge().record = [&](const std::string& call) { calls.push_back(call); };
    // These are the keys looked up by name. Plain characters need no entry: "a" gives 97 and "5"
    // gives 53, their character codes.
    orvan::test::FakeBridge().keyCodes = {{"left shift", 304}, {"left cmd", 310}, {"[5]", 261}, {"up", 273},
                                          {"caps lock", 301}, {"enter", 271}, {"escape", 27}};
    // An on-screen keyboard that is editing makes OrvanViewKeyCommands return null, so none is
    // left here.
    KeyboardDelegate::Destroy();

    const std::vector<host::uikit::KeyCommand>* commands = OrvanViewKeyCommands();
    ASSERT_NE(commands, nullptr);
    // The list holds 100 commands in room for 101, so one reserved place stays unused.
    EXPECT_EQ(commands->size(), 73u + 17u + 5u + 5u);
    EXPECT_EQ(commands->capacity(), 73u + 17u + 11u);
    // The backslash is in the list twice, and the duplicate is kept.
    EXPECT_EQ(std::count(commands->begin(), commands->end(), host::uikit::KeyCommand{u"\\", 0}), 2);

    using host::uikit::KeyCommand;
    const struct
    {
        KeyCommand command;
        int key;
    } cases[] = {
        {{u"a", 0}, 97},
        {{u"", host::uikit::kKeyModifierShift}, 304},
        {{u"", host::uikit::kKeyModifierCommand}, 310},
        {{u"5", host::uikit::kKeyModifierNumericPad}, 261},
        {{u"5", 0}, 53},
        {{u"\r", host::uikit::kKeyModifierNumericPad}, 271},
        {{host::uikit::kKeyInputUpArrow, host::uikit::kKeyModifierShift | host::uikit::kKeyModifierControl}, 273},
        {{u"", host::uikit::kKeyModifierAlphaShift}, 301},
        {{host::uikit::kKeyInputEscape, 0}, 27},
    };
    std::vector<std::string> expected;
    // Each command releases the key before it and then presses its own: 97 down, 97 up, 304 down,
    // and so on. Zero means that no key is held yet.
    int previous = 0;
    for (const auto& c : cases)
    {
        OrvanViewHandleKeyCommand(c.command);
        if (previous != 0)
            expected.push_back("SetKeyFromPlatform(" + std::to_string(previous) + ",0)");
        expected.push_back("SetKeyFromPlatform(" + std::to_string(c.key) + ",1)");
        previous = c.key;
    }
    // Asking for the commands releases the key still held, here 27 from the last case.
    OrvanViewKeyCommands();
    expected.push_back("SetKeyFromPlatform(27,0)");
    EXPECT_EQ(calls, expected);

    // An unmapped command still reports key 0 down, and nothing is released for it.
    calls.clear();
    // Key 0 doubles as the mark for no key held, so the next request finds nothing to release.
    OrvanViewHandleKeyCommand({u"\u00E9", 0});
    OrvanViewKeyCommands();
    EXPECT_EQ(calls, std::vector<std::string>{"SetKeyFromPlatform(0,1)"});

    // While the on-screen keyboard edits, no commands, but the key down is still released.
    calls.clear();
    OrvanViewHandleKeyCommand({u"b", 0});
    // This brings back the delegate destroyed above, so that Open has an instance to work with.
    SetUp();
    Open("", 0);
    EXPECT_EQ(OrvanViewKeyCommands(), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"SetKeyFromPlatform(98,1)", "SetKeyFromPlatform(98,0)"}));
    // The recorder refers to the local calls vector, so it is removed before that vector goes out
    // of scope.
    orvan::test::FakeBridge() = orvan::test::FakeLifecycleBridge();
}
}
