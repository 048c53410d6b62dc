// OrvanEngine.GUIScrollGroup and WordWrapEntry: the layout group of a scroll view, which may be smaller than its
// content and decides which scrollbars it needs, and the entry of word-wrapping content, whose height is measured
// once its width is known.
#pragma once
#include <cstdint>

#include "Managed/Engine/IMGUIModule/GUILayoutEntry.h"

namespace Managed::OrvanEngine {

class GUIContent;

class GUIScrollGroup final : public GUILayoutGroup {
    ZORBEL_CLASS(GUIScrollGroup, GUILayoutGroup)
    void ctor();
    void MeasureWidth() override;
    void MeasureHeight() override;
    void PlaceHorizontally(float x, float width) override;
    void PlaceVertically(float y, float height) override;

    float measuredMinWidth;
    float measuredMaxWidth;
    float measuredMinHeight;
    float measuredMaxHeight;
    float viewWidth;
    float viewHeight;
    bool horizontalScrollAllowed;
    bool verticalScrollAllowed;
    bool horizontalBarNeeded;
    bool verticalBarNeeded;
    Ref<GUIStyle> horizontalBarStyle;
    Ref<GUIStyle> verticalBarStyle;

private:
    float VerticalBarThickness();
    float HorizontalBarThickness();
};

class WordWrapEntry final : public GUILayoutEntry {
    ZORBEL_CLASS(WordWrapEntry, GUILayoutEntry)
    void ctor(Ref<GUIStyle> style, Ref<GUIContent> content, LayoutOptions options);
    void MeasureWidth() override;
    void MeasureHeight() override;

    Ref<GUIContent> content;
    float forcedMinHeight;
    float forcedMaxHeight;
};

}  // namespace Managed::OrvanEngine
