// The engine's keyboard records over the shell's keyboard delegate, joined by the shell's bridge hooks.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/KeyboardDelegate.h"
#include "Classes/ShellBridgeHooks.h"
#include "Host/Darwin/Clock.h"
#include "Host/UIKit/TextInput.h"
#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/DeferredRequests.h"
#include "Platform/iOS/KeyboardWrapper.h"

namespace
{
class KeyboardWrapperTest : public testing::Test
{
protected:
    // The system keyboard, the shell's delegate and the bridge hooks are shared by the whole
    // process, so each test starts by putting them into a known state. The virtual clock keeps
    // real time out of the results.
    void SetUp() override
    {
        host::darwin::HostClock().Reset(host::darwin::ClockMode::Virtual);
        host::uikit::ResetSystemKeyboard();
        host::uikit::SetSystemKeyboardFrame({{0, 451}, {375, 216}});
        KeyboardDelegate::Destroy();
        // The hooks are saved before they are emptied, so TearDown can put them back.
        // InstallShellBridgeHooks then fills an empty set, with nothing left over from before.
        saved = GetBridgeShellHooks();
        SetBridgeShellHooks({});
        InstallShellBridgeHooks();
        view = std::make_shared<host::uikit::View>(host::uikit::Rect{{0, 0}, {375, 667}});
    }
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        host::uikit::ResetSystemKeyboard();
        SetBridgeShellHooks(saved);
    }

    BridgeShellHooks saved;
    std::shared_ptr<host::uikit::View> view;
};

TEST_F(KeyboardWrapperTest, AKeyboardOpensThroughTheShellsDelegateAndFollowsIt)
{
    // The delegate exists as soon as the constructor returns, but the request to open waits for
    // ProcessDeferredUIRequests. The view and the screen density are supplied in between.
    KeyboardWrapper keyboard("hello", 8, true, false, false, false, "name", 0);
    KeyboardDelegate* shell = KeyboardDelegate::Existing();
    ASSERT_NE(shell, nullptr) << "the parameters reach the shell at once";
    shell->renderingView = [this] { return view; };
    shell->screenDPI = [] { return 326.0f; };
    ProcessDeferredUIRequests();
    EXPECT_TRUE(keyboard.IsActive());
    EXPECT_EQ(keyboard.GetStatus(), 0);
    EXPECT_EQ(keyboard.GetText(), "hello");

    // The accented letter takes two bytes in UTF-8, so the text is 11 characters in 12 bytes and
    // must come back unchanged.
    keyboard.SetText("h\xc3\xa9llo world");
    EXPECT_EQ(keyboard.GetText(), "h\xc3\xa9llo world");
    KeyboardWrapper::SetSelection(1, 3);
    // Both start at -1, a value GetSelection must overwrite.
    int32_t start = -1;
    int32_t length = -1;
    KeyboardWrapper::GetSelection(start, length);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 3);
    keyboard.SetCharacterLimit(4);
    EXPECT_EQ(shell->characterLimit(), 4);
    EXPECT_EQ(keyboard.GetCharacterLimit(), 4);

    keyboard.SetActive(false);
    EXPECT_EQ(keyboard.GetStatus(), 3) << "focus lost";
}

TEST_F(KeyboardWrapperTest, WithoutTheShellAKeyboardIsCanceledEmptyAndChangesNothing)
{
    // Removes the hooks SetUp installed, so the wrapper has no way to reach a delegate. None is
    // created, even after the deferred requests have run.
    SetBridgeShellHooks({});
    KeyboardWrapper keyboard("hello", 0, false, true, true, true, nullptr, 3);
    ProcessDeferredUIRequests();
    EXPECT_EQ(KeyboardDelegate::Existing(), nullptr);
    EXPECT_FALSE(keyboard.IsActive());
    EXPECT_EQ(keyboard.GetStatus(), 2);
    EXPECT_EQ(keyboard.GetText(), "");
    keyboard.SetText("x");
    keyboard.SetActive(true);
    int32_t start = -1;
    int32_t length = -1;
    // The outputs are still written without a shell: they go from -1 to an empty selection at 0.
    KeyboardWrapper::GetSelection(start, length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(KeyboardDelegate::Existing(), nullptr);
}
}  // namespace
