// The text module's engine objects: Font with its texture-rebuilt notification, and the TextMesh and GUIText
// components. Members forward to the text module.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GUIElements.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::OrvanEngine {

class Font final : public Object {
    ZORBEL_CLASS(Font, Object)
    // Called when this font's glyph texture was rebuilt.
    Ref<System::Action<>> m_FontTextureRebuildCallback;

    // Creates the native font too.
    void ctor();
    Ref<Material> get_material();
    bool get_dynamic();
    int32_t get_fontSize();
    bool HasCharacter(char16_t c) { return HasCharacter(static_cast<int32_t>(c)); }
    bool HasCharacter(int32_t c);
    static void Internal_CreateFont(Ref<Font> self, Ref<System::String> name);

    // Safe against concurrent subscription: retried until no other thread changed the event in between.
    static void add_textureRebuilt(Ref<System::Action<Ref<Font>>> handler);
    static void remove_textureRebuilt(Ref<System::Action<Ref<Font>>> handler);
    // Called by the text module by name.
    static void InvokeTextureRebuilt_Internal(Ref<Font> font);

    static inline Ref<System::Action<Ref<Font>>> textureRebuilt;
};

class TextMesh final : public Component {
    ZORBEL_CLASS(TextMesh, Component)
    Ref<System::String> get_text();
    void set_text(Ref<System::String> value);
    Color get_color();
    void set_color(Color value);
};

class GUIText final : public GUIElement {
    ZORBEL_CLASS(GUIText, GUIElement)
    void set_text(Ref<System::String> value);
};

void RegisterTextComponents(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine
