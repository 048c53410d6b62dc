// Drawing a style for a rect and a content: the state picked from the control's situation, its background stretched
// with the border, then the image and the text inside the padding; text selections, the composition underline and
// the text cursor.
#include <algorithm>
#include <cmath>

#include "Modules/IMGUI/GUIResources.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Modules/IMGUI/GUITextLayouts.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/GUITexture.h"
#include "Runtime/Shaders/Material.h"

namespace
{
ColorRGBAf Modulate(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Resolves the background id and does not merely test it for zero. An id that no longer leads to a
// Texture2D counts as no background, and SelectStyleState then falls back to another state.
bool HasBackground(const GUIStyleState& state)
{
    return GetStyleStateBackground(state) != nullptr;
}

Rectf SnapRect(const Rectf& rect)
{
    Rectf pixels;
    return SnapGUIRect(rect, pixels);
}

// Fixed sizes replace the rect's, then the rect is snapped to whole pixels.
Rectf DrawnRect(const GUIStyle& style, const Rectf& rect)
{
    Rectf drawn = rect;
    // Zero stands for "not fixed", tested on each axis by itself, so a style can fix its height
    // and still follow the rect's width.
    if (style.fixedWidth != 0.0f)
        drawn.width = style.fixedWidth;
    if (style.fixedHeight != 0.0f)
        drawn.height = style.fixedHeight;
    return SnapRect(drawn);
}

// Edges clamped, so width and height never turn negative.
Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    // With a spanning 0 to 10 and b spanning 20 to 30, x0 is 20 and x1 is max(20, 10) = 20, so the
    // width is 0 instead of -10. DrawStyleContent tests for exactly that zero.
    const float x1 = std::max(x0, std::min(a.x + a.width, b.x + b.width)), y1 = std::max(y0, std::min(a.y + a.height, b.y + b.height));
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

Rectf Moved(const Rectf& rect, const Vector2f& by)
{
    return Rectf(rect.x + by.x, rect.y + by.y, rect.width, rect.height);
}

// The left and top edges belong to the rect, the right and bottom ones do not, so a point on the
// edge shared by two neighbours hits just one of them.
bool RectContainsPoint(const Rectf& rect, const Vector2f& p)
{
    return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height;
}

Vector2f EventMousePosition(const GUIDisplayState& state)
{
    return state.currentEvent != nullptr ? state.currentEvent->mousePosition : Vector2f(0.0f, 0.0f);
}

void DrawStyleBackground(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const GUIStyleState& chosen)
{
    // Set before the test for a background, so the clip is the visible rect on return whether or
    // not something was drawn.
    SetGUIClipRect(state.clipStack.GetVisibleRect());
    Texture* background = GetStyleStateBackground(chosen);
    if (background == nullptr)
        return;
    ColorRGBAf color = Modulate(state.vars.color, state.vars.backgroundColor);
    if (state.vars.enabled == 0)
        color.a *= 0.5f;
    const RectOffsetRecord& overflow = style.Overflow();
    // Overflow pushes each side outward: x 10 and width 100 with 2 on the left and 3 on the right
    // become x 8 and width 105. Only the background grows; the content is laid out from the rect
    // as passed.
    const Rectf grown(rect.x - float(overflow.left), rect.y - float(overflow.top), rect.width + float(overflow.left + overflow.right),
        rect.height + float(overflow.top + overflow.bottom));
    const RectOffsetRecord& border = style.Border();
    DrawStyleTexture(grown, background, color, border.left, border.right, border.top, border.bottom);
}

// The text is laid out first because its size decides how much room is left for the image. Both
// are then placed within the padding, and the clip is narrowed only if they do not fit.
void DrawStyleContent(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const NativeGUIContent& content, const GUIStyleState& chosen)
{
    ColorRGBAf base = Modulate(state.vars.color, state.vars.contentColor);
    // The state's text colour applies to the text alone; the image is drawn with base. The two are
    // separate values by now, so the disabled fade below halves each of them once.
    ColorRGBAf textColor = Modulate(chosen.textColor, base);
    if (state.vars.enabled == 0)
    {
        textColor.a *= 0.5f;
        base.a *= 0.5f;
    }
    GUITextLayout* layout = nullptr;
    Vector2f textSize(0.0f, 0.0f);
    IGUITextLayouts* layouts = GetGUITextLayouts();
    if (style.imagePosition != kGUIImageOnly && content.text != nullptr && content.textLength > 0)
    {
        // The layout gets the whole rect, since GetStyleTextLayout takes the padding off itself.
        // The colour is part of the request and so must be final here.
        layout = GetStyleTextLayout(style, rect, content, ColorRGBA32(textColor));
        if (layout != nullptr && layouts != nullptr)
            textSize = layouts->GetSize(*layout);
    }
    Texture* image = style.imagePosition != kGUITextOnly ? GetContentImage(content) : nullptr;
    Vector2f imageSize = image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f(0.0f, 0.0f);

    const Rectf contentRect = SnapRect(RemoveOffsets(style.Padding(), rect));
    // Shrinks imageSize in place where the image does not fit; the drawing below uses the size
    // held in imageRect.
    GUIImageAndTextPlacement placement = LayoutImageAndText(contentRect, imageSize, textSize, style.imagePosition, style.alignment, style.contentOffset);
    // Centring can leave the text on half a pixel, hence a second snap after the one for
    // contentRect.
    placement.textRect = SnapRect(placement.textRect);

    const Rectf& visible = state.clipStack.GetVisibleRect();
    bool narrowed = false;
    if (style.textClipping == 1 && (placement.totalWidth > contentRect.width || placement.totalHeight > contentRect.height))
    {
        // The padded rect moves along with the content and is then cut to the visible rect, so the
        // clip cannot reach outside the enclosing groups.
        const Rectf clip = Intersect(Moved(contentRect, style.contentOffset + style.clipOffset), visible);
        // Nothing would show. The clip has not been changed yet, so there is nothing to put back.
        if (clip.width == 0.0f || clip.height == 0.0f)
            return;
        SetGUIClipRect(clip);
        narrowed = true;
    }
    else
    {
        SetGUIClipRect(visible);
    }
    // A width of zero marks a part that was not placed.
    if (layout != nullptr && placement.textRect.width != 0.0f)
        DrawStyleText(style, placement.textRect, *layout);
    if (placement.imageRect.width != 0.0f && image != nullptr)
        DrawStyleTexture(placement.imageRect, image, base, 0, 0, 0, 0);
    // Otherwise whatever is drawn next without setting a clip would be cut to this control's
    // padding.
    if (narrowed)
        SetGUIClipRect(visible);
}

// The padded rect, and with text clipping the clip narrowed to it; answers whether it narrowed the clip.
bool BeginTextClip(const GUIStyle& style, const GUIDisplayState& state, const Rectf& rect, Rectf& contentRect, bool offsetFirst)
{
    const Rectf& visible = state.clipStack.GetVisibleRect();
    SetGUIClipRect(visible);
    // Filled in without clipping too, because callers take the left and right ends of full lines
    // from it.
    contentRect = RemoveOffsets(style.Padding(), rect);
    if (style.textClipping != 1)
        return false;
    const Vector2f offset = style.contentOffset + style.clipOffset;
    // The order matters once the content is larger than the view. With content 0 to 200, a view of
    // 0 to 100 and an offset of 10, moving first gives 10 to 100, while cutting first gives 10 to
    // 110.
    contentRect = offsetFirst ? Intersect(Moved(contentRect, offset), visible) : Moved(Intersect(contentRect, visible), offset);
    SetGUIClipRect(contentRect);
    return true;
}

void DrawWhite(const Rectf& rect, const ColorRGBAf& color)
{
    DrawStyleTexture(rect, GetWhiteTexture(), color, 0, 0, 0, 0);
}

// Draws either the selection or, where first equals last, the cursor. ComputeSelectionRects makes
// the same distinction for the shapes, so colour and shape agree.
void DrawSelection(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const NativeGUIContent& content, int32_t first, int32_t last,
    const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor)
{
    if (state.vars.enabled == 0)
        return;
    Rectf contentRect;
    const bool clipped = BeginTextClip(style, state, rect, contentRect, true);
    const ColorRGBAf color = Modulate(first == last ? cursorColor : selectionColor, state.vars.color);
    const GUISelectionRects covered = ComputeSelectionRects(style, rect, content, first, last, contentRect);
    for (int i = 0; i < covered.count; ++i)
        DrawWhite(covered.rects[i], color);
    if (clipped)
        SetGUIClipRect(state.clipStack.GetVisibleRect());
}

void DrawCompositionUnderline(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const NativeGUIContent& content, int32_t first,
    int32_t last, const GUIStyleState& chosen)
{
    if (state.vars.enabled == 0)
        return;
    Rectf contentRect;
    const bool clipped = BeginTextClip(style, state, rect, contentRect, false);
    // The same factors as the text in DrawStyleContent, so the line matches the colour of the
    // characters above it.
    const ColorRGBAf color = Modulate(Modulate(chosen.textColor, state.vars.color), state.vars.contentColor);
    const float lineHeight = GetStyleLineHeight(style);
    const Vector2f metrics = CompositionUnderlineMetrics(lineHeight);
    const float thickness = metrics.x, offset = metrics.y;
    // GetCursorPixelPosition adds clipOffset, which is taken off again here while contentOffset
    // stays. Taking the smaller index first lets the range be given in either order.
    Vector2f p = GetCursorPixelPosition(style, rect, content, std::min(first, last)) - style.clipOffset;
    const Vector2f q = GetCursorPixelPosition(style, rect, content, std::max(first, last)) - style.clipOffset;
    // One pass for each line before the last, with 0.01 to absorb rounding. With a line height of
    // 15.4 each step is 16 down, so from y 0 to y 32 there are two lines drawn to the right edge,
    // and the last one follows after the loop.
    while (p.y < q.y - 0.01f)
    {
        DrawWhite(Rectf(p.x, p.y + offset, contentRect.x + contentRect.width - p.x + 1.0f, thickness), color);
        p = Vector2f(contentRect.x, p.y + std::ceil(lineHeight));
    }
    // The extra 1 leaves a visible mark even where both ends fall on the same spot.
    DrawWhite(Rectf(p.x, p.y + offset, q.x - p.x + 1.0f, thickness), color);
    if (clipped)
        SetGUIClipRect(state.clipStack.GetVisibleRect());
}
}  // namespace

// Yields one rect for a cursor or a selection within a line, and two or three for a selection over
// several lines: the rest of the first line, the block between, and the start of the last line.
GUISelectionRects ComputeSelectionRects(const GUIStyle& style, const Rectf& rect, const NativeGUIContent& content, int32_t first, int32_t last,
    const Rectf& contentRect)
{
    GUISelectionRects covered;
    const float lineHeight = GetStyleLineHeight(style);
    // Does not check for room; the longest path below adds three rects, so the array must hold at
    // least that many.
    auto add = [&covered](const Rectf& r) { covered.rects[covered.count++] = r; };
    if (first == last)
    {
        Vector2f p = GetCursorPixelPosition(style, rect, content, first) - style.clipOffset;
        // At the end of a text that reaches the right edge the cursor stays inside.
        if (first == content.textLength && p.x >= rect.x + rect.width)
            p.x -= 1.0f;
        add(Rectf(p.x, p.y, 1.0f, lineHeight));
        return covered;
    }
    const Vector2f p = GetCursorPixelPosition(style, rect, content, std::min(first, last)) - style.clipOffset;
    const Vector2f q = GetCursorPixelPosition(style, rect, content, std::max(first, last)) - style.clipOffset;
    // Equal heights mean both ends lie on the same line.
    if (p.y == q.y)
    {
        add(Rectf(p.x, p.y, q.x - p.x + 1.0f, lineHeight));
        return covered;
    }
    add(Rectf(p.x, p.y, contentRect.x + contentRect.width - p.x, lineHeight));
    // With p.y 10, a line height of 16 and q.y 58, the block starts at 26 and is 32 high, which is
    // two full lines. For neighbouring lines its height is 0, yet it still counts as a rect.
    add(Rectf(contentRect.x, p.y + lineHeight, contentRect.width, q.y - p.y - lineHeight));
    // A selection that ends at the very start of a line has nothing to cover there.
    if (q.x != contentRect.x)
        add(Rectf(contentRect.x, q.y, q.x - contentRect.x + 1.0f, lineHeight));
    return covered;
}

// Returns the thickness in x and the distance from the line's top in y, so that the underline ends
// at 95% of the line height. For a height of 20 that is 1 and 18; for 100 it is 3 and 92.
Vector2f CompositionUnderlineMetrics(float lineHeight)
{
    const float thickness = std::max(lineHeight * 0.03f, 1.0f);
    return Vector2f(thickness, lineHeight * 0.95f - thickness);
}

Texture* GetStyleStateBackground(const GUIStyleState& state)
{
    return state.background != 0 ? dynamic_object_cast<Texture2D>(InstanceIdToObject(state.background)) : nullptr;
}

// Accepts any kind of texture, where a state's background must be a Texture2D.
Texture* GetContentImage(const NativeGUIContent& content)
{
    return content.image != 0 ? dynamic_object_cast<Texture>(InstanceIdToObject(content.image)) : nullptr;
}

// Weakest to strongest: hover, keyboard focus, active, disabled. A state takes part only if it has
// a background, so one that changes nothing but the text colour is not picked. The result refers
// into the style and lives no longer than it.
const GUIStyleState& SelectStyleState(const GUIStyle& style, const GUIDisplayState& state, bool hover, bool active, bool on, bool keyboardFocus)
{
    const GUIStyleState& normal = style.states[kGUIStateNormal];
    // Relies on the "on" states being stored in the same order as the others, so that one offset
    // serves both groups.
    const int32_t base = on ? kGUIStateOnNormal : kGUIStateNormal;
    const GUIStyleState& hoverState = style.states[base + kGUIStateHover];
    const GUIStyleState& focusedState = style.states[base + kGUIStateFocused];
    const GUIStyleState& activeState = style.states[base + kGUIStateActive];
    const bool enabled = state.vars.enabled != 0;

    const GUIStyleState* chosen = hover && HasBackground(hoverState) ? &hoverState : nullptr;
    if (keyboardFocus)
    {
        // Focus without a look of its own borrows the hover look, even when the pointer is
        // elsewhere.
        if (HasBackground(focusedState))
            chosen = &focusedState;
        else if (HasBackground(hoverState))
            chosen = &hoverState;
    }
    // A pressed control keeps this look only while hover holds as well.
    if (hover && active && HasBackground(activeState))
        chosen = &activeState;
    if (!enabled)
        chosen = &normal;
    if (!on)
        return chosen != nullptr && HasBackground(*chosen) ? *chosen : normal;
    // A disabled control had normal chosen above; when on, it shows the plain "on" look instead,
    // and normal again if that one has no background.
    if (chosen == nullptr || !HasBackground(*chosen) || !enabled)
        chosen = &style.states[kGUIStateOnNormal];
    return HasBackground(*chosen) ? *chosen : normal;
}

// Sets no clip rect itself; the one in force applies. Note the order of the borders: left, right,
// top, bottom.
void DrawStyleTexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    DrawGUITexture(rect, texture, left, right, top, bottom, ColorRGBA32(color), GetGUIClipMaterial(), -1);
}

