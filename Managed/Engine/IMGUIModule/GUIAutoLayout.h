// OrvanEngine.GUIAutoLayout: controls without rectangles. Each reserves its rectangle from automatic layout (a new
// entry during the layout event, the placed rectangle afterwards) and runs the matching control of GUI with it; rows,
// columns and spaces shape the groups, and the option factories make the sizing options callers pass along.
#pragma once
#include <cstdint>

#include "Managed/Engine/IMGUIModule/GUILayoutEntry.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

class GUIContent;
class GUIStyle;

class GUIAutoLayout final : public System::Object {
    ZORBEL_CLASS(GUIAutoLayout, System::Object)
    static Ref<LayoutOption> WidthOption(float width);
    static Ref<LayoutOption> HeightOption(float height);
    static Ref<LayoutOption> MinWidthOption(float minWidth);
    static Ref<LayoutOption> ExpandWidthOption(bool expand);
    static Ref<LayoutOption> ExpandHeightOption(bool expand);

    static void LayoutLabel(Ref<System::String> text, LayoutOptions options);
    static void LayoutLabelContent(Ref<GUIContent> content, Ref<GUIStyle> style, LayoutOptions options);
    static bool LayoutButton(Ref<System::String> text, LayoutOptions options);
    static bool LayoutButtonContent(Ref<GUIContent> content, Ref<GUIStyle> style, LayoutOptions options);
    static Ref<System::String> LayoutTextField(Ref<System::String> text, Ref<GUIStyle> style, LayoutOptions options);
    // Sized for the text and the pending composition while it has the keyboard focus; edits the text alone.
    static Ref<System::String> LayoutTextFieldControl(Ref<System::String> text, int32_t maxLength, bool multiline, Ref<GUIStyle> style,
                                                      LayoutOptions options);
    // Spaces add exactly their size and leave the margins of their neighbours to collapse.
    static void FixedSpace(float pixels);
    // Takes nearly all the spare room of its group (stretch weight 10000).
    static void StretchSpace();
    static void BeginRow(LayoutOptions options);
    // A box is drawn behind the row unless the content is exactly GUIContent.none and the style GUIStyle.none.
    static void BeginRow(Ref<GUIContent> content, Ref<GUIStyle> style, LayoutOptions options);
    static void EndRow();
    static void BeginColumn(LayoutOptions options);
    static void BeginColumn(Ref<GUIContent> content, Ref<GUIStyle> style, LayoutOptions options);
    static void EndColumn();

private:
    static void BeginGroup(Ref<GUIContent> content, Ref<GUIStyle> style, LayoutOptions options, bool vertical);
    // During the layout event the entry just declared adds its size without margins.
    static void DeclaredWithoutMargins();
};

}  // namespace Managed::OrvanEngine
