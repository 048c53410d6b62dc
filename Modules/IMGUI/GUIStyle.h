#pragma once
// The native GUI style: eight appearance states, four rect offsets, font and text settings, image placement, offsets
// and fixed sizes; and the content a control draws (text, tooltip, image). The managed GUIStyle owns one record; its
// drawing and text measurement work on the display state of the running GUI event. Main thread only.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/GUIStyleRecord.h"

struct GUIDisplayState;
class Texture;
namespace TextRendering
{
class Font;
}

// What a control shows. The texts are borrowed (not owned) UTF-16 views.
struct NativeGUIContent
{
    const uint16_t* text = nullptr;
    int32_t textLength = 0;
    const uint16_t* tooltip = nullptr;
    int32_t tooltipLength = 0;
    // Instance ID of a texture; 0 = none.
    int32_t image = 0;
};

// The texture a state's background names, when it resolves.
Texture* GetStyleStateBackground(const GUIStyleState& state);
Texture* GetContentImage(const NativeGUIContent& content);

// Drawing (on the display state of the running event).
const GUIStyleState& SelectStyleState(const GUIStyle& style, const GUIDisplayState& state, bool hover, bool active, bool on, bool keyboardFocus);
void DrawStyle(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const NativeGUIContent& content, bool hover, bool active, bool on,
    bool keyboardFocus);
void DrawStyleForControl(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const NativeGUIContent& content, int32_t controlID, bool on);
void DrawStyleWithTextSelection(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const NativeGUIContent& content, bool hover,
    bool active, bool on, bool keyboardFocus, bool drawAsComposition, int32_t first, int32_t last, const ColorRGBAf& cursorColor,
    const ColorRGBAf& selectionColor);
void DrawStyleCursor(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const NativeGUIContent& content, int32_t index,
    const ColorRGBAf& cursorColor);
// What a selection covers (one to three rects), or for first == last the one-pixel cursor; contentRect is the padded
// rect the lines of a selection over several lines reach across.
struct GUISelectionRects
{
    Rectf rects[3];
    int count = 0;
};
GUISelectionRects ComputeSelectionRects(const GUIStyle& style, const Rectf& rect, const NativeGUIContent& content, int32_t first, int32_t last,
    const Rectf& contentRect);
// The composition underline's thickness (x) and its offset below the line's top (y).
Vector2f CompositionUnderlineMetrics(float lineHeight);
// The texture over the rect with those border widths, through the GUI clip material and all its passes.
void DrawStyleTexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, int32_t left, int32_t right, int32_t top, int32_t bottom);

// Text layout and measuring.
TextRendering::Font* GetStyleFont(const GUIStyle& style);
float GetStyleLineHeight(const GUIStyle& style);
struct GUITextLayout;
GUITextLayout* GetStyleTextLayout(const GUIStyle& style, const Rectf& rect, const NativeGUIContent& content, ColorRGBA32 color);
GUITextLayout* MeasureStyleText(const GUIStyle& style, const Rectf& rect, const NativeGUIContent& content);

struct GUIImageAndTextPlacement
{
    Rectf imageRect{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf textRect{0.0f, 0.0f, 0.0f, 0.0f};
    float totalWidth = 0.0f;
    float totalHeight = 0.0f;
};
// The image size may shrink to fit; rects are only written when their width is positive.
GUIImageAndTextPlacement LayoutImageAndText(const Rectf& contentRect, Vector2f& imageSize, const Vector2f& textSize, int32_t imagePosition,
    int32_t alignment, const Vector2f& contentOffset);
// Where a layout of that anchor and height starts inside the rect.
Vector2f TextOrigin(int32_t anchor, const Rectf& rect, float layoutHeight);
void DrawStyleText(const GUIStyle& style, const Rectf& textRect, GUITextLayout& layout);

Vector2f CalcStyleSize(const GUIStyle& style, const NativeGUIContent& content, const Vector2f& constraints);
float CalcStyleHeight(const GUIStyle& style, const NativeGUIContent& content, float width);
Vector2f CalcStyleMinMaxWidth(const GUIStyle& style, const NativeGUIContent& content);
Vector2f GetCursorPixelPosition(const GUIStyle& style, const Rectf& rect, const NativeGUIContent& content, int32_t index);
int32_t GetCursorStringIndex(const GUIStyle& style, const Rectf& rect, const NativeGUIContent& content, const Vector2f& point);

// The rect shrunk by the offsets.
inline Rectf RemoveOffsets(const RectOffsetRecord& offsets, const Rectf& rect)
{
    return Rectf(rect.x + float(offsets.left), rect.y + float(offsets.top), rect.width - float(offsets.left + offsets.right),
        rect.height - float(offsets.top + offsets.bottom));
}
