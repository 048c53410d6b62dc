/*
 * Sizes scroll views and wrapped text in four steps, each relying on the one before: measure
 * width, place width, measure height, place height. A scroll group keeps its content's measured
 * limits apart from those it shows its parent, so it can shrink while its children are placed at
 * full size. A text entry waits for its placed width before computing its height.
 */
#include "Managed/Engine/IMGUIModule/GUIScrollGroup.h"

#include <algorithm>
#include <cmath>

#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Zorbel/Metadata.h"

namespace Managed::OrvanEngine {

namespace {
// A scroll view may shrink to this when its content scrolls.
constexpr float kScrollMinimum = 32.0f;
}  // namespace

// The bar styles are not set here and must be assigned before a bar's thickness is asked for.
void GUIScrollGroup::ctor() {
    measuredMinWidth = measuredMaxWidth = measuredMinHeight = measuredMaxHeight = 0.0f;
    viewWidth = viewHeight = 0.0f;
    horizontalScrollAllowed = true;
    verticalScrollAllowed = true;
    horizontalBarNeeded = false;
    verticalBarNeeded = false;
    GUILayoutGroup::ctor();
}

// A fixed width of 15 and a left margin of 1 take 16 from the view.
float GUIScrollGroup::VerticalBarThickness() {
    return verticalBarStyle->get_fixedWidth() + static_cast<float>(verticalBarStyle->get_margin()->get_left());
}

float GUIScrollGroup::HorizontalBarThickness() {
    return horizontalBarStyle->get_fixedHeight() + static_cast<float>(horizontalBarStyle->get_margin()->get_top());
}

void GUIScrollGroup::MeasureWidth() {
    const float optionMin = minWidth;
    const float optionMax = maxWidth;
    // On entry the limits hold what was asked for, 0 meaning nothing; they are cleared so that the
    // base measures the content without them.
    if (horizontalScrollAllowed) minWidth = maxWidth = 0.0f;
    GUILayoutGroup::MeasureWidth();
    measuredMinWidth = minWidth;
    measuredMaxWidth = maxWidth;
    if (!horizontalScrollAllowed) return;
    // Content 500 wide offers a minimum of 32, or 200 if that was asked for; content 20 wide with
    // nothing asked for stays at 20.
    if (minWidth > kScrollMinimum || optionMin != 0.0f) minWidth = optionMin != 0.0f ? optionMin : kScrollMinimum;
    if (optionMax != 0.0f) {
        maxWidth = optionMax;
        stretchWidth = 0;
    }
}

void GUIScrollGroup::PlaceHorizontally(float x, float width) {
    const float view = verticalBarNeeded ? width - VerticalBarThickness() : width;
    // With width 300 and a vertical bar of 16 the view is 284; content needing 500 is placed at
    // 500, while rect goes back to 300, the room given. Content that just fits needs no bar.
    if (horizontalScrollAllowed && view < measuredMinWidth) {
        horizontalBarNeeded = true;
        minWidth = measuredMinWidth;
        maxWidth = measuredMaxWidth;
        GUILayoutGroup::PlaceHorizontally(x, measuredMinWidth);
        rect.m_Width = width;
        viewWidth = measuredMinWidth;
        return;
    }
    horizontalBarNeeded = false;
    if (horizontalScrollAllowed) {
        minWidth = measuredMinWidth;
        maxWidth = measuredMaxWidth;
    }
    GUILayoutGroup::PlaceHorizontally(x, view);
    rect.m_Width = width;
    viewWidth = view;
}

void GUIScrollGroup::MeasureHeight() {
    const float optionMin = minHeight;
    const float optionMax = maxHeight;
    if (verticalScrollAllowed) minHeight = maxHeight = 0.0f;
    GUILayoutGroup::MeasureHeight();
    // Saved before the bar is added, so these exclude its thickness.
    measuredMinHeight = minHeight;
    measuredMaxHeight = maxHeight;
    if (horizontalBarNeeded) {
        const float bar = HorizontalBarThickness();
        minHeight += bar;
        maxHeight += bar;
    }
    if (!verticalScrollAllowed) return;
    if (minHeight > kScrollMinimum || optionMin != 0.0f) minHeight = optionMin != 0.0f ? optionMin : kScrollMinimum;
    if (optionMax != 0.0f) {
        maxHeight = optionMax;
        stretchHeight = 0;
    }
}

void GUIScrollGroup::PlaceVertically(float y, float height) {
    const float view = horizontalBarNeeded ? height - HorizontalBarThickness() : height;
    if (verticalScrollAllowed && view < measuredMinHeight) {
        if (!horizontalBarNeeded && !verticalBarNeeded) {
            // The vertical bar now takes width: the content is placed again beside it and its heights measured anew.
            viewWidth = std::max(rect.m_Width - VerticalBarThickness(), measuredMinWidth);
            const float width = rect.m_Width;
            // The width passed is not below measuredMinWidth, so this call leaves the horizontal
            // bar off. It overwrites rect.m_Width, hence the saved copy.
            PlaceHorizontally(rect.m_XMin, viewWidth);
            // Narrower text may wrap into more lines, so measuredMinHeight can grow here, and the
            // placement below uses the new value.
            MeasureHeight();
            rect.m_Width = width;
        }
        const float keptMin = minHeight;
        const float keptMax = maxHeight;
        // The content's limits apply only during the base placement. Content 600 high in a view of
        // 200 is placed at 600, with rect.m_Height 200 and viewHeight 600.
        minHeight = measuredMinHeight;
        maxHeight = measuredMaxHeight;
        GUILayoutGroup::PlaceVertically(y, measuredMinHeight);
        minHeight = keptMin;
        maxHeight = keptMax;
        rect.m_Height = height;
        viewHeight = measuredMinHeight;
        return;
    }
    if (verticalScrollAllowed) {
        minHeight = measuredMinHeight;
        maxHeight = measuredMaxHeight;
    }
    GUILayoutGroup::PlaceVertically(y, view);
    rect.m_Height = height;
    viewHeight = view;
}

void WordWrapEntry::ctor(Ref<GUIStyle> entryStyle, Ref<GUIContent> entryContent, LayoutOptions options) {
    GUILayoutEntry::ctor(0.0f, 0.0f, 0.0f, 0.0f, entryStyle);
    content = zorbel::New<GUIContent>(entryContent);
    ApplyOptions(options);
    // Sizes started at 0, so a height that is non-zero by now was imposed and is not to be
    // measured.
    forcedMinHeight = minHeight;
    forcedMaxHeight = maxHeight;
}

// A width of 0 means not yet known; measured ones are rounded up, 41.2 to 42.
void WordWrapEntry::MeasureWidth() {
    if (minWidth != 0.0f && maxWidth != 0.0f) return;
    float textMin = 0.0f;
    float textMax = 0.0f;
    style->CalcMinMaxWidth(content, textMin, textMax);
    if (minWidth == 0.0f) minWidth = std::ceil(textMin);
    if (maxWidth == 0.0f) maxWidth = std::ceil(textMax);
}

// PlaceHorizontally must have set rect.m_Width. The forced heights have their own fields because
// minHeight and maxHeight are overwritten here, and a scroll group can measure twice. A forced
// minimum of 40 and a text height of 72 give limits of 40 and 72.
void WordWrapEntry::MeasureHeight() {
    if (forcedMinHeight != 0.0f && forcedMaxHeight != 0.0f) return;
    const float height = style->CalcHeight(content, rect.m_Width);
    minHeight = forcedMinHeight != 0.0f ? forcedMinHeight : height;
    maxHeight = forcedMaxHeight != 0.0f ? forcedMaxHeight : height;
}

ZORBEL_CLASS_BEGIN(GUIScrollGroup, "OrvanEngine", "GUIScrollGroup", IMGUIModuleImage)
    ZORBEL_FIELD(measuredMinWidth, zorbel::kPublic)
    ZORBEL_FIELD(measuredMaxWidth, zorbel::kPublic)
    ZORBEL_FIELD(measuredMinHeight, zorbel::kPublic)
    ZORBEL_FIELD(measuredMaxHeight, zorbel::kPublic)
    ZORBEL_FIELD(viewWidth, zorbel::kPublic)
    ZORBEL_FIELD(viewHeight, zorbel::kPublic)
    ZORBEL_FIELD(horizontalScrollAllowed, zorbel::kPublic)
    ZORBEL_FIELD(verticalScrollAllowed, zorbel::kPublic)
    ZORBEL_FIELD(horizontalBarNeeded, zorbel::kPublic)
    ZORBEL_FIELD(verticalBarNeeded, zorbel::kPublic)
    ZORBEL_FIELD(horizontalBarStyle, zorbel::kPublic)
    ZORBEL_FIELD(verticalBarStyle, zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(WordWrapEntry, "OrvanEngine", "WordWrapEntry", IMGUIModuleImage)
    ZORBEL_FIELD(content, zorbel::kPrivate)
    ZORBEL_FIELD(forcedMinHeight, zorbel::kPrivate)
    ZORBEL_FIELD(forcedMaxHeight, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<GUIStyle>, Ref<GUIContent>, LayoutOptions), zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
