// OrvanEngine.GUIStyle, GUIStyleState, GUISettings and GUIContent: the managed handles of a native GUI style and its
// appearance states, the text-editing preferences, and what a control shows. A style creates its native record in
// its constructor and frees it in its finaliser; wrappers of its state and offsets are made once and keep the style
// alive. In front of the native drawing sit the choice of draw path, the blinking text cursor and the selection colours.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class Texture;
class Texture2D;
class Font;
class GUIStyle;

// The native GUI reads these three fields by name.
class GUIContent final : public System::Object {
    ZORBEL_CLASS(GUIContent, System::Object)
    void ctor();
    void ctor(Ref<System::String> text);
    void ctor(Ref<System::String> text, Ref<Texture> image);
    // A copy of another content's text, image and tooltip.
    void ctor(Ref<GUIContent> source);
    void ctor(Ref<System::String> text, Ref<Texture> image, Ref<System::String> tooltip);
    Ref<System::String> get_text() { return m_Text; }
    void set_text(Ref<System::String> value) { m_Text = value; }
    void set_image(Ref<Texture> value) { m_Image = value; }
    Ref<System::String> get_tooltip() { return m_Tooltip; }
    void set_tooltip(Ref<System::String> value) { m_Tooltip = value; }
    // The shared empty content.
    static Ref<GUIContent> get_none();
    // One shared content holding the text until the next call or the end of the pass; controls must not keep it.
    static Ref<GUIContent> TempWithText(Ref<System::String> text);
    // Run at the end of every GUI pass.
    static void ClearTemporaries();

    Ref<System::String> m_Text;
    Ref<Texture> m_Image;
    Ref<System::String> m_Tooltip;
    static inline Ref<GUIContent> s_None;
    static inline Ref<GUIContent> s_Text;
    static inline Ref<GUIContent> s_Image;
    static inline Ref<GUIContent> s_TextImage;
};

class GUIStyleState final : public System::Object {
    ZORBEL_CLASS(GUIStyleState, System::Object)
    // A state with a native record of its own.
    void ctor();
    // A state inside a style's record; the style stays alive while the state does.
    void ctor(Ref<GUIStyle> style, System::IntPtr source);
    void set_background(Ref<Texture2D> value);
    void set_textColor(Color value);
    void Finalize() override;

    System::IntPtr m_Ptr;
    Ref<GUIStyle> m_SourceStyle;
};
static_assert(offsetof(GUIStyleState, m_Ptr) == 16, "the native side reads the record where a handle keeps its address");

class GUISettings final : public System::Object {
    ZORBEL_CLASS(GUISettings, System::Object)
    void ctor();
    bool get_doubleClickSelectsWord() { return m_DoubleClickSelectsWord; }
    bool get_tripleClickSelectsLine() { return m_TripleClickSelectsLine; }
    Color get_cursorColor() { return m_CursorColor; }
    // The field when it is 0 or more, else the platform's period.
    float get_cursorFlashSpeed();
    Color get_selectionColor() { return m_SelectionColor; }

    bool m_DoubleClickSelectsWord;
    bool m_TripleClickSelectsLine;
    Color m_CursorColor;
    float m_CursorFlashSpeed;
    Color m_SelectionColor;
};

class GUIStyle final : public System::Object {
    ZORBEL_CLASS(GUIStyle, System::Object)
    void ctor();
    void Finalize() override;

    Ref<System::String> get_name();
    void set_name(Ref<System::String> value);
    Ref<Font> get_font();
    int32_t get_imagePosition();
    bool get_wordWrap();
    Vector2 get_contentOffset();
    void set_contentOffset(Vector2 value);
    void set_Internal_clipOffset(Vector2 value);
    float get_fixedWidth();
    float get_fixedHeight();
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    Ref<GUIStyleState> get_normal();
    // The look while the control is on (a toggle that is set).
    Ref<GUIStyleState> get_onNormal();
    // The border the background's nine slices keep unstretched.
    Ref<RectOffset> get_border();
    Ref<RectOffset> get_margin();
    Ref<RectOffset> get_padding();
    // Rounded half to even.
    float get_lineHeight();
    bool get_heightDependsOnWidth();
    static Ref<GUIStyle> get_none();
    static void SetDefaultFont(Ref<Font> font);
    static void SetMouseTooltip(Ref<System::String> tooltip, Rect screenRect);

    void Draw(Rect position, Ref<GUIContent> content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, Ref<GUIContent> content, int32_t controlID);
    void Draw(Rect position, Ref<GUIContent> content, int32_t controlID, bool on);
    // Only on repaint; the cursor shows while it blinks on.
    void DrawCursor(Rect position, Ref<GUIContent> content, int32_t controlID, int32_t character);
    void DrawWithTextSelection(Rect position, Ref<GUIContent> content, bool isActive, bool hasKeyboardFocus, int32_t firstSelectedCharacter,
        int32_t lastSelectedCharacter, bool drawSelectionAsComposition, Color selectionColor);
    void DrawWithTextSelection(Rect position, Ref<GUIContent> content, bool isActive, bool hasKeyboardFocus, int32_t firstSelectedCharacter,
        int32_t lastSelectedCharacter, bool drawSelectionAsComposition);
    void DrawWithTextSelection(Rect position, Ref<GUIContent> content, int32_t controlID, int32_t firstSelectedCharacter,
        int32_t lastSelectedCharacter, bool drawSelectionAsComposition);
    void DrawWithTextSelection(Rect position, Ref<GUIContent> content, int32_t controlID, int32_t firstSelectedCharacter,
        int32_t lastSelectedCharacter);
    Vector2 GetCursorPixelPosition(Rect position, Ref<GUIContent> content, int32_t cursorStringIndex);
    int32_t GetCursorStringIndex(Rect position, Ref<GUIContent> content, Vector2 cursorPixelPosition);
    Vector2 CalcSize(Ref<GUIContent> content);
    Vector2 CalcSizeWithConstraints(Ref<GUIContent> content, Vector2 constraints);
    float CalcHeight(Ref<GUIContent> content, float width);
    void CalcMinMaxWidth(Ref<GUIContent> content, float& minWidth, float& maxWidth);
    Ref<System::String> ToString() override;

    // The text cursor's colour now: the settings' colour while it blinks on, clear while off.
    static Color CursorColor();
    // The settings the cursor and selection take theirs from; skins hold them, and until skins exist one shared set.
    static Ref<GUISettings> CurrentSettings();

    System::IntPtr m_Ptr;
    Ref<GUIStyleState> m_Normal;
    Ref<GUIStyleState> m_OnNormal;
    Ref<RectOffset> m_Padding;
    Ref<RectOffset> m_Margin;
    Ref<RectOffset> m_Border;
    static inline bool s_DrawKeyboardFocus = true;
    static inline Ref<GUIStyle> s_None;
    static inline Ref<GUISettings> s_Settings;
};
static_assert(offsetof(GUIStyle, m_Ptr) == 16, "the native side reads the record where a handle keeps its address");

}  // namespace Managed::OrvanEngine
