#include "Managed/Engine/IMGUIModule/GUILayoutEntry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Metadata.h"

namespace Managed::OrvanEngine {

namespace {
using Entries = System::Collections::Generic::List<Ref<GUILayoutEntry>>;

// When a > b and v >= a the result is b: the group never shrinks a child below nothing to fit.
float ClampSize(float v, float a, float b) { return v < a ? a : (v > b ? b : v); }
float LerpSize(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
// The default rounding mode sends halves to the even neighbour.
float RoundToUnit(float v) { return std::nearbyint(v); }

GUIStyle& StyleOf(const Ref<GUIStyle>& style) {
    if (zorbel::IsNull(style)) zorbel::RaiseNullReference();
    return *style.Get();
}

// One direction of an entry: horizontal reads widths, left and right; vertical reads heights, top and bottom.
struct Axis {
    bool horizontal;
    float Min(GUILayoutEntry& e) const { return horizontal ? e.minWidth : e.minHeight; }
    float Max(GUILayoutEntry& e) const { return horizontal ? e.maxWidth : e.maxHeight; }
    int32_t Stretch(GUILayoutEntry& e) const { return horizontal ? e.stretchWidth : e.stretchHeight; }
    float Near(RectOffset& o) const { return static_cast<float>(horizontal ? o.get_left() : o.get_top()); }
    float Far(RectOffset& o) const { return static_cast<float>(horizontal ? o.get_right() : o.get_bottom()); }
    float Sum(RectOffset& o) const { return static_cast<float>(horizontal ? o.get_horizontal() : o.get_vertical()); }
    void Place(GUILayoutEntry& e, float position, float size) const {
        if (horizontal)
            e.PlaceHorizontally(position, size);
        else
            e.PlaceVertically(position, size);
    }
};

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(v));
    return text;
}
}  // namespace

// LayoutOption

void LayoutOption::ctor(int32_t kindValue, Ref<System::Object> boxedValue) {
    System::Object::ctor();
    kind = kindValue;
    value = boxedValue;
}

float LayoutOption::FloatValue() { return zorbel::UnboxAs<float>(value.Object()); }
int32_t LayoutOption::IntValue() { return zorbel::UnboxAs<int32_t>(value.Object()); }

// GUILayoutEntry

void GUILayoutEntry::ctor(float minW, float maxW, float minH, float maxH, Ref<GUIStyle> entryStyle) {
    System::Object::ctor();
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    rect = Rect{};
    usesMargins = true;
    set_style(zorbel::IsNull(entryStyle) ? GUIStyle::get_none() : entryStyle);
}

void GUILayoutEntry::ctor(float minW, float maxW, float minH, float maxH, Ref<GUIStyle> entryStyle, LayoutOptions options) {
    System::Object::ctor();
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    rect = Rect{};
    usesMargins = true;
    set_style(entryStyle);
    ApplyOptions(options);
}

void GUILayoutEntry::set_style(Ref<GUIStyle> value) {
    style = value;
    ApplyStyle(value);
}

Ref<RectOffset> GUILayoutEntry::GetMargin() { return StyleOf(style).get_margin(); }

void GUILayoutEntry::PlaceHorizontally(float x, float width) {
    rect.m_XMin = x;
    rect.m_Width = width;
}

void GUILayoutEntry::PlaceVertically(float y, float height) {
    rect.m_YMin = y;
    rect.m_Height = height;
}

void GUILayoutEntry::ApplyStyle(Ref<GUIStyle> value) {
    GUIStyle& s = StyleOf(value);
    stretchWidth = s.get_fixedWidth() == 0.0f && s.get_stretchWidth() ? 1 : 0;
    stretchHeight = s.get_fixedHeight() == 0.0f && s.get_stretchHeight() ? 1 : 0;
    style = value;
}

