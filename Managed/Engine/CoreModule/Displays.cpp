/*
 * Forwards screen, cursor, vibration and display queries to the engine and keeps the managed list
 * of displays. The list and the main display are static state shared by the Display methods: the
 * first request builds a list of one, and RecreateDisplayList replaces it with one entry per
 * native handle. Size queries pass a display's own handle to the engine, which writes width and
 * height back through pointers. Announcing a change is a separate step, FireDisplaysUpdated.
 */
#include "Managed/Engine/CoreModule/Displays.h"

#include <algorithm>
#include <cmath>

#include "Managed/Engine/CoreModule/CompositeFormat.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

int32_t Screen::get_width() { return ZORBEL_ICALL(int32_t(), "OrvanEngine.Screen::get_width()")(); }
int32_t Screen::get_height() { return ZORBEL_ICALL(int32_t(), "OrvanEngine.Screen::get_height()")(); }
float Screen::get_dpi() { return ZORBEL_ICALL(float(), "OrvanEngine.Screen::get_dpi()")(); }
void Screen::set_sleepTimeout(int32_t value) { ZORBEL_ICALL(void(int32_t), "OrvanEngine.Screen::set_sleepTimeout(System.Int32)")(value); }

int32_t Cursor::get_lockState() { return ZORBEL_ICALL(int32_t(), "OrvanEngine.Cursor::get_lockState()")(); }

void Handheld::Vibrate() { ZORBEL_ICALL(void(), "OrvanEngine.Handheld::Vibrate()")(); }

// Builds the list on first use with one default display, which also becomes the main one. Later
// calls return the same array, not a copy.
Ref<System::Array<Ref<Display>>> Display::get_displays() {
    if (IsNull(displays)) {
        displays = System::Array<Ref<Display>>::New(1);
        (*displays)[0] = zorbel::New<Display>();
        mainDisplay = (*displays)[0];
    }
    return displays;
}

// get_displays is called for its side effect: on first use it sets mainDisplay along with the
// list.
Ref<Display> Display::get_main() {
    get_displays();
    return mainDisplay;
}

// The engine reports both extents in one call, so the height is fetched and dropped here, as the
// width is in get_renderingHeight.
int32_t Display::get_renderingWidth() {
    int32_t w = 0;
    int32_t h = 0;
    GetRenderingExtImpl(nativeDisplay, w, h);
    return w;
}

int32_t Display::get_renderingHeight() {
    int32_t w = 0;
    int32_t h = 0;
    GetRenderingExtImpl(nativeDisplay, w, h);
    return h;
}

// Same pattern as the rendering size, but through the engine's system extent call.
int32_t Display::get_systemWidth() {
    int32_t w = 0;
    int32_t h = 0;
    GetSystemExtImpl(nativeDisplay, w, h);
    return w;
}

int32_t Display::get_systemHeight() {
    int32_t w = 0;
    int32_t h = 0;
    GetSystemExtImpl(nativeDisplay, w, h);
    return h;
}

// Packs three answers into one vector: x and y hold the position the engine wrote back, z the
// display index it returned. The z of the input is not used.
Vector3 Display::RelativeMouseAt(Vector3 inputMouseCoordinates) {
    int32_t rx = 0;
    int32_t ry = 0;
    // Coordinates beyond the integer range lie outside every display: they saturate, and NaN reads as 0.
    const auto truncate = [](float v) {
        // NaN needs its own test because clamp lets it through, and converting it to an integer is
        // undefined.
        if (std::isnan(v)) return int32_t{0};
        // The upper bound is the largest float below 2^31; 2147483647 would round up to
        // 2147483648.0f, which no longer fits. The cast drops the fraction, so 100.7 becomes 100
        // and -3.9 becomes -3.
        return static_cast<int32_t>(std::clamp(v, -2147483648.0f, 2147483520.0f));
    };
    const int32_t index = RelativeMouseAtImpl(truncate(inputMouseCoordinates.x), truncate(inputMouseCoordinates.y), rx, ry);
    // Floats hold whole numbers exactly only up to 16777216; beyond that the position may be
    // rounded.
    return {static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(index)};
}