void DrawStyle(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const NativeGUIContent& content, bool hover, bool active, bool on,
    bool keyboardFocus)
{
    const Rectf drawn = DrawnRect(style, rect);
    // Without shared state hovering counts as not allowed. This also suppresses the active look,
    // which needs hover.
    const bool hoverAllowed = state.shared != nullptr && state.shared->hoverAllowed != 0;
    const GUIStyleState& chosen = SelectStyleState(style, state, hover && hoverAllowed, active, on, keyboardFocus);
    DrawStyleBackground(style, state, drawn, chosen);
    DrawStyleContent(style, state, drawn, content, chosen);
}

void DrawStyleForControl(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const NativeGUIContent& content, int32_t controlID, bool on)
{
    const bool inside = RectContainsPoint(rect, EventMousePosition(state));
    const int32_t hot = state.shared != nullptr ? state.shared->hotControl : 0;
    bool hover = false, tooltipHover = false;
    if (inside && state.clipStack.IsPointerInside())
    {
        state.mouseUsed = 1;
        // While one control is hot the others do not light up. With control 7 hot and the pointer
        // over control 9, hover is false for 9, though its tooltip is still taken.
        hover = controlID == hot || hot == 0;
        tooltipHover = true;
    }
    const bool enabled = state.vars.enabled != 0;
    const bool keyboard = controlID == state.keyboardControl && enabled && state.vars.focusShown != 0;
    // Dragging off a pressed control drops its active look, and coming back restores it while the
    // control is still hot.
    DrawStyle(style, state, rect, content, hover, controlID == hot && inside && enabled, on, keyboard);
    if (content.tooltip != nullptr && content.tooltipLength > 0)
    {
        const std::u16string tooltip(reinterpret_cast<const char16_t*>(content.tooltip), size_t(content.tooltipLength));
        // The hot control offers its tooltip even with the pointer outside. A control drawn later
        // replaces the text, so the last one under the pointer wins.
        if (controlID == hot || tooltipHover)
            state.vars.mouseTooltip = std::make_unique<std::u16string>(tooltip);
        if (keyboard)
            state.vars.keyboardTooltip = std::make_unique<std::u16string>(tooltip);
    }
}

