// OrvanEngine.Input, the Touch record and OrvanEngine.TouchScreenKeyboard: the input manager's state and the
// platform's on-screen keyboard as scripts read them, each member one internal call.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Geometry.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
enum class TouchType : int32_t { Direct = 0, Indirect = 1, Stylus = 2 };

// The native record copied whole: 17 fields of 4 bytes.
struct Touch {
    ZORBEL_STRUCT(Touch)
    int32_t m_FingerId;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    int32_t m_Phase;
    int32_t m_Type;
    float m_Pressure;
    float m_maximumPossiblePressure;
    float m_Radius;
    float m_RadiusVariance;
    float m_AltitudeAngle;
    float m_AzimuthAngle;

    int32_t get_fingerId() const { return m_FingerId; }
    Vector2 get_position() const { return m_Position; }
    Vector2 get_deltaPosition() const { return m_PositionDelta; }
    int32_t get_tapCount() const { return m_TapCount; }
    TouchPhase get_phase() const { return static_cast<TouchPhase>(m_Phase); }
    TouchType get_type() const { return static_cast<TouchType>(m_Type); }
    float get_pressure() const { return m_Pressure; }
};
static_assert(sizeof(Touch) == 68, "the input manager copies the record whole");
static_assert(offsetof(Touch, m_TimeDelta) == 28 && offsetof(Touch, m_Phase) == 36 && offsetof(Touch, m_AzimuthAngle) == 64);

class Input final : public System::Object {
    ZORBEL_CLASS(Input, System::Object)
    static bool GetKey(int32_t key) { return GetKeyInt(key); }
    static bool GetKeyUp(int32_t key) { return GetKeyUpInt(key); }
    static bool GetKeyDown(int32_t key) { return GetKeyDownInt(key); }
    static bool GetKeyInt(int32_t key);
    static bool GetKeyUpInt(int32_t key);
    static bool GetKeyDownInt(int32_t key);
    static float GetAxis(Ref<System::String> axisName);
    static float GetAxisRaw(Ref<System::String> axisName);
    static bool GetButtonDown(Ref<System::String> buttonName);
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    // An index outside the current touches raises ArgumentException "Index out of bounds.".
    static Touch GetTouch(int32_t index);
    // The count is read once: touches that come or go meanwhile do not change the array's length.
    static Ref<System::Array<Touch>> get_touches();
    static int32_t get_touchCount();
    static bool get_touchSupported();
    static bool get_touchPressureSupported();
    static bool get_mousePresent();
    static Vector3 get_mousePosition();
    static Vector2 get_mouseScrollDelta();
    static Vector3 get_acceleration();
    static int32_t get_imeCompositionMode();
    static void set_imeCompositionMode(int32_t value);
    static Ref<System::String> get_compositionString();
    // Joystick i + 1 at position i; a joystick that is no longer connected has an empty name.
    static Ref<System::Array<Ref<System::String>>> GetJoystickNames();
    static Vector2 get_compositionCursorPos();
    static void set_compositionCursorPos(Vector2 value);
};

struct TouchScreenKeyboard_InternalConstructorHelperArguments {
    ZORBEL_STRUCT(TouchScreenKeyboard_InternalConstructorHelperArguments)
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
    int32_t characterLimit;
};
static_assert(sizeof(TouchScreenKeyboard_InternalConstructorHelperArguments) == 24);

class TouchScreenKeyboard final : public System::Object {
    ZORBEL_CLASS(TouchScreenKeyboard, System::Object)
    static constexpr const char* kSelectionParameter = "selection";
    static constexpr const char* kSelectionOutOfRange = "Selection is out of range.";

    void ctor(Ref<System::String> text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
              Ref<System::String> textPlaceholder, int32_t characterLimit);
    static Ref<TouchScreenKeyboard> Open(Ref<System::String> text, int32_t keyboardType, bool autocorrection, bool multiline,
                                         bool secure, bool alert, Ref<System::String> textPlaceholder, int32_t characterLimit);
    static Ref<TouchScreenKeyboard> Open(Ref<System::String> text, int32_t keyboardType, bool autocorrection, bool multiline,
                                         bool secure);
    // True on the platforms with an on-screen keyboard (this player's among them).
    static bool get_isSupported() { return IsSupportedOn(static_cast<int32_t>(Application::get_platform())); }
    static bool IsSupportedOn(int32_t platform);
    Ref<System::String> get_text();
    void set_text(Ref<System::String> value);
    static void set_hideInput(bool value);
    bool get_active();
    void set_active(bool value);
    int32_t get_status();
    void set_characterLimit(int32_t value);
    bool get_canGetSelection() { return m_CanGetSelection; }
    bool get_canSetSelection() { return m_CanSetSelection; }
    IntRange get_selection();
    // Negative values or a range past the current text raise ArgumentOutOfRangeException.
    void set_selection(IntRange value);
    // Releases the native keyboard once; later calls do nothing.
    void Destroy();
    void Finalize() override;

    System::IntPtr m_NativeHandle;
    bool m_CanGetSelection;
    bool m_CanSetSelection;
};
static_assert(offsetof(TouchScreenKeyboard, m_NativeHandle) == 16, "bindings read the handle where m_CachedPtr would be");

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::TouchPhase)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::TouchType)
