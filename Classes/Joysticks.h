#pragma once
// Game controllers as joysticks of the input manager. Once per frame every controller's sticks,
// pads, buttons, triggers and motion become joystick axes and key presses, both per controller
// ("joystick %d button %d") and over all controllers together ("joystick button %d"). Joysticks
// are numbered from 1 in the order of the controller list. Main thread only.
#include <cstddef>

inline constexpr int kJoystickButtonCount = 17;

// The joystick pass; the first one loads the controller framework.
void JoysticksUpdate();
int JoystickCount();
// "[kind,connection] joystick n by vendor", or "unknown" without a controller at that index;
// cut to `size` bytes with the terminator.
void JoystickName(int index, char* buffer, size_t size);

// The rotation that turns `a` into `b`, as x, y, z, w.
void RotationBetweenVectors(const float a[3], const float b[3], float out[4]);

// Forgets the framework, the key codes, the pressed keys, pause flags and attitude history.
void JoysticksReset();
