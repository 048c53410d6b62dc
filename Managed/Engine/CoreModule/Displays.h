// The screen and the displays as scripts see them: sizes and density, the managed list of native displays, the
// cursor's lock state and vibration.
#pragma once
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

struct Resolution {
    ZORBEL_STRUCT(Resolution)
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_RefreshRate;
    Ref<System::String> ToString() const;
    static constexpr const char* kFormat = "{0} x {1} @ {2}Hz";
};
static_assert(sizeof(Resolution) == 12, "width, height and refresh rate");

class Screen final : public System::Object {
    ZORBEL_CLASS(Screen, System::Object)
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
    static void set_sleepTimeout(int32_t value);
};

class Cursor final : public System::Object {
    ZORBEL_CLASS(Cursor, System::Object)
    static int32_t get_lockState();
};

class Handheld final : public System::Object {
    ZORBEL_CLASS(Handheld, System::Object)
    static void Vibrate();
};

// One native display. The list starts with one display of handle 0 and is replaced as a whole whenever the
// engine reports the displays anew.
class Display final : public System::Object {
    ZORBEL_CLASS(Display, System::Object)
    class DisplaysUpdatedDelegate final : public System::TypedDelegate<DisplaysUpdatedDelegate, void> {
        ZORBEL_CLASS(DisplaysUpdatedDelegate, System::MulticastDelegate)
    };

    void ctor() { ctor(System::IntPtr{0}); }
    void ctor(System::IntPtr nativeDisplay)
    {
        System::Object::ctor();
        this->nativeDisplay = nativeDisplay;
    }
    // The list, made with its first display on first use.
    static Ref<System::Array<Ref<Display>>> get_displays();
    static Ref<Display> get_main();

    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    int32_t get_systemWidth();
    int32_t get_systemHeight();
    // Truncates x and y towards zero; the result is (relative x, relative y, display index).
    static Vector3 RelativeMouseAt(Vector3 inputMouseCoordinates);

    // Called by the engine by name. An empty list keeps the current displays.
    static void RecreateDisplayList(Ref<System::Array<System::IntPtr>> nativeDisplay);
    static void FireDisplaysUpdated();

    static void GetRenderingExtImpl(System::IntPtr nativeDisplay, int32_t& w, int32_t& h);
    static void GetSystemExtImpl(System::IntPtr nativeDisplay, int32_t& w, int32_t& h);
    static int32_t RelativeMouseAtImpl(int32_t x, int32_t y, int32_t& rx, int32_t& ry);

    System::IntPtr nativeDisplay;
    // Null until first used; read them through get_displays and get_main.
    static inline Ref<System::Array<Ref<Display>>> displays;
    static inline Ref<Display> mainDisplay;
    static inline Ref<DisplaysUpdatedDelegate> onDisplaysUpdated;
};
static_assert(offsetof(Display, nativeDisplay) == 16, "the handle is the first field");

}  // namespace Managed::OrvanEngine
