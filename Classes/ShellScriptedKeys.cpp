#include "Classes/ShellScriptedKeys.h"

#include <string>
#include <vector>

#include "Classes/KeyboardDelegate.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Input/ScriptedInput.h"
#include "Host/UIKit/TextInput.h"
#include "Platform/iOS/BridgeInput.h"

namespace
{
void PressKey(host::foundation::RunLoop& loop, int keyCode, int modifiers = 0)
{
    SetKeyFromPlatform(keyCode, true, modifiers);
    loop.DispatchAsync([keyCode, modifiers] { SetKeyFromPlatform(keyCode, false, modifiers); });
}

// The script's modifier names as the GUI's event flags.
int ModifierFlags(const std::vector<std::string>& names)
{
    int flags = 0;
    for (const std::string& name : names)
        flags |= name == "shift" ? 1 : name == "control" ? 2 : name == "alternate" ? 4 : name == "command" ? 8 : name == "alpha-shift" ? 32 : 0;
    return flags;
}

// The editor of the on-screen keyboard while it is up and has the focus.
host::uikit::TextEditor* FocusedKeyboardEditor()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    if (keyboard == nullptr || !keyboard->active())
        return nullptr;
    if (keyboard->textField() && keyboard->textField()->IsFirstResponder())
        return keyboard->textField().get();
    if (keyboard->textView() && keyboard->textView()->IsFirstResponder())
        return keyboard->textView().get();
    return nullptr;
}

std::u16string ScriptTextToUnits(const std::string& utf8)
{
    // Scripted text is plain: one unit per byte below 128, as the key path takes it too.
    std::u16string units;
    for (const char c : utf8)
        if (c > 0)
            units.push_back(static_cast<char16_t>(c));
    return units;
}
}

void InstallShellScriptedKeys(host::input::ScriptedInput& feed, host::foundation::RunLoop& loop)
{
    feed.SetHandler(host::input::EventType::Key, [&loop](const host::input::InputEvent& event) {
        const int keyCode = BridgeKeyCodeForName(event.text.c_str());
        if (keyCode == 0)
        {
            host::foundation::Log("No key is named \"%s\"", event.text.c_str());
            return;
        }
        PressKey(loop, keyCode, ModifierFlags(event.modifiers));
    });
    feed.SetHandler(host::input::EventType::Text, [&loop](const host::input::InputEvent& event) {
        // Typed on the on-screen keyboard while it is up, else on the hardware keyboard.
        if (host::uikit::TextEditor* editor = FocusedKeyboardEditor())
        {
            host::uikit::TypeInto(*editor, editor->Selection(), ScriptTextToUnits(event.text));
            return;
        }
        for (const char character : event.text)
            if (character > 0)
                PressKey(loop, character);
    });
    feed.SetHandler(host::input::EventType::Keyboard, [](const host::input::InputEvent& event) {
        KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
        if (keyboard == nullptr || !keyboard->active())
        {
            host::foundation::Log("The on-screen keyboard is not up for \"%s\"", event.text.c_str());
            return;
        }
        if (event.text == "done")
            keyboard->textInputDone();
        else if (event.text == "cancel")
            keyboard->textInputCancel();
        else
            host::foundation::Log("The on-screen keyboard has no button \"%s\"", event.text.c_str());
    });
}
