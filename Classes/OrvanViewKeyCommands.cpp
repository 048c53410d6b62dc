/*
 * Turns hardware-keyboard commands into key presses for the engine. A command reports only the
 * press, so the key is remembered in gLastPressedKey and released when the next command arrives or
 * the command list is asked for again. At most one key is therefore held down through this path at
 * a time.
 */
#include "Classes/OrvanViewKeyCommands.h"

#include <string>

#include "Classes/KeyboardDelegate.h"
#include "Platform/iOS/BridgeInput.h"

using host::uikit::KeyCommand;

namespace
{
// Zero means that no key is waiting for its release.
int32_t gLastPressedKey = 0;

std::vector<KeyCommand> CreateKeyboard()
{
    // The backslash is listed twice, as the platform list has it.
    const std::u16string plain = u"1234567890-=qwertyuiop[]asdfghjkl;'\\`zxcvbnm,./!@#$%^&*()_+{}:\"|<>?~ \t\r\b\\";
    const std::u16string keypad = u"1234567890-=*+/.\r";
    std::vector<KeyCommand> commands;
    commands.reserve(plain.size() + keypad.size() + 11);
    for (const char16_t character : plain)
        commands.push_back({std::u16string(1, character), 0});
    for (const char16_t character : keypad)
        commands.push_back({std::u16string(1, character), host::uikit::kKeyModifierNumericPad});
    for (const char16_t* input : {host::uikit::kKeyInputUpArrow, host::uikit::kKeyInputDownArrow, host::uikit::kKeyInputLeftArrow,
                                  host::uikit::kKeyInputRightArrow, host::uikit::kKeyInputEscape})
        commands.push_back({input, 0});
    for (const uint32_t flag : {host::uikit::kKeyModifierAlphaShift, host::uikit::kKeyModifierShift, host::uikit::kKeyModifierControl,
                                host::uikit::kKeyModifierAlternate, host::uikit::kKeyModifierCommand})
        commands.push_back({u"", flag});
    return commands;
}

// Maps a keypad character to the keypad's own key, so that it differs from the main row. A
// character without a keypad name returns the key the caller had already worked out.
int KeypadKey(char character, int key)
{
    switch (character)
    {
    case '\r': return BridgeKeyCodeForName("enter");
    case '*': return BridgeKeyCodeForName("[*]");
    case '+': return BridgeKeyCodeForName("[+]");
    case '-': return BridgeKeyCodeForName("[-]");
    case '.': return BridgeKeyCodeForName("[.]");
    case '/': return BridgeKeyCodeForName("[/]");
    case '=': return BridgeKeyCodeForName("equals");
    default: break;
    }
    if (character >= '0' && character <= '9')
    {
        // Builds the name from the digit: '7' becomes "[7]".
        const char name[] = {'[', character, ']', 0};
        return BridgeKeyCodeForName(name);
    }
    return key;
}
}

// Accepts the non-zero ASCII codes. Zero is left out because it stands for "no key" here.
bool OrvanViewIsValidCodeForButton(int32_t code)
{
    return code >= 1 && code <= 127;
}

// Can be called at any time: with nothing held it does nothing, and clearing the key afterwards
// prevents a second release.
void OrvanViewReleaseKeyCommandButton()
{
    if (gLastPressedKey == 0)
        return;
    SetKeyFromPlatform(gLastPressedKey, false);
    gLastPressedKey = 0;
}

const std::vector<KeyCommand>* OrvanViewKeyCommands()
{
    // Released before the keyboard check, so a held key goes up even when no list is returned.
    OrvanViewReleaseKeyCommandButton();
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    if (keyboard && keyboard->status() == 0)
        return nullptr;
    // Built on the first call that gets this far and kept for the process, so the returned pointer
    // stays valid.
    static const std::vector<KeyCommand> commands = CreateKeyboard();
    return &commands;
}

// The tests run in order and a later match replaces an earlier one. 'a' with Shift and Control
// starts as 97, becomes left shift and ends as left ctrl, so the letter itself is not reported.
void OrvanViewHandleKeyCommand(const KeyCommand& command)
{
    OrvanViewReleaseKeyCommandButton();
    const char c = command.input.empty() ? 0 : static_cast<char>(static_cast<signed char>(command.input.front()));
    const uint32_t flags = command.modifierFlags;
    int key = 0;
    if (flags & host::uikit::kKeyModifierAlphaShift)
        key = BridgeKeyCodeForName("caps lock");
    else if (OrvanViewIsValidCodeForButton(c))
        key = c;
    if (flags & host::uikit::kKeyModifierShift)
        key = BridgeKeyCodeForName("left shift");
    if (flags & host::uikit::kKeyModifierControl)
        key = BridgeKeyCodeForName("left ctrl");
    if (flags & host::uikit::kKeyModifierAlternate)
        key = BridgeKeyCodeForName("left alt");
    if (flags & host::uikit::kKeyModifierCommand)
        key = BridgeKeyCodeForName("left cmd");
    // The key found so far is passed along as the fallback for characters the keypad mapping does
    // not know.
    if (flags & host::uikit::kKeyModifierNumericPad)
        key = KeypadKey(c, key);
    const struct
    {
        const char16_t* input;
        const char* name;
    } kSpecial[] = {{host::uikit::kKeyInputUpArrow, "up"}, {host::uikit::kKeyInputDownArrow, "down"},
                    {host::uikit::kKeyInputRightArrow, "right"}, {host::uikit::kKeyInputLeftArrow, "left"},
                    {host::uikit::kKeyInputEscape, "escape"}};
    // Checked last and against the whole input. The code above looked only at the first character,
    // so a match here must override what that gave.
    for (const auto& special : kSpecial)
        if (command.input == special.input)
            key = BridgeKeyCodeForName(special.name);
    // Key 0 is reported down too, as the platform's list does for an unmapped command.
    SetKeyFromPlatform(key, true);
    gLastPressedKey = key;
}
