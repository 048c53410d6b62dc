/*
 * Builds a two-way table between key codes and names and answers lookups from it. BuildNames fills
 * a vector indexed by code, range after range, and InitializeKeyNames derives the reverse map from
 * that vector. Both lookups read the shared table without a lock and give an empty name or 0 until
 * it exists, so InitializeKeyNames has to run first.
 */
#include "Runtime/Input/KeyNames.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
struct KeyNameTable
{
    std::vector<std::string> names;
    std::unordered_map<std::string, int> codes;
};

std::unique_ptr<KeyNameTable> gKeyNames;

void Name(std::vector<std::string>& names, int code, std::string name)
{
    names[static_cast<size_t>(code)] = std::move(name);
}

std::vector<std::string> BuildNames()
{
    std::vector<std::string> names(kKeyCodeCount);
    const std::pair<int, const char*> controls[] = {{8, "backspace"}, {9, "tab"}, {12, "clear"}, {13, "return"}, {19, "pause"},
                                                    {27, "escape"}, {32, "space"}, {127, "delete"}};
    for (const auto& [code, name] : controls)
        Name(names, code, name);
    auto printable = [&](int first, int last) {
        for (int code = first; code <= last; ++code)
            Name(names, code, std::string(1, static_cast<char>(code)));
    };
    // Codes 65 to 90, the upper-case letters in ASCII, are left out and stay without a name.
    printable(33, 64);
    printable(91, 96);
    printable(97, 122);
    printable(123, 126);
    // Code 160 becomes "world 0" and code 255 "world 95".
    for (int code = 160; code <= 255; ++code)
        Name(names, code, "world " + std::to_string(code - 160));
    for (int digit = 0; digit <= 9; ++digit)
        Name(names, 256 + digit, "[" + std::to_string(digit) + "]");
    const char* const keypad[] = {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals", "up", "down", "right", "left", "insert", "home", "end",
                                  "page up", "page down"};
    for (int i = 0; i < 16; ++i)
        Name(names, 266 + i, keypad[i]);
    for (int f = 1; f <= 15; ++f)
        Name(names, 281 + f, "f" + std::to_string(f));
    const char* const modifiers[] = {"numlock", "caps lock", "scroll lock", "right shift", "left shift", "right ctrl", "left ctrl", "right alt",
                                     "left alt", "right cmd", "left cmd", "left super", "right super", "alt gr", "compose", "help",
                                     "print screen", "sys req", "break", "menu", "power", "euro", "undo"};
    // The bound must match the array: 23 names fill 300 to 322, and the mouse buttons start at
    // 323.
    for (int i = 0; i < 23; ++i)
        Name(names, 300 + i, modifiers[i]);
    for (int button = 0; button <= 6; ++button)
        Name(names, 323 + button, "mouse " + std::to_string(button));
    for (int button = 0; button < kJoystickButtonsPerRow; ++button)
        Name(names, kJoystickButton0 + button, "joystick button " + std::to_string(button));
    // Joystick n starts at 330 + 20 * n, behind the row that names no joystick. Joystick 16 button
    // 19 lands on 330 + 320 + 19 = 669, the last index of the vector.
    for (int joystick = 1; joystick <= 16; ++joystick)
        for (int button = 0; button < kJoystickButtonsPerRow; ++button)
            Name(names, kJoystickButton0 + kJoystickButtonsPerRow * joystick + button, "joystick " + std::to_string(joystick) + " button " + std::to_string(button));
    return names;
}

const std::string& EmptyName()
{
    static const std::string empty;
    return empty;
}
}

void InitializeKeyNames()
{
    if (gKeyNames != nullptr)
        return;
    auto table = std::make_unique<KeyNameTable>();
    table->names = BuildNames();
    // Codes run upwards and an assignment replaces an earlier one, which is how the highest code
    // wins a shared name.
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        const std::string& name = table->names[static_cast<size_t>(code)];
        if (!name.empty())
            table->codes[name] = code;
    }
    gKeyNames = std::move(table);
}

void CleanupKeyNames()
{
    gKeyNames.reset();
}

const std::string& KeyCodeToName(int code)
{
    if (gKeyNames == nullptr || code < 0 || code >= kKeyCodeCount)
        return EmptyName();
    // The reference points into the table and is invalid after CleanupKeyNames.
    return gKeyNames->names[static_cast<size_t>(code)];
}

int KeyNameToCode(const std::string& name)
{
    // 0 can stand for failure because BuildNames gives code 0 no name.
    if (gKeyNames == nullptr || name.empty())
        return 0;
    auto found = gKeyNames->codes.find(name);
    return found != gKeyNames->codes.end() ? found->second : 0;
}