void GUILayoutEntry::ApplyOptions(LayoutOptions options) {
    if (zorbel::IsNull(options)) return;
    for (int32_t i = 0; i < options->get_Length(); ++i) {
        Ref<LayoutOption> option = options->Data()[i];
        if (zorbel::IsNull(option)) zorbel::RaiseNullReference();
        switch (option->kind) {
            case LayoutOption::FixedWidth:
                minWidth = maxWidth = option->FloatValue();
                stretchWidth = 0;
                break;
            case LayoutOption::FixedHeight:
                minHeight = maxHeight = option->FloatValue();
                stretchHeight = 0;
                break;
            case LayoutOption::MinWidth:
                minWidth = option->FloatValue();
                if (minWidth > maxWidth) maxWidth = minWidth;
                break;
            case LayoutOption::MaxWidth:
                maxWidth = option->FloatValue();
                if (minWidth > maxWidth) minWidth = maxWidth;
                stretchWidth = 0;
                break;
            case LayoutOption::MinHeight:
                minHeight = option->FloatValue();
                if (minHeight > maxHeight) maxHeight = minHeight;
                break;
            case LayoutOption::MaxHeight:
                maxHeight = option->FloatValue();
                if (minHeight > maxHeight) minHeight = maxHeight;
                stretchHeight = 0;
                break;
            case LayoutOption::StretchWidth: stretchWidth = option->IntValue(); break;
            case LayoutOption::StretchHeight: stretchHeight = option->IntValue(); break;
            default: break;
        }
    }
    if (maxWidth != 0.0f && maxWidth < minWidth) maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight) maxHeight = minHeight;
}

Ref<System::String> GUILayoutEntry::ToString() {
    std::string text(static_cast<size_t>(std::max(debugIndent, 0)), ' ');
    text += zorbel::IsNull(style) ? std::string("(no style)") : style->get_name()->ToUtf8();
    text += std::string(" ") + klass_->name + " (" + Number(rect.m_XMin) + " .. " + Number(rect.m_XMin + rect.m_Width) + ", " +
            Number(rect.m_YMin) + " .. " + Number(rect.m_YMin + rect.m_Height) + ")";
    text += " width " + Number(minWidth) + " to " + Number(maxWidth) + (stretchWidth != 0 ? " stretching" : "");
    text += ", height " + Number(minHeight) + " to " + Number(maxHeight) + (stretchHeight != 0 ? " stretching" : "");
    return System::String::FromUtf8(text);
}

// GUILayoutGroup

