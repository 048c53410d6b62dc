#include "Managed/Engine/IMGUIModule/GUI.h"

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/DrawTextureArguments.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUILayoutUtility.h"
#include "Managed/Engine/IMGUIModule/GUISkin.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Metadata.h"

namespace Managed::OrvanEngine {

namespace {
using native::In;
using native::Obj;
using native::Out;

constexpr int32_t kPassiveFocus = 2;
constexpr char16_t kSpace = u' ';
// Below this squared length a border or radius vector counts as zero.
constexpr float kZeroVectorEpsilon = 9.9999994e-11f;

Ref<Event> Current() {
    Ref<Event> current = Event::GetCurrent();
    if (zorbel::IsNull(current)) zorbel::RaiseNullReference();
    return current;
}

bool IsRepaint() { return Current()->get_type() == EventType::Repaint; }

bool DiffersFromZero(Vector4 v) { return Vector4::SquaredLength(v) >= kZeroVectorEpsilon; }

Ref<Material> MaterialResult(Obj material) { return native::Result<Material>(material); }
}  // namespace

void GUI::EnsureHints() {
    if (boxHint != 0 || buttonHint != 0) return;
    boxHint = System::String::FromUtf8("GUI box")->GetHashCode();
    buttonHint = System::String::FromUtf8("GUI button")->GetHashCode();
}

Color GUI::get_color() {
    Color color{};
    ZORBEL_ICALL(void(Out), "OrvanEngine.GUI::get_color_Injected(OrvanEngine.Color&)")(&color);
    return color;
}

void GUI::set_changed(bool value) { ZORBEL_ICALL(void(bool), "OrvanEngine.GUI::set_changed(System.Boolean)")(value); }

Ref<GUISkin> GUI::get_skin() {
    GUIUtility::EnsureInsideGUIPass();
    return currentSkin;
}

void GUI::set_skin(Ref<GUISkin> value) {
    GUIUtility::EnsureInsideGUIPass();
    ApplySkin(value);
}

void GUI::ApplySkin(Ref<GUISkin> skin) {
    if (!OrvanEngine::Object::EngineObjectIsAlive(skin.Get())) skin = zorbel::Cast<GUISkin>(GUIUtility::GetDefaultSkin());
    currentSkin = skin;
    if (zorbel::IsNull(skin)) zorbel::RaiseNullReference();
    skin->Activate();
}

Ref<Material> GUI::get_blendMaterial() { return MaterialResult(ZORBEL_ICALL(Obj(), "OrvanEngine.GUI::get_blendMaterial()")()); }
Ref<Material> GUI::get_blitMaterial() { return MaterialResult(ZORBEL_ICALL(Obj(), "OrvanEngine.GUI::get_blitMaterial()")()); }
Ref<Material> GUI::get_roundedRectMaterial() {
    return MaterialResult(ZORBEL_ICALL(Obj(), "OrvanEngine.GUI::get_roundedRectMaterial()")());
}
void GUI::GrabMouseControl(int32_t id) { ZORBEL_ICALL(void(int32_t), "OrvanEngine.GUI::GrabMouseControl(System.Int32)")(id); }
bool GUI::HasMouseControl(int32_t id) { return ZORBEL_ICALL(bool(int32_t), "OrvanEngine.GUI::HasMouseControl(System.Int32)")(id); }
void GUI::ReleaseMouseControl() { ZORBEL_ICALL(void(), "OrvanEngine.GUI::ReleaseMouseControl()")(); }

void GUI::Label(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style) {
    GUIUtility::EnsureInsideGUIPass();
    if (!IsRepaint()) return;
    style->Draw(position, content, false, false, false, false);
    Ref<System::String> tooltip = content->m_Tooltip;
    if (zorbel::IsNull(tooltip) || tooltip->ToUtf8().empty()) return;
    const Vector2 pointer = Current()->get_mousePosition();
    if (position.Contains(pointer) && GUIClip::get_visibleRect().Contains(pointer)) GUIStyle::SetMouseTooltip(tooltip, position);
}

void GUI::Box(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style) {
    GUIUtility::EnsureInsideGUIPass();
    EnsureHints();
    // Taken in every event so that later controls keep their IDs.
    const int32_t id = GUIUtility::GetControlID(boxHint, static_cast<FocusType>(kPassiveFocus));
    if (IsRepaint()) style->Draw(position, content, id);
}

bool GUI::Button(Rect position, Ref<GUIContent> content) {
    if (zorbel::IsNull(currentSkin)) zorbel::RaiseNullReference();
    return Button(position, content, currentSkin->get_button());
}

bool GUI::Button(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style) {
    GUIUtility::EnsureInsideGUIPass();
    EnsureHints();
    const int32_t id = GUIUtility::GetControlID(buttonHint, static_cast<FocusType>(kPassiveFocus), position);
    return ButtonControl(position, id, content, style);
}

bool GUI::ButtonControl(Rect position, int32_t id, Ref<GUIContent> content, Ref<GUIStyle> style) {
    return ClickableControl(position, id, false, content, style);
}

bool GUI::ClickableControl(Rect position, int32_t id, bool on, Ref<GUIContent> content, Ref<GUIStyle> style) {
    Ref<Event> current = Current();
    switch (current->get_type()) {
        case EventType::MouseDown:
            if (position.Contains(current->get_mousePosition())) {
                GrabMouseControl(id);
                current->Consume();
            }
            return on;
        case EventType::MouseUp:
            if (HasMouseControl(id)) {
                ReleaseMouseControl();
                current->Consume();
                if (position.Contains(current->get_mousePosition())) {
                    set_changed(true);
                    return !on;
                }
            }
            return on;
        case EventType::MouseDrag:
            if (HasMouseControl(id)) current->Consume();
            return on;
        case EventType::KeyDown:
            if (current->get_character() == kSpace && GUIUtility::get_keyboardControl() == id) {
                current->Consume();
                set_changed(true);
                return !on;
            }
            return on;
        case EventType::Repaint: style->Draw(position, content, id, on); return on;
        default: return on;
    }
}

void GUI::DrawTexture(Rect position, Ref<Texture> image) { DrawTexture(position, image, 0); }
void GUI::DrawTexture(Rect position, Ref<Texture> image, int32_t scaleMode) { DrawTexture(position, image, scaleMode, true); }
void GUI::DrawTexture(Rect position, Ref<Texture> image, int32_t scaleMode, bool alphaBlend) {
    DrawTexture(position, image, scaleMode, alphaBlend, 0.0f);
}
void GUI::DrawTexture(Rect position, Ref<Texture> image, int32_t scaleMode, bool alphaBlend, float imageAspect) {
    DrawTexture(position, image, scaleMode, alphaBlend, imageAspect, get_color(), 0.0f, 0.0f);
}
void GUI::DrawTexture(Rect position, Ref<Texture> image, int32_t scaleMode, bool alphaBlend, float imageAspect, Color color, float borderWidth,
                      float borderRadius) {
    DrawTexture(position, image, scaleMode, alphaBlend, imageAspect, color, Vector4{borderWidth, borderWidth, borderWidth, borderWidth},
                borderRadius);
}
void GUI::DrawTexture(Rect position, Ref<Texture> image, int32_t scaleMode, bool alphaBlend, float imageAspect, Color color,
                      Vector4 borderWidths, float borderRadius) {
    DrawTexture(position, image, scaleMode, alphaBlend, imageAspect, color, borderWidths,
                Vector4{borderRadius, borderRadius, borderRadius, borderRadius});
}

void GUI::DrawTexture(Rect position, Ref<Texture> image, int32_t scaleMode, bool alphaBlend, float imageAspect, Color color,
                      Vector4 borderWidths, Vector4 borderRadiuses) {
    GUIUtility::EnsureInsideGUIPass();
    if (!IsRepaint()) return;
    if (!OrvanEngine::Object::EngineObjectIsAlive(image.Get())) {
        Debug::LogWarning(Ref<System::Object>(System::String::FromUtf8("GUI.DrawTexture was given no texture.")));
        return;
    }
    if (imageAspect == 0.0f) imageAspect = static_cast<float>(image->get_width()) / static_cast<float>(image->get_height());
    const TextureMaterial choice = ChooseTextureMaterial(alphaBlend, borderWidths, borderRadiuses);
    Ref<Material> material = choice == TextureMaterial::RoundedRect ? get_roundedRectMaterial()
                             : choice == TextureMaterial::Blend     ? get_blendMaterial()
                                                                    : get_blitMaterial();
    Internal_DrawTextureArguments arguments{};
    ComputeScaledTextureRects(position, scaleMode, imageAspect, arguments.screenRect, arguments.sourceRect);
    arguments.color = color;
    arguments.borderWidths = borderWidths;
    arguments.cornerRadii = borderRadiuses;
    arguments.pass = 0;
    arguments.texture = image;
    arguments.material = material;
    Graphics::Internal_DrawTexture(arguments);
}

GUI::TextureMaterial GUI::ChooseTextureMaterial(bool alphaBlend, Vector4 borderWidths, Vector4 borderRadiuses) {
    if (DiffersFromZero(borderWidths) || DiffersFromZero(borderRadiuses)) return TextureMaterial::RoundedRect;
    return alphaBlend ? TextureMaterial::Blend : TextureMaterial::Blit;
}

bool GUI::ComputeScaledTextureRects(Rect position, int32_t scaleMode, float imageAspect, Rect& screenRect, Rect& sourceRect) {
    const float positionAspect = position.m_Width / position.m_Height;
    const float s = positionAspect / imageAspect;
    const float r = imageAspect / positionAspect;
    switch (scaleMode) {
        case 0:
            screenRect = position;
            sourceRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
            return true;
        case 1:
            screenRect = position;
            sourceRect = imageAspect < positionAspect ? Rect{0.0f, (1.0f - r) * 0.5f, 1.0f, r} : Rect{0.5f - s * 0.5f, 0.0f, s, 1.0f};
            return true;
        case 2:
            sourceRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
            screenRect = imageAspect < positionAspect
                             ? Rect{position.m_XMin + (1.0f - r) * position.m_Width * 0.5f, position.m_YMin, r * position.m_Width, position.m_Height}
                             : Rect{position.m_XMin, position.m_YMin + (1.0f - s) * position.m_Height * 0.5f, position.m_Width, s * position.m_Height};
            return true;
        default: return false;
    }
}

Rect GUI::ModalWindow(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<System::String> text, Ref<GUIStyle> style) {
    GUIUtility::EnsureInsideGUIPass();
    Ref<GUIContent> content = GUIContent::TempWithText(text);
    return ModalWindowWithSkin(id, clientRect, func, content, style, get_skin());
}

Rect GUI::ModalWindowWithSkin(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<GUIContent> content, Ref<GUIStyle> style,
                              Ref<GUISkin> skin) {
    return Internal_DoModalWindow(id, GUIUtility::s_OwnerInstanceID, clientRect, func, content, style, Ref<System::Object>(skin.Get()));
}

Rect GUI::Internal_DoModalWindow(int32_t id, int32_t instanceID, Rect clientRect, Ref<WindowFunction> func, Ref<GUIContent> content,
                                 Ref<GUIStyle> style, Ref<System::Object> skin) {
    Rect result{};
    using Native = void(int32_t, int32_t, In, Obj, Obj, Obj, Obj, Out);
    ZORBEL_ICALL(Native, "OrvanEngine.GUI::Internal_DoModalWindow_Injected(System.Int32,System.Int32,OrvanEngine.Rect&,OrvanEngine.GUI/"
                         "WindowFunction,OrvanEngine.GUIContent,OrvanEngine.GUIStyle,System.Object,OrvanEngine.Rect&)")(
        id, instanceID, &clientRect, func.Object(), content.Object(), style.Object(), skin.Object(), &result);
    return result;
}

void GUI::CallWindowDelegate(Ref<WindowFunction> func, int32_t id, int32_t, Ref<GUISkin> skin, int32_t forceRect, float width, float height,
                             Ref<GUIStyle> style) {
    GUILayoutUtility::SelectLayoutCache(id, true);
    Ref<GUISkin> kept = get_skin();
    if (Current()->get_type() == EventType::Layout) {
        LayoutOptions options;
        if (forceRect != 0) {
            options = System::Array<Ref<LayoutOption>>::New(2);
            options->Data()[0] = zorbel::New<LayoutOption>(static_cast<int32_t>(LayoutOption::FixedWidth),
                                                           Ref<System::Object>::FromObject(zorbel::Box<float>(width)));
            options->Data()[1] = zorbel::New<LayoutOption>(static_cast<int32_t>(LayoutOption::FixedHeight),
                                                           Ref<System::Object>::FromObject(zorbel::Box<float>(height)));
        }
        GUILayoutUtility::BeginWindowLayout(id, style, options);
    } else {
        GUILayoutUtility::BeginWindowLayout(id, GUIStyle::get_none(), LayoutOptions());
    }
    set_skin(skin);
    // Unprotected on purpose: when the window's code raises, its skin stays current and the error goes to the caller.
    if (zorbel::IsNull(func)) zorbel::RaiseNullReference();
    func->Invoke(id);
    if (Current()->get_type() == EventType::Layout) GUILayoutUtility::RunLayoutPass();
    set_skin(kept);
}

Rect GUIClip::get_visibleRect() {
    Rect rect{};
    ZORBEL_ICALL(void(Out), "OrvanEngine.GUIClip::get_visibleRect_Injected(OrvanEngine.Rect&)")(&rect);
    return rect;
}

ZORBEL_CLASS_BEGIN(GUI, "OrvanEngine", "GUI", IMGUIModuleImage)
    ZORBEL_STATIC_FIELD(hotTextField, zorbel::kAssembly)
    ZORBEL_STATIC_FIELD(boxHint, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(buttonHint, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(currentSkin, zorbel::kPrivate)
    ZORBEL_NESTED(WindowFunction)
    ZORBEL_METHOD(get_color, zorbel::kPublic)
    ZORBEL_METHOD(set_changed, zorbel::kPublic)
    ZORBEL_METHOD(get_skin, zorbel::kPublic)
    ZORBEL_METHOD(set_skin, zorbel::kPublic)
    ZORBEL_METHOD(Label, zorbel::kPublic)
    ZORBEL_METHOD(Box, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Button, bool (*)(Rect, Ref<GUIContent>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Button, bool (*)(Rect, Ref<GUIContent>, Ref<GUIStyle>), zorbel::kPublic)
    ZORBEL_METHOD(ClickableControl, zorbel::kAssembly)
    ZORBEL_METHOD_SIG(TextFieldControl, void (*)(Rect, int32_t, Ref<GUIContent>, bool, int32_t, Ref<GUIStyle>, Ref<System::String>, char16_t),
                      zorbel::kAssembly)
    ZORBEL_METHOD(MaskedText, zorbel::kAssembly)
    ZORBEL_METHOD_SIG(DrawTexture, void (*)(Rect, Ref<Texture>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(DrawTexture, void (*)(Rect, Ref<Texture>, int32_t, bool, float, Color, Vector4, Vector4), zorbel::kPublic)
    ZORBEL_METHOD(ComputeScaledTextureRects, zorbel::kAssembly)
    ZORBEL_METHOD(ModalWindow, zorbel::kPublic)
    ZORBEL_METHOD(CallWindowDelegate, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(GUI::WindowFunction, GUI, "WindowFunction", IMGUIModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GUIClip, "OrvanEngine", "GUIClip", IMGUIModuleImage)
    ZORBEL_METHOD(get_visibleRect, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
