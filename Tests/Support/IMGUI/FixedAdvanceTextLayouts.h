#pragma once
// A text-layout double for GUI tests: every character advances the same width and lines have a fixed height, so no
// test depends on a font; with a wrap width a line holds as many whole characters as fit. It keeps one layout per distinct request (text, colour, wrap width, scale, anchor) and
// counts what was asked, which shows whether two callers share cache entries.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Modules/IMGUI/GUITextLayouts.h"

namespace orvan::test
{
struct FixedAdvanceLayout
{
    std::u16string text;
    uint32_t color = 0;
    float wrapWidth = 0.0f;
    float scale = 1.0f;
    int32_t anchor = 0;
    int32_t fontSize = 0;
    int draws = 0;
};

class FixedAdvanceTextLayouts final : public IGUITextLayouts
{
public:
    FixedAdvanceTextLayouts(float advance, float lineHeight) : m_Advance(advance), m_LineHeight(lineHeight) { SetGUITextLayoutsOverride(this); }
    ~FixedAdvanceTextLayouts() override { SetGUITextLayoutsOverride(nullptr); }
    FixedAdvanceTextLayouts(const FixedAdvanceTextLayouts&) = delete;
    FixedAdvanceTextLayouts& operator=(const FixedAdvanceTextLayouts&) = delete;

    GUITextLayout* GetLayout(const GUITextRequest& request) override
    {
        ++requests;
        lastRequest = request;
        const std::u16string text(reinterpret_cast<const char16_t*>(request.text), size_t(request.length));
        for (auto& layout : layouts)
            if (layout->text == text && layout->color == request.color.rgba && layout->wrapWidth == request.wrapWidth && layout->scale == request.scale &&
                layout->anchor == request.anchor && layout->fontSize == request.fontSize)
                return reinterpret_cast<GUITextLayout*>(layout.get());
        layouts.push_back(std::make_unique<FixedAdvanceLayout>(
            FixedAdvanceLayout{text, request.color.rgba, request.wrapWidth, request.scale, request.anchor, request.fontSize, 0}));
        return reinterpret_cast<GUITextLayout*>(layouts.back().get());
    }
    Vector2f GetSize(const GUITextLayout& layout) override
    {
        const int32_t count = int32_t(Of(layout).text.size());
        const int32_t perLine = PerLine(Of(layout));
        const int32_t lines = count == 0 ? 1 : (count + perLine - 1) / perLine;
        return Vector2f(m_Advance * float(std::min(count, perLine)), m_LineHeight * float(lines));
    }
    int32_t GetAnchor(const GUITextLayout& layout) override { return Of(layout).anchor; }
    // Lines start at the rect's left edge, the first at its top.
    Vector2f CursorPosition(GUITextLayout& layout, const Rectf& rect, int32_t index) override
    {
        const int32_t clamped = std::max(0, std::min(index, int32_t(Of(layout).text.size())));
        const int32_t perLine = PerLine(Of(layout));
        // The end of a full line stays on it.
        const int32_t line = clamped == 0 ? 0 : (clamped - 1) / perLine;
        return Vector2f(rect.x + m_Advance * float(clamped - line * perLine), rect.y + m_LineHeight * float(line));
    }
    int32_t CharacterAt(GUITextLayout& layout, const Rectf& rect, const Vector2f& point) override
    {
        const int32_t index = int32_t((point.x - rect.x) / m_Advance + 0.5f);
        return std::max(0, std::min(index, int32_t(Of(layout).text.size())));
    }
    void DrawMesh(GUITextLayout& layout, uint32_t) override { ++Of(layout).draws; }

    std::vector<std::unique_ptr<FixedAdvanceLayout>> layouts;
    GUITextRequest lastRequest;
    int requests = 0;

private:
    int32_t PerLine(const FixedAdvanceLayout& layout) const
    {
        const int32_t fit = layout.wrapWidth > 0.0f ? int32_t(layout.wrapWidth / m_Advance) : 0;
        return fit > 0 ? fit : std::max(int32_t(layout.text.size()), 1);
    }
    static FixedAdvanceLayout& Of(GUITextLayout& layout) { return reinterpret_cast<FixedAdvanceLayout&>(layout); }
    static const FixedAdvanceLayout& Of(const GUITextLayout& layout) { return reinterpret_cast<const FixedAdvanceLayout&>(layout); }
    float m_Advance;
    float m_LineHeight;
};
}