void GUILayoutGroup::ctor() {
    entries = zorbel::New<Entries>();
    vertical = true;
    originAtZero = false;
    spacing = 0.0f;
    windowGroup = false;
    windowId = -1;
    cursor = 0;
    stretchSumX = 100;
    stretchSumY = 100;
    heightOptionGiven = false;
    widthOptionGiven = false;
    contentMinWidth = contentMaxWidth = 100.0f;
    contentMinHeight = contentMaxHeight = 100.0f;
    // Made before the entry part: assigning the style copies its margin in here.
    ownMargin = zorbel::New<RectOffset>();
    GUILayoutEntry::ctor(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
}

bool GUILayoutGroup::HasOwnStyle() { return style.Get() != GUIStyle::get_none().Get(); }

void GUILayoutGroup::ApplyStyle(Ref<GUIStyle> value) {
    GUILayoutEntry::ApplyStyle(value);
    RectOffset& margin = *value->get_margin().Get();
    ownMargin->set_left(margin.get_left());
    ownMargin->set_right(margin.get_right());
    ownMargin->set_top(margin.get_top());
    ownMargin->set_bottom(margin.get_bottom());
}

void GUILayoutGroup::ApplyOptions(LayoutOptions options) {
    if (zorbel::IsNull(options)) return;
    GUILayoutEntry::ApplyOptions(options);
    for (int32_t i = 0; i < options->get_Length(); ++i) {
        LayoutOption& option = *options->Data()[i].Get();
        switch (option.kind) {
            case LayoutOption::FixedWidth:
            case LayoutOption::MinWidth:
            case LayoutOption::MaxWidth: widthOptionGiven = true; break;
            case LayoutOption::FixedHeight:
            case LayoutOption::MinHeight:
            case LayoutOption::MaxHeight: heightOptionGiven = true; break;
            case LayoutOption::Spacing: spacing = static_cast<float>(option.IntValue()); break;
            default: break;
        }
    }
}

void GUILayoutGroup::MeasureWidth() { Measure(true); }
void GUILayoutGroup::MeasureHeight() { Measure(false); }

// Widths and heights measure alike: along the group's direction children add up with collapsed margins and
// spacing; across it the largest child counts (with its margins for widths only, as a column's width needs them).
void GUILayoutGroup::Measure(bool horizontal) {
    const Axis axis{horizontal};
    GUIStyle& s = StyleOf(style);
    RectOffset& padding = *s.get_padding().Get();
    float& ownMin = horizontal ? minWidth : minHeight;
    float& ownMax = horizontal ? maxWidth : maxHeight;
    int32_t& ownStretch = horizontal ? stretchWidth : stretchHeight;
    float& contentMin = horizontal ? contentMinWidth : contentMinHeight;
    float& contentMax = horizontal ? contentMaxWidth : contentMaxHeight;
    int32_t& stretchSum = horizontal ? stretchSumX : stretchSumY;
    const int32_t count = entries->get_Count();
    if (count == 0) {
        ownMin = ownMax = axis.Sum(padding);
        return;
    }
    contentMin = contentMax = 0.0f;
    stretchSum = 0;
    float nearMargin = 0.0f;
    float farMargin = 0.0f;
    const bool along = horizontal != vertical;
    bool first = true;
    float lastMargin = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        GUILayoutEntry& child = *entries->get_Item(i).Get();
        if (horizontal)
            child.MeasureWidth();
        else
            child.MeasureHeight();
        RectOffset& margin = *child.GetMargin().Get();
        if (along) {
            if (child.usesMargins) {
                const float gap = first ? 0.0f : std::max(lastMargin, axis.Near(margin));
                first = false;
                contentMin += (axis.Min(child) + spacing) + gap;
                contentMax += (axis.Max(child) + spacing) + gap;
                lastMargin = axis.Far(margin);
            } else {
                contentMin += axis.Min(child);
                contentMax += axis.Max(child);
            }
        } else if (child.usesMargins) {
            nearMargin = first ? axis.Near(margin) : std::min(nearMargin, axis.Near(margin));
            farMargin = first ? axis.Far(margin) : std::min(farMargin, axis.Far(margin));
            first = false;
            const float marginSum = horizontal ? axis.Sum(margin) : 0.0f;
            contentMin = std::max(axis.Min(child) + marginSum, contentMin);
            contentMax = std::max(axis.Max(child) + marginSum, contentMax);
        }
        stretchSum += axis.Stretch(child);
    }
    if (along) {
        contentMin -= spacing;
        contentMax -= spacing;
        nearMargin = axis.Near(*entries->get_Item(0)->GetMargin().Get());
        farMargin = lastMargin;
    } else if (horizontal) {
        contentMin -= nearMargin + farMargin;
        contentMax -= nearMargin + farMargin;
    }
    // A style, or a size option across the other direction, keeps the padding; otherwise the children's outer
    // margins become the group's own.
    float nearPadding = 0.0f;
    float farPadding = 0.0f;
    if (HasOwnStyle() || (horizontal ? heightOptionGiven : widthOptionGiven)) {
        nearPadding = std::max(axis.Near(padding), nearMargin);
        farPadding = std::max(axis.Far(padding), farMargin);
    } else if (horizontal) {
        ownMargin->set_left(static_cast<int32_t>(nearMargin));
        ownMargin->set_right(static_cast<int32_t>(farMargin));
    } else {
        ownMargin->set_top(static_cast<int32_t>(nearMargin));
        ownMargin->set_bottom(static_cast<int32_t>(farMargin));
    }
    ownMin = std::max(ownMin, (nearPadding + contentMin) + farPadding);
    if (ownMax == 0.0f) {
        const bool styleStretches = horizontal ? s.get_stretchWidth() : s.get_stretchHeight();
        ownStretch = ownStretch + stretchSum + (styleStretches ? 1 : 0);
        ownMax = (nearPadding + contentMax) + farPadding;
    } else {
        ownStretch = 0;
    }
    ownMax = std::max(ownMax, ownMin);
    const float fixedSize = horizontal ? s.get_fixedWidth() : s.get_fixedHeight();
    if (fixedSize != 0.0f) {
        ownMin = ownMax = fixedSize;
        ownStretch = 0;
    }
}

