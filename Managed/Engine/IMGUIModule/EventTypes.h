// The value types of the managed GUI event: its type, modifier flags, the keys and the controls' focus types.
#pragma once
#include <cstdint>

#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

// The types the GUI code tests by name; 9, 10, 15, 16, 20 and 21 are further pointer events, known by number only.
enum class EventType : int32_t {
    MouseDown = 0, MouseUp = 1, MouseMove = 2, MouseDrag = 3, KeyDown = 4, KeyUp = 5, ScrollWheel = 6, Repaint = 7,
    Layout = 8, Ignore = 11, Used = 12, ValidateCommand = 13, ExecuteCommand = 14,
};

// 32 is left out of event equality; 64 marks keys that type no character.
enum class EventModifiers : int32_t {
    None = 0, Shift = 1, Control = 2, Alt = 4, Command = 8, CapsLock = 32, NoCharacter = 64,
};

// Keyboard-focusable are the odd values and those above 2.
enum class FocusType : int32_t { Keyboard = 1, NotFocusable = 2 };

// The input manager's key numbering; the members are named after its key names.
enum class KeyCode : int32_t {
    None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32,
    Digit0 = 48, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod = 266, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter, KeypadEquals,
    Up = 273, Down, Right, Left, Insert, Home, End, PageUp, PageDown,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15,
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::EventType)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::EventModifiers)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::FocusType)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::KeyCode)
