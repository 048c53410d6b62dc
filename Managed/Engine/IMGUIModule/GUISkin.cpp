/*
 * Turns twenty built-in style slots and a custom style array into one dictionary from folded name
 * to style. SetSlot, set_font, set_customStyles and OnEnable end in RefreshStyles, which rebuilds
 * that dictionary from the fields, so the fields are the source and the dictionary is derived.
 * LookupStyle reads the dictionary, building it first if there is none, and ResolveStyle puts the
 * shared error style in place of a miss. Activate makes a skin current and hands its font to
 * GUIStyle; set_font does the same later for the skin that is already current.
 */
#include "Managed/Engine/IMGUIModule/GUISkin.h"

#include <array>
#include <string>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Metadata.h"
#include "Zorbel/Registration.h"

namespace Managed::OrvanEngine {

namespace {
using Styles = System::Array<Ref<GUIStyle>>;

// Slot names in slot order (1 to 20).
constexpr std::array<const char*, GUISkin::kSlotCount> kSlotNames = {
    "box", "button", "toggle", "label", "field", "text block", "window", "slider", "slider knob", "upright slider",
    "upright slider knob", "scroll bar", "scroll bar knob", "scroll bar back", "scroll bar forward", "upright scroll bar",
    "upright scroll bar knob", "upright scroll bar back", "upright scroll bar forward", "scroll area"};
// The window's slot is made before the two text slots.
constexpr std::array<int32_t, GUISkin::kSlotCount> kCreationOrder = {1, 2, 3, 4, 7, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// Ordinal comparison without case: letters fold to upper case, everything else compares as it is.
Ref<System::String> FoldCase(Ref<System::String> name) {
    // A null name is folded as an empty one instead of being dereferenced.
    std::string text = zorbel::IsNull(name) ? std::string() : name->ToUtf8();
    // Working on single bytes is sound for UTF-8, because the bytes of a multi-byte character all
    // lie above 'z'. "Scroll Bar" becomes "SCROLL BAR", while an accented letter keeps its case
    // and must match exactly.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return System::String::FromUtf8(text);
}

void Say(LogType type, const std::string& text) {
    Ref<System::Object> message(System::String::FromUtf8(text));
    if (type == LogType::Error)
        Debug::LogError(message);
    else if (type == LogType::Warning)
        Debug::LogWarning(message);
    else
        Debug::Log(message);
}
}  // namespace

// The slots stay null here; RebuildStyleLookup fills them. The null dictionary is what tells
// LookupStyle to build one on first use. The custom array has one element and no style in it,
// which the rebuild skips.
void GUISkin::ctor() {
    m_Settings = zorbel::New<GUISettings>();
    m_Styles = Ref<StyleCache>();
    ScriptableObject::ctor();
    m_CustomStyles = Styles::New(1);
}

// Returns the field itself by reference, so callers can assign through it as well as read. The
// table must keep the order of kSlotNames: slot 2 picks index 1, which is m_Button here and
// "button" there.
Ref<GUIStyle>& GUISkin::Slot(int32_t slot) {
    Ref<GUIStyle>* const slots[kSlotCount] = {&m_Box, &m_Button, &m_Toggle, &m_Label, &m_Field, &m_TextBlock, &m_Window,
        &m_Slider, &m_SliderKnob, &m_UprightSlider, &m_UprightSliderKnob, &m_ScrollBar, &m_ScrollBarKnob, &m_ScrollBarBack,
        &m_ScrollBarForward, &m_UprightScrollBar, &m_UprightScrollBarKnob, &m_UprightScrollBarBack, &m_UprightScrollBarForward,
        &m_ScrollArea};
    // The check must come before the index is formed: 0 would read before the table and 21 past
    // its end.
    if (slot < 1 || slot > kSlotCount) zorbel::RaiseNew("System", "ArgumentOutOfRangeException", "A skin has style slots 1 to 20.");
    return *slots[slot - 1];
}

Ref<GUIStyle> GUISkin::GetSlot(int32_t slot) { return Slot(slot); }

// Setting null does not leave a slot empty, since the refresh puts a new style there. A style that
// is set also takes over the slot's name.
void GUISkin::SetSlot(int32_t slot, Ref<GUIStyle> value) {
    Slot(slot) = value;
    RefreshStyles();
}

void GUISkin::set_font(Ref<Font> value) {
    m_Font = value;
    // Only the current skin may change the default font shared by all styles. Another skin just
    // keeps its font until Activate installs it.
    if (Object::EngineObjectCompare(Ref<Object>(s_Current.Get()), Ref<Object>(this))) GUIStyle::SetDefaultFont(value);
    RefreshStyles();
}

// Lookups read the dictionary, not this array, so an element replaced in the array later is found
// only after another refresh.
void GUISkin::set_customStyles(Ref<Styles> value) {
    m_CustomStyles = value;
    RefreshStyles();
}

// One error style serves all skins and is made on first use. Its red text and stretching come from
// RebuildStyleLookup, not from here.
Ref<GUIStyle> GUISkin::get_error() {
    if (zorbel::IsNull(s_Error)) {
        s_Error = zorbel::New<GUIStyle>();
        s_Error->set_name(System::String::FromUtf8("missing style"));
    }
    return s_Error;
}

void GUISkin::RefreshStyles() {
    // A null list is only reported; the rebuild still runs and registers the built-in slots.
    if (zorbel::IsNull(m_CustomStyles)) Say(LogType::Log, "This GUI skin has no custom styles: its custom style list is null.");
    RebuildStyleLookup();
}

void GUISkin::RebuildStyleLookup() {
    // All empty slots must be filled before the naming loop below, which calls set_name on each
    // slot without a null check.
    for (int32_t slot : kCreationOrder)
        if (zorbel::IsNull(Slot(slot))) Slot(slot) = zorbel::New<GUIStyle>();
    // Starting from a new dictionary drops the names of styles that were replaced or renamed since
    // the last rebuild.
    m_Styles = zorbel::New<StyleCache>();
    for (int32_t slot : kCreationOrder) {
        Ref<System::String> name = System::String::FromUtf8(kSlotNames[static_cast<size_t>(slot - 1)]);
        // Key and style name both come from the slot, whatever the style was called before. A
        // style placed in slots 7 and 5 is found under both names but ends up named "field",
        // because slot 5 comes after 7 in kCreationOrder.
        m_Styles->set_Item(FoldCase(name), Slot(slot));
        Slot(slot)->set_name(name);
    }
    // Custom styles go in last and set_Item overwrites, so a custom style named "Button" wins the
    // key "BUTTON" while m_Button keeps its own style. Of two custom styles with the same folded
    // name, the later one is found.
    if (!zorbel::IsNull(m_CustomStyles)) {
        for (int32_t i = 0; i < m_CustomStyles->get_Length(); ++i) {
            Ref<GUIStyle> style = m_CustomStyles->Data()[i];
            if (!zorbel::IsNull(style)) m_Styles->set_Item(FoldCase(style->get_name()), style);
        }
    }
    Ref<GUIStyle> error = get_error();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
}

Ref<GUIStyle> GUISkin::LookupStyle(Ref<System::String> name) {
    // A destroyed engine object can still be referenced from script, so this tests the engine's
    // view of it and not just the reference.
    if (!Object::EngineObjectIsAlive(this)) {
        Say(LogType::Error, "A GUI skin that was destroyed was asked for a style.");
        return Ref<GUIStyle>();
    }
    if (zorbel::IsNull(m_Styles)) RebuildStyleLookup();
    Ref<GUIStyle> style;
    if (!m_Styles->TryGetValue(FoldCase(name), style)) return Ref<GUIStyle>();
    return style;
}

Ref<GUIStyle> GUISkin::ResolveStyle(Ref<System::String> name) {
    Ref<GUIStyle> style = LookupStyle(name);
    if (!zorbel::IsNull(style)) return style;
    // There may be no current event, for instance when a style is resolved outside a GUI pass; the
    // message then says so.
    Ref<Event> current = Event::GetCurrent();
    const std::string eventName = zorbel::IsNull(current)
                                      ? std::string("outside any GUI event")
                                      : Ref<System::Object>::FromObject(zorbel::Box(current->get_type()))->ToString()->ToUtf8();
    Say(LogType::Warning, "The GUI style \"" + (zorbel::IsNull(name) ? std::string() : name->ToUtf8()) + "\" is not in the skin \"" +
                              get_name()->ToUtf8() + "\" (event " + eventName + ")");
    return get_error();
}

void GUISkin::Activate() {
    // The current skin is set before the callback runs, so a listener that reads s_Current sees
    // the new one.
    s_Current = Ref<GUISkin>(this);
    GUIStyle::SetDefaultFont(m_Font);
    if (s_SkinChanged != nullptr) s_SkinChanged();
}

void GUISkin::ResetStatics() {
    s_Current = Ref<GUISkin>();
    s_Error = Ref<GUIStyle>();
}

// Each SerializeField attribute belongs to the field above it. m_Styles has none, because it can
// be rebuilt from the other fields.
ZORBEL_CLASS_BEGIN(GUISkin, "OrvanEngine", "GUISkin", IMGUIModuleImage)
    ZORBEL_FIELD(m_Font, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_Box, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_Button, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_Toggle, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_Label, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_Field, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_TextBlock, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_Window, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_Slider, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_SliderKnob, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_UprightSlider, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_UprightSliderKnob, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_ScrollBar, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_ScrollBarKnob, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_ScrollBarBack, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_ScrollBarForward, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_UprightScrollBar, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_UprightScrollBarKnob, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_UprightScrollBarBack, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_UprightScrollBarForward, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_ScrollArea, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_CustomStyles, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_Settings, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_Styles, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_Current, zorbel::kAssembly)
    ZORBEL_STATIC_FIELD(s_Error, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(OnEnable, zorbel::kPrivate)
    ZORBEL_METHOD(get_font, zorbel::kPublic)
    ZORBEL_METHOD(set_font, zorbel::kPublic)
    ZORBEL_METHOD(get_box, zorbel::kPublic)
    ZORBEL_METHOD(get_button, zorbel::kPublic)
    ZORBEL_METHOD(get_toggle, zorbel::kPublic)
    ZORBEL_METHOD(get_label, zorbel::kPublic)
    ZORBEL_METHOD(get_window, zorbel::kPublic)
    ZORBEL_METHOD(get_customStyles, zorbel::kPublic)
    ZORBEL_METHOD(set_customStyles, zorbel::kPublic)
    ZORBEL_METHOD(get_settings, zorbel::kPublic)
    ZORBEL_METHOD(LookupStyle, zorbel::kPublic)
    ZORBEL_METHOD(ResolveStyle, zorbel::kPublic)
    ZORBEL_METHOD(Activate, zorbel::kAssembly)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
