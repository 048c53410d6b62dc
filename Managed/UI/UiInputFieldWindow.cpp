#include "Managed/UI/UiInputFieldWindow.h"

#include <algorithm>

namespace Managed::OrvanEngine::UI {

int32_t InputFieldLayout::LineOfChar(int32_t i) const {
    const int32_t count = static_cast<int32_t>(lines.size());
    for (int32_t k = 0; k + 1 < count; ++k)
        if (i < lines[static_cast<size_t>(k + 1)].startCharIdx) return k;
    return std::max(0, count - 1);
}

int32_t InputFieldLayout::LineEndIndex(int32_t line) const {
    line = std::max(line, 0);
    if (line + 1 < static_cast<int32_t>(lines.size())) return lines[static_cast<size_t>(line + 1)].startCharIdx - 1;
    return visibleCount;
}

int32_t InputFieldLayout::LineStartIndex(int32_t line) const {
    if (lines.empty()) return 0;
    return lines[static_cast<size_t>(std::clamp(line, 0, static_cast<int32_t>(lines.size()) - 1))].startCharIdx;
}

float InputFieldLayout::LineBottom(int32_t line) const {
    const UILineInfo& info = lines[static_cast<size_t>(line)];
    const bool last = line + 1 == static_cast<int32_t>(lines.size());
    return info.topY - static_cast<float>(info.height) + (last ? info.leading : 0.0f);
}

namespace {
float WindowAdvance(const InputFieldLayout& layout, int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(layout.advances.size()) ? layout.advances[static_cast<size_t>(i)] : 0.0f;
}

void FitMultiLine(const InputFieldLayout& layout, int32_t p, int32_t& viewStart, int32_t& viewEnd) {
    const float h = layout.height;
    auto top = [&](int32_t line) { return layout.lines[static_cast<size_t>(line)].topY; };
    const int32_t last = static_cast<int32_t>(layout.lines.size()) - 1;
    const int32_t caretLine = layout.LineOfChar(p);
    if (p > viewEnd) {
        viewEnd = layout.LineEndIndex(caretLine);
        const float b = layout.LineBottom(caretLine);
        int32_t start = caretLine;
        while (start > 0 && top(start - 1) - b <= h) --start;
        viewStart = layout.LineStartIndex(start);
        return;
    }
    if (p < viewStart) viewStart = layout.LineStartIndex(caretLine);
    int32_t start = layout.LineOfChar(viewStart);
    const float startTop = top(start);
    float b = layout.LineBottom(start);
    int32_t end = start;
    while (end < last) {
        b = layout.LineBottom(end + 1);
        if (startTop - b > h) break;
        ++end;
    }
    viewEnd = layout.LineEndIndex(end);
    while (start > 0 && top(start - 1) - b <= h) --start;
    viewStart = layout.LineStartIndex(start);
}

void FitOneLine(const InputFieldLayout& layout, int32_t p, int32_t& viewStart, int32_t& viewEnd) {
    const float w = layout.width;
    viewEnd = std::min(viewEnd, layout.visibleCount);
    float width = 0.0f;
    if (p > viewEnd || (p == viewEnd && viewStart > 0)) {
        viewEnd = p;
        int32_t taken = p;
        for (int32_t i = p - 1; i >= 0 && width + WindowAdvance(layout, i) <= w; --i) {
            width += WindowAdvance(layout, i);
            taken = i;
        }
        viewStart = taken;
    } else {
        if (p < viewStart) viewStart = p;
        viewEnd = viewStart;
    }
    while (viewEnd < layout.visibleCount) {
        width += WindowAdvance(layout, viewEnd);
        if (width > w) break;
        ++viewEnd;
    }
}
}  // namespace

std::vector<SelectionBox> SelectionBoxes(const InputFieldLayout& layout, int32_t s, int32_t e, float pixelsPerUnit, float xMin,
                                         float xMax) {
    std::vector<SelectionBox> boxes;
    if (layout.lines.empty()) return boxes;
    if (s > e) std::swap(s, e);
    e -= 1;
    int32_t line = layout.LineOfChar(s);
    int32_t lineEnd = layout.LineEndIndex(line);
    const int32_t count = static_cast<int32_t>(std::min(layout.cursorX.size(), layout.advances.size()));
    for (int32_t c = s; c <= e && c < count; ++c) {
        if (c != lineEnd && c != e) continue;
        const UILineInfo& info = layout.lines[static_cast<size_t>(std::min(line, static_cast<int32_t>(layout.lines.size()) - 1))];
        const float x0 = layout.cursorX[static_cast<size_t>(s)] / pixelsPerUnit;
        const float y1 = info.topY / pixelsPerUnit;
        float x1 = (layout.cursorX[static_cast<size_t>(c)] + layout.advances[static_cast<size_t>(c)]) / pixelsPerUnit;
        if (x1 > xMax || x1 < xMin) x1 = xMax;
        boxes.push_back(SelectionBox{x0, y1 - static_cast<float>(info.height) / pixelsPerUnit, x1, y1});
        s = c + 1;
        ++line;
        lineEnd = layout.LineEndIndex(line);
    }
    return boxes;
}

int32_t LineAtHeight(const InputFieldLayout& layout, float y) {
    float previousBottom = 0.0f;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const float top = layout.lines[i].topY, height = static_cast<float>(layout.lines[i].height);
        const int32_t index = static_cast<int32_t>(i);
        if (y > top) return y > top - (top - previousBottom) / 2.0f ? index - 1 : index;
        if (y > top - height) return index;
        previousBottom = top - height;
    }
    return static_cast<int32_t>(layout.lines.size());
}

int32_t CharIndexAtPoint(const InputFieldLayout& layout, bool multiLine, float localX, float localY, float pixelsPerUnit) {
    if (layout.lines.empty()) return 0;
    const int32_t line = multiLine ? LineAtHeight(layout, localY * pixelsPerUnit) : 0;
    if (line < 0) return 0;
    if (line >= static_cast<int32_t>(layout.lines.size())) return layout.visibleCount;
    const int32_t end = layout.LineEndIndex(line);
    const int32_t records = static_cast<int32_t>(std::min(layout.cursorX.size(), layout.advances.size()));
    for (int32_t j = layout.lines[static_cast<size_t>(line)].startCharIdx; j < end && j < layout.visibleCount && j < records; ++j) {
        const float x = layout.cursorX[static_cast<size_t>(j)] / pixelsPerUnit;
        const float w = layout.advances[static_cast<size_t>(j)] / pixelsPerUnit;
        if (localX - x < x + w - localX) return j;
    }
    return end;
}

void FitWindowToCaret(const InputFieldLayout& layout, bool multiLine, int32_t p, int32_t& viewStart, int32_t& viewEnd) {
    if (layout.lines.empty()) return;
    if (multiLine) FitMultiLine(layout, p, viewStart, viewEnd);
    else FitOneLine(layout, p, viewStart, viewEnd);
}

}  // namespace Managed::OrvanEngine::UI
