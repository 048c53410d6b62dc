// The visible window of a text field's shown text: which characters go to the text view so that the caret stays in
// view, over plain records of the laid-out characters and lines.
#pragma once
#include <cstdint>
#include <vector>

#include "Managed/Engine/TextRenderingModule/TextGenerator.h"

namespace Managed::OrvanEngine::UI {

struct InputFieldLayout {
    std::vector<float> advances;   // per character record
    std::vector<float> cursorX;    // per character record
    std::vector<UILineInfo> lines;
    int32_t visibleCount = 0;
    float width = 0.0f;
    float height = 0.0f;

    int32_t LineOfChar(int32_t i) const;
    // The last character of the line; the visible count for the last line.
    int32_t LineEndIndex(int32_t line) const;
    int32_t LineStartIndex(int32_t line) const;
    // The line's bottom, counting its leading when it is the last line.
    float LineBottom(int32_t line) const;
};

// One selection rectangle in the text view's local units: left, bottom, right, top.
struct SelectionBox {
    float x0, y0, x1, y1;
};

// The rectangles of the displayed characters [s, e] (in either order, e exclusive before ordering), one per line
// they cover, each from its first selected character to the end of the last one's advance; ends right of xMax or
// left of xMin are drawn at xMax.
std::vector<SelectionBox> SelectionBoxes(const InputFieldLayout& layout, int32_t s, int32_t e, float pixelsPerUnit, float xMin,
                                         float xMax);
// The line a local y (times pixels per unit) falls on: -1 above the first line's upper half-gap, the line count below.
int32_t LineAtHeight(const InputFieldLayout& layout, float y);
// The displayed character nearest to a local point: the one whose left half or right half the point is in.
int32_t CharIndexAtPoint(const InputFieldLayout& layout, bool multiLine, float localX, float localY, float pixelsPerUnit);

// Moves [viewStart, viewEnd) so that position p is inside it; nothing without lines.
void FitWindowToCaret(const InputFieldLayout& layout, bool multiLine, int32_t p, int32_t& viewStart, int32_t& viewEnd);

}  // namespace Managed::OrvanEngine::UI