void GUILayoutGroup::PlaceHorizontally(float x, float width) {
    GUILayoutEntry::PlaceHorizontally(x, width);
    if (originAtZero) x = 0.0f;
    if (vertical)
        PlaceAcross(x, width, true);
    else
        PlaceAlong(x, width, true);
}

void GUILayoutGroup::PlaceVertically(float y, float height) {
    GUILayoutEntry::PlaceVertically(y, height);
    if (entries->get_Count() == 0) return;
    if (originAtZero) y = 0.0f;
    if (vertical)
        PlaceAlong(y, height, false);
    else
        PlaceAcross(y, height, false);
}

// Children side by side across the group's direction: each gets the whole size less its margins (or the padding).
void GUILayoutGroup::PlaceAcross(float position, float size, bool horizontal) {
    const Axis axis{horizontal};
    const int32_t count = entries->get_Count();
    if (!HasOwnStyle()) {
        RectOffset& own = *GetMargin().Get();
        const float childPosition = position - axis.Near(own);
        const float childSize = size + axis.Sum(own);
        for (int32_t i = 0; i < count; ++i) {
            GUILayoutEntry& child = *entries->get_Item(i).Get();
            RectOffset& margin = *child.GetMargin().Get();
            const float inner = childSize - axis.Sum(margin);
            axis.Place(child, childPosition + axis.Near(margin),
                       axis.Stretch(child) != 0 ? inner : ClampSize(inner, axis.Min(child), axis.Max(child)));
        }
        return;
    }
    RectOffset& padding = *style->get_padding().Get();
    for (int32_t i = 0; i < count; ++i) {
        GUILayoutEntry& child = *entries->get_Item(i).Get();
        RectOffset& margin = *child.GetMargin().Get();
        const float nearSide = std::max(axis.Near(margin), axis.Near(padding));
        const float farSide = std::max(axis.Far(margin), axis.Far(padding));
        const float inner = (size - farSide) - nearSide;
        axis.Place(child, position + nearSide, axis.Stretch(child) != 0 ? inner : ClampSize(inner, axis.Min(child), axis.Max(child)));
    }
}

// Children one after another along the group's direction: between their minimum and maximum by one shared scale,
// then what is left over by stretch weights; positions and sizes in whole units.
void GUILayoutGroup::PlaceAlong(float position, float size, bool horizontal) {
    const Axis axis{horizontal};
    const int32_t count = entries->get_Count();
    if (HasOwnStyle()) {
        RectOffset& padding = *style->get_padding().Get();
        float nearSide = axis.Near(padding);
        float farSide = axis.Far(padding);
        if (count > 0) {
            nearSide = std::max(nearSide, axis.Near(*entries->get_Item(0)->GetMargin().Get()));
            farSide = std::max(farSide, axis.Far(*entries->get_Item(count - 1)->GetMargin().Get()));
        }
        position += nearSide;
        size -= farSide + nearSide;
    }
    const float available = size - spacing * static_cast<float>(count - 1);
    const float contentMin = horizontal ? contentMinWidth : contentMinHeight;
    const float contentMax = horizontal ? contentMaxWidth : contentMaxHeight;
    const int32_t stretchSum = horizontal ? stretchSumX : stretchSumY;
    const float scale = contentMin == contentMax ? 0.0f : ClampSize((available - contentMin) / (contentMax - contentMin), 0.0f, 1.0f);
    const float extra = available > contentMax && stretchSum >= 1 ? (available - contentMax) / static_cast<float>(stretchSum) : 0.0f;
    float lastMargin = 0.0f;
    bool first = true;
    for (int32_t i = 0; i < count; ++i) {
        GUILayoutEntry& child = *entries->get_Item(i).Get();
        const float childSize = LerpSize(axis.Min(child), axis.Max(child), scale) + extra * static_cast<float>(axis.Stretch(child));
        if (child.usesMargins) {
            RectOffset& margin = *child.GetMargin().Get();
            const float nearMargin = first ? 0.0f : axis.Near(margin);
            first = false;
            position += std::max(lastMargin, nearMargin);
            lastMargin = axis.Far(margin);
        }
        axis.Place(child, RoundToUnit(position), RoundToUnit(childSize));
        position += childSize + spacing;
    }
}

