#include "Managed/UI/UiGraphics.h"

#include <string>

#include "Managed/UI/UiImage.h"

namespace Managed::OrvanEngine::UI {

void UiGraphic::ctor() {
    m_Color = Color::get_white();
    MonoBehaviour::ctor();
}

void UiGraphic::set_color(Color value) {
    if (m_Color.Equals(value)) return;
    m_Color = value;
    SetVerticesDirty();
}

Ref<Material> UiGraphic::get_material() {
    return Object::EngineObjectIsAlive(m_Material.Object()) ? m_Material : get_defaultMaterial();
}

void UiGraphic::set_material(Ref<Material> value) {
    if (Object::EngineObjectCompare(m_Material, value)) return;
    m_Material = value;
    SetMaterialDirty();
}

void UiGraphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
}

void UiText::ctor() {
    m_Text = System::String::Empty();
    m_FontSize = 14;
    UiGraphic::ctor();
}

void UiText::set_text(Ref<System::String> value) {
    m_Text = zorbel::IsNull(value) ? System::String::Empty() : value;
    SetAllDirty();
}

void UiText::set_fontSize(int32_t value) {
    if (value == m_FontSize) return;
    m_FontSize = value;
    SetVerticesDirty();
    SetLayoutDirty();
}

void UiInputField::ctor() {
    m_Text = System::String::Empty();
    MonoBehaviour::ctor();
}

bool UiInputField::Accepts(char16_t c, int32_t pos) {
    switch (m_CharacterValidation) {
        case UiCharacterValidation::None: return true;
        case UiCharacterValidation::Integer: return (c >= u'0' && c <= u'9') || (c == u'-' && pos == 0);
        case UiCharacterValidation::Alphanumeric:
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }
    return true;
}

void UiInputField::set_text(Ref<System::String> value) {
    Ref<System::String> given = zorbel::IsNull(value) ? System::String::Empty() : value;
    if (m_Text == given) return;
    std::u16string text;
    for (char16_t c : given->View()) {
        if (!get_multiLine() && (c == u'\n' || c == u'\r' || c == u'\t')) continue;
        if (!Accepts(c, static_cast<int32_t>(text.size()))) continue;
        text.push_back(c);
    }
    if (m_CharacterLimit > 0 && static_cast<int32_t>(text.size()) > m_CharacterLimit)
        text.resize(static_cast<size_t>(m_CharacterLimit));
    m_Text = System::String::New(text);
}

ZORBEL_CLASS_BEGIN(UiGraphic, "OrvanEngine.UI", "UiGraphic", UiImage)
    ZORBEL_FIELD(m_Material, zorbel::kPrivate)
    ZORBEL_FIELD(m_Color, zorbel::kPrivate)
    ZORBEL_FIELD(m_VertsDirty, zorbel::kPrivate)
    ZORBEL_FIELD(m_LayoutDirty, zorbel::kPrivate)
    ZORBEL_FIELD(m_MaterialDirty, zorbel::kPrivate)
    ZORBEL_METHOD(get_color, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(set_color, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_material, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(set_material, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_defaultMaterial, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiText, "OrvanEngine.UI", "UiText", UiImage)
    ZORBEL_FIELD(m_Text, zorbel::kPrivate)
    ZORBEL_FIELD(m_FontSize, zorbel::kPrivate)
    ZORBEL_METHOD(get_text, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(set_text, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_fontSize, zorbel::kPublic)
    ZORBEL_METHOD(set_fontSize, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiInputField, "OrvanEngine.UI", "UiInputField", UiImage)
    ZORBEL_FIELD(m_Text, zorbel::kPrivate)
    ZORBEL_FIELD(m_CharacterLimit, zorbel::kPrivate)
    ZORBEL_FIELD(m_LineType, zorbel::kPrivate)
    ZORBEL_FIELD(m_CharacterValidation, zorbel::kPrivate)
    ZORBEL_METHOD(get_text, zorbel::kPublic)
    ZORBEL_METHOD(set_text, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterUiGraphics(zorbel::ImageBuilder& b) {
    b.Add<UiLineType>();
    b.Add<UiCharacterValidation>();
    b.Add<UiGraphic>();
    b.Add<UiText>();
    b.Add<UiInputField>();
}

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::UiLineType, "OrvanEngine.UI", "UiLineType", Managed::OrvanEngine::UI::UiImage)
    ZORBEL_ENUM_VALUE(SingleLine)
    ZORBEL_ENUM_VALUE(MultiLineSubmit)
    ZORBEL_ENUM_VALUE(MultiLineNewline)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::UiCharacterValidation, "OrvanEngine.UI", "UiCharacterValidation",
    Managed::OrvanEngine::UI::UiImage)
    ZORBEL_ENUM_VALUE(None)
    ZORBEL_ENUM_VALUE(Integer)
    ZORBEL_ENUM_VALUE(Alphanumeric)
ZORBEL_ENUM_END()