void DrawStyleWithTextSelection(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const NativeGUIContent& content, bool hover,
    bool active, bool on, bool keyboardFocus, bool drawAsComposition, int32_t first, int32_t last, const ColorRGBAf& cursorColor,
    const ColorRGBAf& selectionColor)
{
    const Rectf drawn = DrawnRect(style, rect);
    // The hover flag as given: whether the pointer is over another window does not matter here.
    const GUIStyleState& chosen = SelectStyleState(style, state, hover, active, on, keyboardFocus);
    DrawStyleBackground(style, state, drawn, chosen);
    // Drawn between background and content, so the characters stay readable on top of the
    // selection.
    if (keyboardFocus)
    {
        if (drawAsComposition)
        {
            DrawCompositionUnderline(style, state, drawn, content, first, last, chosen);
            // Passing first twice makes the range empty, which draws just the cursor.
            DrawSelection(style, state, drawn, content, first, first, cursorColor, selectionColor);
        }
        else
        {
            DrawSelection(style, state, drawn, content, first, last, cursorColor, selectionColor);
        }
    }
    DrawStyleContent(style, state, drawn, content, chosen);
}

// Uses the rect as given, without the fixed sizes and snapping that DrawnRect applies, and draws
// under the clip already in force. The cursor is one unit wide and as tall as a line.
void DrawStyleCursor(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const NativeGUIContent& content, int32_t index,
    const ColorRGBAf& cursorColor)
{
    if (state.vars.enabled == 0)
        return;
    const ColorRGBAf color = Modulate(cursorColor, state.vars.color);
    const Vector2f p = GetCursorPixelPosition(style, rect, content, index) - style.clipOffset;
    DrawWhite(Rectf(p.x, p.y, 1.0f, GetStyleLineHeight(style)), color);
}
