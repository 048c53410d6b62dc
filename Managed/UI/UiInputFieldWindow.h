// The visible window of a text field's shown text: which characters go to the text view so that the caret stays in
// view, over plain records of the laid-out characters and lines.
#pragma once
#include <cstdint>
#include <vector>

#include "Managed/Engine/TextRenderingModule/TextGenerator.h"

namespace Managed::OrvanEngine::UI {

struct InputFieldLayout {
    std::vector<float> advances;   // per character record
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

// Moves [viewStart, viewEnd) so that position p is inside it; nothing without lines.
void FitWindowToCaret(const InputFieldLayout& layout, bool multiLine, int32_t p, int32_t& viewStart, int32_t& viewEnd);

}  // namespace Managed::OrvanEngine::UI
