// OrvanEngine.GUISkin: a script asset grouping the styles of the GUI controls (twenty built-in slots and named
// custom styles), a font and the text-editing settings, with a name-to-style lookup that ignores letter case and is
// rebuilt by every change. One skin is current; making it current installs its font for all styles.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Zorbel/Corlib/Dictionary.h"

namespace Managed::OrvanEngine {

class Font;

class GUISkin final : public ScriptableObject {
    ZORBEL_CLASS(GUISkin, ScriptableObject)
    static constexpr int32_t kSlotCount = 20;
    using StyleCache = System::Collections::Generic::Dictionary<Ref<System::String>, Ref<GUIStyle>>;

    void ctor();
    void OnEnable() { RefreshStyles(); }

    Ref<Font> get_font() { return m_Font; }
    void set_font(Ref<Font> value);
    // Slots are numbered 1 to 20 in declaration order; slot 2 is the button's, slot 4 the label's.
    Ref<GUIStyle> GetSlot(int32_t slot);
    void SetSlot(int32_t slot, Ref<GUIStyle> value);
    Ref<GUIStyle> get_box() { return GetSlot(1); }
    Ref<GUIStyle> get_button() { return GetSlot(2); }
    void set_button(Ref<GUIStyle> value) { SetSlot(2, value); }
    Ref<GUIStyle> get_toggle() { return GetSlot(3); }
    Ref<GUIStyle> get_label() { return GetSlot(4); }
    void set_label(Ref<GUIStyle> value) { SetSlot(4, value); }
    // Slot 5: text fields.
    Ref<GUIStyle> get_field() { return GetSlot(5); }
    Ref<GUIStyle> get_window() { return GetSlot(7); }
    Ref<System::Array<Ref<GUIStyle>>> get_customStyles() { return m_CustomStyles; }
    void set_customStyles(Ref<System::Array<Ref<GUIStyle>>> value);
    Ref<GUISettings> get_settings() { return m_Settings; }
    static Ref<GUIStyle> get_error();

    void RefreshStyles();
    void RebuildStyleLookup();
    // The style of that name in any letter case, or null.
    Ref<GUIStyle> LookupStyle(Ref<System::String> name);
    // The style of that name, or the red error style with a warning.
    Ref<GUIStyle> ResolveStyle(Ref<System::String> name);
    void Activate();
    static void ResetStatics();

    Ref<Font> m_Font;
    Ref<GUIStyle> m_Box;
    Ref<GUIStyle> m_Button;
    Ref<GUIStyle> m_Toggle;
    Ref<GUIStyle> m_Label;
    Ref<GUIStyle> m_Field;
    Ref<GUIStyle> m_TextBlock;
    Ref<GUIStyle> m_Window;
    Ref<GUIStyle> m_Slider;
    Ref<GUIStyle> m_SliderKnob;
    Ref<GUIStyle> m_UprightSlider;
    Ref<GUIStyle> m_UprightSliderKnob;
    Ref<GUIStyle> m_ScrollBar;
    Ref<GUIStyle> m_ScrollBarKnob;
    Ref<GUIStyle> m_ScrollBarBack;
    Ref<GUIStyle> m_ScrollBarForward;
    Ref<GUIStyle> m_UprightScrollBar;
    Ref<GUIStyle> m_UprightScrollBarKnob;
    Ref<GUIStyle> m_UprightScrollBarBack;
    Ref<GUIStyle> m_UprightScrollBarForward;
    Ref<GUIStyle> m_ScrollArea;
    Ref<System::Array<Ref<GUIStyle>>> m_CustomStyles;
    Ref<GUISettings> m_Settings;
    Ref<StyleCache> m_Styles;

    static inline Ref<GUISkin> s_Current;
    static inline Ref<GUIStyle> s_Error;
    // Called when a skin becomes current; nothing in the player sets it.
    static inline void (*s_SkinChanged)() = nullptr;

private:
    Ref<GUIStyle>& Slot(int32_t slot);
};

}  // namespace Managed::OrvanEngine
