#pragma once
// The engine's list of joystick names beyond the platform's own controllers: input devices that
// are not platform controllers register a name here and are numbered after the platform's
// joysticks. The platform's list is asked again at most once a second. Main thread only.
#include <vector>

#include "Runtime/Core/CoreString.h"

using PlatformJoystickNamesFunction = void (*)(std::vector<core::string>& names);
using JoystickClockFunction = double (*)();

// The platform's joystick names and the clock (seconds) that paces asking for them; null
// restores none and a steady clock.
void SetPlatformJoystickNamesFunction(PlatformJoystickNamesFunction function);
void SetJoystickNamesClock(JoystickClockFunction clock);

// The joystick number of the name: its position in the list after the platform's joysticks. A
// name not yet listed is appended, marked connected; names compare exactly. -1 for null.
int RegisterJoystickName(const char* name);
// Sets the connected flag of every entry with this name.
void SetJoystickNameConnected(const char* name, bool connected);
// Whether the listed name is marked connected; false when it is not listed.
bool IsJoystickNameConnected(const char* name);
// Every joystick's name in joystick order: the platform's, then the registered ones, a
// registered name that is not connected as "" (so position i stays joystick i + 1).
void GetJoystickNames(std::vector<core::string>& names);
// Forgets every registered name (and the platform list it last read).
void ClearJoystickNames();
