#pragma once
// One input event for the immediate-mode GUI. The record owns its command name, so copies
// duplicate it and destruction frees it.
#include <cstdint>

#include "Runtime/Math/Vector2.h"

enum GUIInputEventType : int32_t
{
    kGUIEventMouseDown = 0,
    kGUIEventMouseUp = 1,
    kGUIEventMouseMove = 2,
    kGUIEventMouseDrag = 3,
    kGUIEventKeyDown = 4,
    kGUIEventKeyUp = 5,
    kGUIEventNone = 11,
    kGUIEventUsed = 12,
};

struct GUIInputEvent
{
    // Type 11, the display index given, every other field zero.
    explicit GUIInputEvent(int32_t display = 0);
    GUIInputEvent(const GUIInputEvent& other);
    GUIInputEvent& operator=(const GUIInputEvent& other);
    ~GUIInputEvent();

    // Replaces the command name by a copy of name (null clears it).
    void SetCommandName(const char* name);
    const char* GetCommandName() const { return commandName; }

    int32_t type;
    int32_t reserved;
    // Pixels, y measured from the bottom of the display.
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button;
    int32_t modifiers;
    float pressure;
    int32_t clickCount;
    int16_t character;
    uint16_t keyCode;
    int32_t displayIndex;
    // Owned; null when the event is no command.
    char* commandName;
    uint8_t flag;
};