Ref<GUILayoutEntry> GUILayoutGroup::NextEntry() {
    if (cursor < entries->get_Count()) return entries->get_Item(cursor++);
    Ref<Event> current = Event::GetCurrent();
    const int32_t eventType = zorbel::IsNull(current) ? -1 : current->get_rawType();
    const std::string message = "A control asked for layout entry " + std::to_string(cursor) + " of a group holding only " +
                                std::to_string(entries->get_Count()) + " during event type " + std::to_string(eventType) +
                                ": the controls of this event differ from those declared in the layout event";
    zorbel::RaiseArgument(message.c_str());
}

Ref<System::String> GUILayoutGroup::ToString() {
    const std::string indentation(static_cast<size_t>(std::max(debugIndent, 0)), ' ');
    std::string text = GUILayoutEntry::ToString()->ToUtf8() + " content height " + Number(contentMinHeight) + " {\n";
    debugIndent += 4;
    for (int32_t i = 0; i < entries->get_Count(); ++i) text += entries->get_Item(i)->ToString()->ToUtf8() + "\n";
    debugIndent -= 4;
    text += indentation + "}";
    return System::String::FromUtf8(text);
}

ZORBEL_CLASS_BEGIN(LayoutOption, "OrvanEngine", "LayoutOption", IMGUIModuleImage)
    ZORBEL_FIELD(kind, zorbel::kAssembly)
    ZORBEL_FIELD(value, zorbel::kAssembly)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, Ref<System::Object>), zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GUILayoutEntry, "OrvanEngine", "GUILayoutEntry", IMGUIModuleImage)
    ZORBEL_FIELD(minWidth, zorbel::kPublic)
    ZORBEL_FIELD(maxWidth, zorbel::kPublic)
    ZORBEL_FIELD(minHeight, zorbel::kPublic)
    ZORBEL_FIELD(maxHeight, zorbel::kPublic)
    ZORBEL_FIELD(rect, zorbel::kPublic)
    ZORBEL_FIELD(stretchWidth, zorbel::kPublic)
    ZORBEL_FIELD(stretchHeight, zorbel::kPublic)
    ZORBEL_FIELD(usesMargins, zorbel::kPublic)
    ZORBEL_FIELD(style, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(debugIndent, zorbel::kAssembly)
    ZORBEL_METHOD(get_style, zorbel::kPublic)
    ZORBEL_METHOD(set_style, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GUILayoutGroup, "OrvanEngine", "GUILayoutGroup", IMGUIModuleImage)
    ZORBEL_FIELD(entries, zorbel::kPublic)
    ZORBEL_FIELD(vertical, zorbel::kPublic)
    ZORBEL_FIELD(originAtZero, zorbel::kPublic)
    ZORBEL_FIELD(spacing, zorbel::kPublic)
    ZORBEL_FIELD(windowGroup, zorbel::kPublic)
    ZORBEL_FIELD(windowId, zorbel::kPublic)
    ZORBEL_FIELD(cursor, zorbel::kPublic)
    ZORBEL_FIELD(stretchSumX, zorbel::kFamily)
    ZORBEL_FIELD(stretchSumY, zorbel::kFamily)
    ZORBEL_FIELD(heightOptionGiven, zorbel::kFamily)
    ZORBEL_FIELD(widthOptionGiven, zorbel::kFamily)
    ZORBEL_FIELD(contentMinWidth, zorbel::kFamily)
    ZORBEL_FIELD(contentMaxWidth, zorbel::kFamily)
    ZORBEL_FIELD(contentMinHeight, zorbel::kFamily)
    ZORBEL_FIELD(contentMaxHeight, zorbel::kFamily)
    ZORBEL_FIELD(ownMargin, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(AddEntry, zorbel::kPublic)
    ZORBEL_METHOD(ResetCursor, zorbel::kPublic)
    ZORBEL_METHOD(NextEntry, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
