#pragma once
// Names of the 670 key codes ("a", "left ctrl", "mouse 0", "joystick 3 button 7", ...), as stored
// input axes name their buttons. The table is built by the input manager's class start-up and
// freed at its clean-up.
#include <cstdint>
#include <string>

inline constexpr int kKeyCodeCount = 670;
inline constexpr int kJoystickButton0 = 330;
inline constexpr int kJoystickButtonsPerRow = 20;

void InitializeKeyNames();
void CleanupKeyNames();
// "" for a code outside 0..669 or without a name.
const std::string& KeyCodeToName(int code);
// 0 for an empty or unknown name; for a name several codes share, the highest code.
int KeyNameToCode(const std::string& name);
