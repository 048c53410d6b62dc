// OrvanEngine.GUI and GUIClip: the immediate-mode controls over explicit rectangles (label, box, button and the
// clickable control under it, texture drawing with its scale modes), the current skin, modal windows and the window
// callback the native window code runs by name.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class GUIContent;
class GUISkin;
class GUIStyle;
class Material;
class Texture;
class TextEditor;

class GUI final : public System::Object {
    ZORBEL_CLASS(GUI, System::Object)
    // The GUI code of one window, given the window's ID.
    class WindowFunction final : public System::TypedDelegate<WindowFunction, void, int32_t> {
        ZORBEL_CLASS(WindowFunction, System::MulticastDelegate)
    };

    static Color get_color();
    static void set_changed(bool value);
    static Ref<GUISkin> get_skin();
    static void set_skin(Ref<GUISkin> value);
    // A gone or null skin falls back to the default skin, which becomes current.
    static void ApplySkin(Ref<GUISkin> skin);
    static Ref<Material> get_blendMaterial();
    static Ref<Material> get_blitMaterial();
    static Ref<Material> get_roundedRectMaterial();
    static void GrabMouseControl(int32_t id);
    static bool HasMouseControl(int32_t id);
    static void ReleaseMouseControl();

    static void Label(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static void Box(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static bool Button(Rect position, Ref<GUIContent> content);
    static bool Button(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static bool ButtonControl(Rect position, int32_t id, Ref<GUIContent> content, Ref<GUIStyle> style);
    // The new on state: flips when a press that began on the control ends on it, or on space with keyboard focus.
    static bool ClickableControl(Rect position, int32_t id, bool on, Ref<GUIContent> content, Ref<GUIStyle> style);

    static void DrawTexture(Rect position, Ref<Texture> image);
    static void DrawTexture(Rect position, Ref<Texture> image, int32_t scaleMode);
    static void DrawTexture(Rect position, Ref<Texture> image, int32_t scaleMode, bool alphaBlend);
    static void DrawTexture(Rect position, Ref<Texture> image, int32_t scaleMode, bool alphaBlend, float imageAspect);
    static void DrawTexture(Rect position, Ref<Texture> image, int32_t scaleMode, bool alphaBlend, float imageAspect, Color color,
                            float borderWidth, float borderRadius);
    static void DrawTexture(Rect position, Ref<Texture> image, int32_t scaleMode, bool alphaBlend, float imageAspect, Color color,
                            Vector4 borderWidths, float borderRadius);
    static void DrawTexture(Rect position, Ref<Texture> image, int32_t scaleMode, bool alphaBlend, float imageAspect, Color color,
                            Vector4 borderWidths, Vector4 borderRadiuses);
    enum class TextureMaterial : int32_t { Blend, Blit, RoundedRect };
    // Rounded rectangles for any border width or corner radius, else blending or a plain copy.
    static TextureMaterial ChooseTextureMaterial(bool alphaBlend, Vector4 borderWidths, Vector4 borderRadiuses);
    // Modes 0 stretch, 1 crop, 2 fit; any other mode answers false and writes nothing.
    static bool ComputeScaledTextureRects(Rect position, int32_t scaleMode, float imageAspect, Rect& screenRect, Rect& sourceRect);

    static Rect ModalWindow(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<System::String> text, Ref<GUIStyle> style);
    static Rect ModalWindowWithSkin(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<GUIContent> content, Ref<GUIStyle> style,
                                    Ref<GUISkin> skin);
    static Rect Internal_DoModalWindow(int32_t id, int32_t instanceID, Rect clientRect, Ref<WindowFunction> func, Ref<GUIContent> content,
                                       Ref<GUIStyle> style, Ref<System::Object> skin);
    static void CallWindowDelegate(Ref<WindowFunction> func, int32_t id, int32_t instanceID, Ref<GUISkin> skin, int32_t forceRect,
                                   float width, float height, Ref<GUIStyle> style);

    // The text field: its editor is kept per control ID; a maximum length below 0 is no limit. On a device with an
    // on-screen keyboard a press opens the keyboard and repaints take its text; elsewhere pointer and keys edit.
    static void TextFieldControl(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style);
    static void TextFieldControl(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style,
                                 Ref<System::String> secureText);
    // A non-null secure text makes a password field.
    static void TextFieldControl(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style,
                                 Ref<System::String> secureText, char16_t maskChar);
    // The mask repeated once per UTF-16 unit during repaint and mouse-down events; the text itself otherwise.
    static Ref<System::String> MaskedText(Ref<System::String> text, char16_t maskChar);
    static void HandleTouchTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style,
                                     Ref<System::String> secureText, char16_t maskChar, Ref<TextEditor> editor);
    static void HandleDesktopTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength,
                                       Ref<GUIStyle> style, Ref<TextEditor> editor);
    // Whether text fields take the on-screen keyboard path; the platform's answer unless a test replaces it.
    static bool OnScreenKeyboardSupported();
    static inline bool (*s_OnScreenKeyboardSupport)() = nullptr;

    static inline int32_t hotTextField = -1;
    static inline int32_t boxHint;
    static inline int32_t buttonHint;
    static inline Ref<GUISkin> currentSkin;

private:
    static void EnsureHints();
};

class GUIClip final : public System::Object {
    ZORBEL_CLASS(GUIClip, System::Object)
    static Rect get_visibleRect();
};

}  // namespace Managed::OrvanEngine
