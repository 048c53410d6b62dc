/*
 * Connects Font, TextMesh and GUIText to the text module and runs the notification sent when a
 * font's texture is rebuilt. Properties pass straight through to an engine call. The rebuilt event
 * is static and shared by all fonts: subscribing and unsubscribing replace its delegate through an
 * atomic swap, and InvokeTextureRebuilt_Internal invokes it before the font's own callback. The
 * class tables at the end describe the three types for the image.
 */
#include "Managed/Engine/TextRenderingModule/TextComponents.h"

#include <atomic>

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace Managed::OrvanEngine {

using namespace native;
using RebuiltHandler = System::Action<Ref<Font>>;

namespace {

// The event field as the delegate combine sees it: swapped only if no other thread changed it since it was read.
template<class Change>
void UpdateEvent(Change change) {
    // Views the Ref as a bare object pointer, which works only while a Ref is exactly that one
    // pointer.
    std::atomic_ref<System::Object*> field(*reinterpret_cast<System::Object**>(&Font::textureRebuilt));
    System::Object* seen = field.load();
    for (;;) {
        // Runs again after each failed swap, so change must do nothing but compute the next
        // delegate.
        Ref<System::Delegate> next = change(Ref<System::Delegate>::FromObject(seen));
        // A failed swap loads the current value into seen, so no new read is needed. If two
        // threads both start from null and the first stores A, the second fails, sees A and
        // combines B with it instead of dropping A.
        if (field.compare_exchange_weak(seen, next.Object())) return;
    }
}

}  // namespace

void Font::ctor() {
    Object::ctor();
    // No name is given here, so the native font is created with a null one.
    Internal_CreateFont(this, nullptr);
}

Ref<Material> Font::get_material() {
    return Result<Material>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Font::get_material()")(this));
}
bool Font::get_dynamic() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Font::get_dynamic()")(this); }
int32_t Font::get_fontSize() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Font::get_fontSize()")(this); }
// The char16_t overload widens without a sign, so 0xFFFF arrives as 65535, not -1.
bool Font::HasCharacter(int32_t c) {
    return ZORBEL_ICALL(bool(Obj, int32_t), "OrvanEngine.Font::HasCharacter(System.Int32)")(this, c);
}
void Font::Internal_CreateFont(Ref<Font> self, Ref<System::String> name) {
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.Font::Internal_CreateFont(OrvanEngine.Font,System.String)")(
        Raw(self), name.Get());
}

void Font::add_textureRebuilt(Ref<RebuiltHandler> handler) {
    UpdateEvent([&](Ref<System::Delegate> current) { return System::Delegate::Combine(current, handler); });
}

void Font::remove_textureRebuilt(Ref<RebuiltHandler> handler) {
    UpdateEvent([&](Ref<System::Delegate> current) { return System::Delegate::Remove(current, handler); });
}

void Font::InvokeTextureRebuilt_Internal(Ref<Font> font) {
    // The local copy keeps the handler list steady if a handler unsubscribes while it runs.
    if (Ref<RebuiltHandler> handlers = textureRebuilt; !zorbel::IsNull(handlers)) handlers->Invoke(font);
    // Checked only now, so the shared handlers have already run, with a null font, before the
    // raise.
    if (zorbel::IsNull(font)) zorbel::RaiseNullReference();
    if (!zorbel::IsNull(font->m_FontTextureRebuildCallback)) font->m_FontTextureRebuildCallback->Invoke();
}

Ref<System::String> TextMesh::get_text() {
    return Result<System::String>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.TextMesh::get_text()")(this));
}
void TextMesh::set_text(Ref<System::String> value) {
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.TextMesh::set_text(System.String)")(this, value.Get());
}
Color TextMesh::get_color() {
    Color value{};
    ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.TextMesh::get_color_Injected(OrvanEngine.Color&)")(this, &value);
    return value;
}
void TextMesh::set_color(Color value) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.TextMesh::set_color_Injected(OrvanEngine.Color&)")(this, &value);
}

void GUIText::set_text(Ref<System::String> value) {
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.GUIText::set_text(System.String)")(this, value.Get());
}

// HasCharacter is overloaded, so each entry spells out its signature; only the char16_t one is
// public.
ZORBEL_CLASS_BEGIN(Font, "OrvanEngine", "Font", TextRenderingModuleImage)
    ZORBEL_FIELD(m_FontTextureRebuildCallback, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(textureRebuilt, zorbel::kPrivate)
    ZORBEL_METHOD(get_material, zorbel::kPublic)
    ZORBEL_METHOD(get_dynamic, zorbel::kPublic)
    ZORBEL_METHOD(get_fontSize, zorbel::kPublic)
    ZORBEL_METHOD_SIG(HasCharacter, bool (Self::*)(char16_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(HasCharacter, bool (Self::*)(int32_t), zorbel::kPrivate)
    ZORBEL_METHOD(Internal_CreateFont, zorbel::kPrivate)
    ZORBEL_METHOD(add_textureRebuilt, zorbel::kPublic)
    ZORBEL_METHOD(remove_textureRebuilt, zorbel::kPublic)
    ZORBEL_METHOD(InvokeTextureRebuilt_Internal, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TextMesh, "OrvanEngine", "TextMesh", TextRenderingModuleImage)
    ZORBEL_METHOD(get_text, zorbel::kPublic)
    ZORBEL_METHOD(set_text, zorbel::kPublic)
    ZORBEL_METHOD(get_color, zorbel::kPublic)
    ZORBEL_METHOD(set_color, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GUIText, "OrvanEngine", "GUIText", TextRenderingModuleImage)
    ZORBEL_METHOD(set_text, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterTextComponents(zorbel::ImageBuilder& b) {
    b.Add<Font>();
    b.Add<TextMesh>();
    b.Add<GUIText>();
}

}  // namespace Managed::OrvanEngine