// An empty array leaves an existing list as it is, or builds the default one if there is none.
// Otherwise new Display objects are made in the order of the handles, so objects handed out
// earlier are not updated. The parameter hides the member of the same name.
void Display::RecreateDisplayList(Ref<System::Array<System::IntPtr>> nativeDisplay) {
    if (nativeDisplay->Length() == 0) {
        get_displays();
        return;
    }
    displays = System::Array<Ref<Display>>::New(nativeDisplay->Length());
    for (int32_t i = 0; i < nativeDisplay->Length(); ++i) (*displays)[i] = zorbel::New<Display>((*nativeDisplay)[i]);
    // Index 0 exists because the empty case has already returned.
    mainDisplay = (*displays)[0];
}

// The delegate is null while nobody has subscribed, so the event is then skipped.
void Display::FireDisplaysUpdated() {
    if (!IsNull(onDisplaysUpdated)) onDisplaysUpdated->Invoke();
}

void Display::GetRenderingExtImpl(System::IntPtr nativeDisplay, int32_t& w, int32_t& h) {
    ZORBEL_ICALL(void(intptr_t, int32_t*, int32_t*), "OrvanEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)")(nativeDisplay.value, &w, &h);
}

void Display::GetSystemExtImpl(System::IntPtr nativeDisplay, int32_t& w, int32_t& h) {
    ZORBEL_ICALL(void(intptr_t, int32_t*, int32_t*), "OrvanEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)")(nativeDisplay.value, &w, &h);
}

// Returns the display index and writes the relative position to rx and ry.
int32_t Display::RelativeMouseAtImpl(int32_t x, int32_t y, int32_t& rx, int32_t& ry) {
    return ZORBEL_ICALL(int32_t(int32_t, int32_t, int32_t*, int32_t*), "OrvanEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)")(x, y, &rx, &ry);
}

// The numbers are boxed because the formatter takes objects; their order decides which placeholder
// of kFormat each one fills.
Ref<System::String> Resolution::ToString() const {
    auto args = System::Array<Ref<System::Object>>::New(3);
    (*args)[0] = Ref<System::Object>(zorbel::Box(m_Width));
    (*args)[1] = Ref<System::Object>(zorbel::Box(m_Height));
    (*args)[2] = Ref<System::Object>(zorbel::Box(m_RefreshRate));
    return FormatComposite(System::String::FromUtf8(kFormat), args);
}

// The table holds the three private fields that ToString prints, in the same order.
ZORBEL_STRUCT_BEGIN(Resolution, "OrvanEngine", "Resolution", CoreModuleImage)
    ZORBEL_FIELD(m_Width, zorbel::kPrivate)
    ZORBEL_FIELD(m_Height, zorbel::kPrivate)
    ZORBEL_FIELD(m_RefreshRate, zorbel::kPrivate)
    ZORBEL_METHOD(ToString, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Screen, "OrvanEngine", "Screen", CoreModuleImage)
    ZORBEL_METHOD(get_width, zorbel::kPublic)
    ZORBEL_METHOD(get_height, zorbel::kPublic)
    ZORBEL_METHOD(get_dpi, zorbel::kPublic)
    ZORBEL_METHOD(set_sleepTimeout, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Cursor, "OrvanEngine", "Cursor", CoreModuleImage)
    ZORBEL_METHOD(get_lockState, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Handheld, "OrvanEngine", "Handheld", CoreModuleImage)
    ZORBEL_METHOD(Vibrate, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Display, "OrvanEngine", "Display", CoreModuleImage)
    ZORBEL_FIELD(nativeDisplay, zorbel::kAssembly)
    ZORBEL_STATIC_FIELD(displays, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(mainDisplay, zorbel::kAssembly)
    ZORBEL_STATIC_FIELD(onDisplaysUpdated, zorbel::kPublic)
    ZORBEL_METHOD(get_renderingWidth, zorbel::kPublic)
    ZORBEL_METHOD(get_renderingHeight, zorbel::kPublic)
    ZORBEL_METHOD(get_systemWidth, zorbel::kPublic)
    ZORBEL_METHOD(get_systemHeight, zorbel::kPublic)
    ZORBEL_METHOD(RelativeMouseAt, zorbel::kPublic)
    ZORBEL_METHOD(get_displays, zorbel::kPublic)
    ZORBEL_METHOD(get_main, zorbel::kPublic)
    ZORBEL_METHOD(RecreateDisplayList, zorbel::kPrivate)
    ZORBEL_METHOD(FireDisplaysUpdated, zorbel::kPrivate)
    ZORBEL_NESTED(DisplaysUpdatedDelegate)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(Display::DisplaysUpdatedDelegate, Display, "DisplaysUpdatedDelegate", CoreModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
