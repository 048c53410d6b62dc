#include "Managed/Engine/IMGUIModule/GUIAutoLayout.h"

#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUI.h"
#include "Managed/Engine/IMGUIModule/GUILayoutUtility.h"
#include "Managed/Engine/IMGUIModule/GUISkin.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Zorbel/Corlib/Type.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Metadata.h"

namespace Managed::OrvanEngine {

namespace {
constexpr int32_t kStretchSpaceWeight = 10000;
constexpr int32_t kFieldHint = 0;

Ref<LayoutOption> FloatOption(int32_t kind, float value) {
    return zorbel::New<LayoutOption>(kind, Ref<System::Object>::FromObject(zorbel::Box<float>(value)));
}

Ref<LayoutOption> IntOption(int32_t kind, int32_t value) {
    return zorbel::New<LayoutOption>(kind, Ref<System::Object>::FromObject(zorbel::Box<int32_t>(value)));
}

LayoutOptions OneOption(Ref<LayoutOption> option) {
    LayoutOptions options = System::Array<Ref<LayoutOption>>::New(1);
    options->Data()[0] = option;
    return options;
}

Ref<GUISkin> CurrentSkin() {
    Ref<GUISkin> skin = GUI::get_skin();
    if (zorbel::IsNull(skin)) zorbel::RaiseNullReference();
    return skin;
}

bool IsLayoutEvent() {
    Ref<Event> current = Event::GetCurrent();
    if (zorbel::IsNull(current)) zorbel::RaiseNullReference();
    return current->get_type() == EventType::Layout;
}
}  // namespace

Ref<LayoutOption> GUIAutoLayout::WidthOption(float width) { return FloatOption(LayoutOption::FixedWidth, width); }
Ref<LayoutOption> GUIAutoLayout::HeightOption(float height) { return FloatOption(LayoutOption::FixedHeight, height); }
Ref<LayoutOption> GUIAutoLayout::MinWidthOption(float minWidth) { return FloatOption(LayoutOption::MinWidth, minWidth); }
Ref<LayoutOption> GUIAutoLayout::ExpandWidthOption(bool expand) { return IntOption(LayoutOption::StretchWidth, expand ? 1 : 0); }
Ref<LayoutOption> GUIAutoLayout::ExpandHeightOption(bool expand) { return IntOption(LayoutOption::StretchHeight, expand ? 1 : 0); }

void GUIAutoLayout::LayoutLabel(Ref<System::String> text, LayoutOptions options) {
    LayoutLabelContent(GUIContent::TempWithText(text), CurrentSkin()->get_label(), options);
}

void GUIAutoLayout::LayoutLabelContent(Ref<GUIContent> content, Ref<GUIStyle> style, LayoutOptions options) {
    const Rect rect = GUILayoutUtility::ReserveRect(content, style, options);
    GUI::Label(rect, content, style);
}

bool GUIAutoLayout::LayoutButton(Ref<System::String> text, LayoutOptions options) {
    return LayoutButtonContent(GUIContent::TempWithText(text), CurrentSkin()->get_button(), options);
}

bool GUIAutoLayout::LayoutButtonContent(Ref<GUIContent> content, Ref<GUIStyle> style, LayoutOptions options) {
    const Rect rect = GUILayoutUtility::ReserveRect(content, style, options);
    return GUI::Button(rect, content, style);
}

Ref<System::String> GUIAutoLayout::LayoutTextField(Ref<System::String> text, Ref<GUIStyle> style, LayoutOptions options) {
    return LayoutTextFieldControl(text, -1, false, style, options);
}

Ref<System::String> GUIAutoLayout::LayoutTextFieldControl(Ref<System::String> text, int32_t maxLength, bool multiline, Ref<GUIStyle> style,
                                                          LayoutOptions options) {
    const int32_t id = GUIUtility::GetControlID(kFieldHint, FocusType::Keyboard);
    const bool focused = GUIUtility::get_keyboardControl() == id;
    Ref<System::String> measured = focused ? System::String::Concat(text, Input::get_compositionString()) : text;
    Ref<GUIContent> content = GUIContent::TempWithText(measured);
    const Rect rect = GUILayoutUtility::ReserveRect(content, style, options);
    if (focused) content = GUIContent::TempWithText(text);
    GUI::TextFieldControl(rect, id, content, multiline, maxLength, style);
    return content->get_text();
}

void GUIAutoLayout::DeclaredWithoutMargins() {
    if (!IsLayoutEvent()) return;
    Ref<GUILayoutGroup> group = GUILayoutUtility::Working()->topGroup;
    const int32_t count = group->entries->get_Count();
    if (count > 0) group->entries->get_Item(count - 1)->usesMargins = false;
}

void GUIAutoLayout::FixedSpace(float pixels) {
    GUIUtility::EnsureInsideGUIPass();
    Ref<GUILayoutGroup> group = GUILayoutUtility::Working()->topGroup;
    if (group->vertical)
        GUILayoutUtility::ReserveRect(0.0f, pixels, GUILayoutUtility::get_spacerStyle(), OneOption(HeightOption(pixels)));
    else
        GUILayoutUtility::ReserveRect(pixels, 0.0f, GUILayoutUtility::get_spacerStyle(), OneOption(WidthOption(pixels)));
    DeclaredWithoutMargins();
}

void GUIAutoLayout::StretchSpace() {
    GUIUtility::EnsureInsideGUIPass();
    Ref<GUILayoutGroup> group = GUILayoutUtility::Working()->topGroup;
    Ref<LayoutOption> option = group->vertical ? ExpandHeightOption(true) : ExpandWidthOption(true);
    option->value = Ref<System::Object>::FromObject(zorbel::Box<int32_t>(kStretchSpaceWeight));
    GUILayoutUtility::ReserveRect(0.0f, 0.0f, GUILayoutUtility::get_spacerStyle(), OneOption(option));
    DeclaredWithoutMargins();
}

void GUIAutoLayout::BeginRow(LayoutOptions options) { BeginRow(GUIContent::get_none(), GUIStyle::get_none(), options); }
void GUIAutoLayout::BeginRow(Ref<GUIContent> content, Ref<GUIStyle> style, LayoutOptions options) {
    BeginGroup(content, style, options, false);
}
void GUIAutoLayout::EndRow() { GUILayoutUtility::CloseGroup(); }
void GUIAutoLayout::BeginColumn(LayoutOptions options) { BeginColumn(GUIContent::get_none(), GUIStyle::get_none(), options); }
void GUIAutoLayout::BeginColumn(Ref<GUIContent> content, Ref<GUIStyle> style, LayoutOptions options) {
    BeginGroup(content, style, options, true);
}
void GUIAutoLayout::EndColumn() { GUILayoutUtility::CloseGroup(); }

void GUIAutoLayout::BeginGroup(Ref<GUIContent> content, Ref<GUIStyle> style, LayoutOptions options, bool vertical) {
    Ref<GUILayoutGroup> group = GUILayoutUtility::OpenGroup(
        style, options, Ref<System::Type>::FromObject(zorbel::TypeObjectOf(&GUILayoutGroup::StaticClass())));
    group->vertical = vertical;
    // The very objects, not equal ones: any other content or style draws a box.
    if (style.Get() == GUIStyle::get_none().Get() && content.Get() == GUIContent::get_none().Get()) return;
    GUI::Box(group->rect, content, style);
}

ZORBEL_CLASS_BEGIN(GUIAutoLayout, "OrvanEngine", "GUIAutoLayout", IMGUIModuleImage)
    ZORBEL_METHOD(WidthOption, zorbel::kPublic)
    ZORBEL_METHOD(HeightOption, zorbel::kPublic)
    ZORBEL_METHOD(MinWidthOption, zorbel::kPublic)
    ZORBEL_METHOD(ExpandWidthOption, zorbel::kPublic)
    ZORBEL_METHOD(ExpandHeightOption, zorbel::kPublic)
    ZORBEL_METHOD(LayoutLabel, zorbel::kPublic)
    ZORBEL_METHOD(LayoutLabelContent, zorbel::kPublic)
    ZORBEL_METHOD(LayoutButton, zorbel::kPublic)
    ZORBEL_METHOD(LayoutButtonContent, zorbel::kPublic)
    ZORBEL_METHOD(LayoutTextField, zorbel::kPublic)
    ZORBEL_METHOD(LayoutTextFieldControl, zorbel::kPublic)
    ZORBEL_METHOD(FixedSpace, zorbel::kPublic)
    ZORBEL_METHOD(StretchSpace, zorbel::kPublic)
    ZORBEL_METHOD_SIG(BeginRow, void (*)(LayoutOptions), zorbel::kPublic)
    ZORBEL_METHOD_SIG(BeginRow, void (*)(Ref<GUIContent>, Ref<GUIStyle>, LayoutOptions), zorbel::kPublic)
    ZORBEL_METHOD(EndRow, zorbel::kPublic)
    ZORBEL_METHOD_SIG(BeginColumn, void (*)(LayoutOptions), zorbel::kPublic)
    ZORBEL_METHOD_SIG(BeginColumn, void (*)(Ref<GUIContent>, Ref<GUIStyle>, LayoutOptions), zorbel::kPublic)
    ZORBEL_METHOD(EndColumn, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
