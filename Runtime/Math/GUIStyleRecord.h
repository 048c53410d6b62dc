#pragma once
// The stored part of a GUI style: eight appearance states, four rect offsets, font and text settings, image placement,
// offsets and fixed sizes. Plain data, so that the script serializer can move it as a value; the immediate-mode GUI
// module draws and measures it.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/RectOffsetRecord.h"
#include "Runtime/Math/Vector2.h"

struct GUIStyleState
{
    // Instance ID of a 2D texture; 0 = none.
    int32_t background = 0;
    ColorRGBAf textColor{0.0f, 0.0f, 0.0f, 1.0f};
};

enum GUIStyleStateIndex : int32_t
{
    kGUIStateNormal = 0,
    kGUIStateHover,
    kGUIStateActive,
    kGUIStateFocused,
    kGUIStateOnNormal,
    kGUIStateOnHover,
    kGUIStateOnActive,
    kGUIStateOnFocused,
    kGUIStateCount,
};

enum GUIRectOffsetIndex : int32_t
{
    kGUIOffsetBorder = 0,
    kGUIOffsetMargin,
    kGUIOffsetPadding,
    kGUIOffsetOverflow,
    kGUIOffsetCount,
};

enum GUIImagePosition : int32_t
{
    kGUIImageLeft = 0,
    kGUIImageAbove = 1,
    kGUIImageOnly = 2,
    kGUITextOnly = 3,
};

struct GUIStyle
{
    core::string name{kMemString};
    // Normal, hover, active, focused, then the same four for "on".
    GUIStyleState states[kGUIStateCount];
    // Border, margin, padding, overflow.
    RectOffsetRecord offsets[kGUIOffsetCount];
    int32_t font = 0;
    // Row x 3 + column: rows upper, middle, lower; columns left, centre, right.
    int32_t alignment = 0;
    bool wordWrap = false;
    bool richText = true;
    // 0 overflow, 1 clip.
    int32_t textClipping = 0;
    int32_t imagePosition = kGUIImageLeft;
    Vector2f contentOffset{0.0f, 0.0f};
    // Subtracted from cursor and selection positions, added to the text clip.
    Vector2f clipOffset{0.0f, 0.0f};
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    bool stretchWidth = true;
    bool stretchHeight = false;

    const RectOffsetRecord& Border() const { return offsets[kGUIOffsetBorder]; }
    const RectOffsetRecord& Padding() const { return offsets[kGUIOffsetPadding]; }
    const RectOffsetRecord& Overflow() const { return offsets[kGUIOffsetOverflow]; }
};
