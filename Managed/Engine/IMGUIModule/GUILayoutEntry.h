// OrvanEngine.GUILayoutEntry, GUILayoutGroup and LayoutOption: what automatic layout builds during the layout
// event. Entries take their sizes from a style and sizing options; groups (rows and columns) sum their children's
// sizes with collapsed margins, then hand out space (stretch shares, whole units along the direction) and give the
// placed entries back in declaration order.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/List.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class GUIStyle;

// One sizing option; the value is a boxed float for the size kinds and a boxed int for the stretch and spacing kinds.
class LayoutOption final : public System::Object {
    ZORBEL_CLASS(LayoutOption, System::Object)
    enum Kind : int32_t {
        FixedWidth = 0,
        FixedHeight = 1,
        MinWidth = 2,
        MaxWidth = 3,
        MinHeight = 4,
        MaxHeight = 5,
        StretchWidth = 6,
        StretchHeight = 7,
        Spacing = 13,
    };
    void ctor(int32_t kind, Ref<System::Object> value);
    // The value as a float (size kinds) or as an int (stretch and spacing kinds).
    float FloatValue();
    int32_t IntValue();

    int32_t kind;
    Ref<System::Object> value;
};

using LayoutOptions = Ref<System::Array<Ref<LayoutOption>>>;

class GUILayoutEntry : public System::Object {
    ZORBEL_CLASS(GUILayoutEntry, System::Object)
    // A null style becomes the shared empty style.
    void ctor(float minWidth, float maxWidth, float minHeight, float maxHeight, Ref<GUIStyle> style);
    void ctor(float minWidth, float maxWidth, float minHeight, float maxHeight, Ref<GUIStyle> style, LayoutOptions options);

    Ref<GUIStyle> get_style() { return style; }
    void set_style(Ref<GUIStyle> value);

    virtual Ref<RectOffset> GetMargin();
    virtual void MeasureWidth() {}
    virtual void MeasureHeight() {}
    virtual void PlaceHorizontally(float x, float width);
    virtual void PlaceVertically(float y, float height);
    virtual void ApplyStyle(Ref<GUIStyle> style);
    virtual void ApplyOptions(LayoutOptions options);
    Ref<System::String> ToString() override;

    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    Rect rect;
    int32_t stretchWidth;
    int32_t stretchHeight;
    bool usesMargins;
    Ref<GUIStyle> style;
    static inline int32_t debugIndent = 0;
};

class GUILayoutGroup : public GUILayoutEntry {
    ZORBEL_CLASS(GUILayoutGroup, GUILayoutEntry)
    void ctor();

    Ref<RectOffset> GetMargin() override { return ownMargin; }
    void MeasureWidth() override;
    void MeasureHeight() override;
    void PlaceHorizontally(float x, float width) override;
    void PlaceVertically(float y, float height) override;
    void ApplyStyle(Ref<GUIStyle> style) override;
    void ApplyOptions(LayoutOptions options) override;
    Ref<System::String> ToString() override;

    void AddEntry(Ref<GUILayoutEntry> entry) { entries->Add(entry); }
    void ResetCursor() { cursor = 0; }
    // The next entry in declaration order; past the last one raises ArgumentException.
    Ref<GUILayoutEntry> NextEntry();

    Ref<System::Collections::Generic::List<Ref<GUILayoutEntry>>> entries;
    bool vertical;
    bool originAtZero;
    float spacing;
    bool windowGroup;
    int32_t windowId;
    int32_t cursor;
    int32_t stretchSumX;
    int32_t stretchSumY;
    bool heightOptionGiven;
    bool widthOptionGiven;
    float contentMinWidth;
    float contentMaxWidth;
    float contentMinHeight;
    float contentMaxHeight;
    Ref<RectOffset> ownMargin;

private:
    // Whether the group lays out against its own style's padding (else the children's outer margins become its own).
    bool HasOwnStyle();
    void Measure(bool horizontal);
    void PlaceAcross(float position, float size, bool horizontal);
    void PlaceAlong(float position, float size, bool horizontal);
};

}  // namespace Managed::OrvanEngine
