// The UI components game scripts touch: a graphic's colour, a text's text and font size, and an input field's
// text rules. Layout and drawing come with the UI system; these keep the properties and their dirty marks.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Managed::OrvanEngine::UI {

using zorbel::Ref;

class UiGraphic : public MonoBehaviour {
    ZORBEL_CLASS(UiGraphic, MonoBehaviour)
    Ref<Material> m_Material;
    Color m_Color;
    bool m_VertsDirty;
    bool m_LayoutDirty;
    bool m_MaterialDirty;

    void ctor();
    virtual Color get_color() { return m_Color; }
    virtual void set_color(Color value);
    // The graphic's own material when one was set, else its default material.
    virtual Ref<Material> get_material();
    // An equal material (engine-object equality) changes nothing; another one is kept and marks the material dirty.
    virtual void set_material(Ref<Material> value);
    // The canvas's default material comes with the canvas scripting API; until then a graphic has none of its own
    // default.
    virtual Ref<Material> get_defaultMaterial() { return nullptr; }
    void SetVerticesDirty() { m_VertsDirty = true; }
    void SetLayoutDirty() { m_LayoutDirty = true; }
    void SetMaterialDirty() { m_MaterialDirty = true; }
    void SetAllDirty();
};

class UiText final : public UiGraphic {
    ZORBEL_CLASS(UiText, UiGraphic)
    Ref<System::String> m_Text;
    int32_t m_FontSize;

    void ctor();
    virtual Ref<System::String> get_text() { return m_Text; }
    // Marks the graphic for rebuild.
    virtual void set_text(Ref<System::String> value);
    int32_t get_fontSize() { return m_FontSize; }
    // An equal size changes nothing.
    void set_fontSize(int32_t value);
};

enum class UiLineType : int32_t { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
enum class UiCharacterValidation : int32_t { None = 0, Integer = 1, Alphanumeric = 2 };

class UiInputField final : public MonoBehaviour {
    ZORBEL_CLASS(UiInputField, MonoBehaviour)
    Ref<System::String> m_Text;
    int32_t m_CharacterLimit;   // 0: no limit
    UiLineType m_LineType;
    UiCharacterValidation m_CharacterValidation;

    void ctor();
    Ref<System::String> get_text() { return m_Text; }
    // Unchanged text is ignored; refused characters go, and for single-line fields line breaks and tabs; then the
    // text is cut to the limit.
    void set_text(Ref<System::String> value);
    bool get_multiLine() { return m_LineType != UiLineType::SingleLine; }
    // Whether the field takes c at position pos of the text built so far.
    bool Accepts(char16_t c, int32_t pos);
};

void RegisterUiGraphics(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::UiLineType)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::UiCharacterValidation)
