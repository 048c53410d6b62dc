/*
 * Gives scripts the engine's input state and the on-screen keyboard. Input is a set of static
 * queries that keep nothing here: each goes straight to an internal call, with vectors and touches
 * returned through a zeroed local. TouchScreenKeyboard is different, as each object owns a native
 * keyboard from its constructor until Destroy or the finaliser. Its text, status and activity are
 * read from the engine through the object, while the selection and hide-input calls carry no
 * keyboard at all. The enum, struct and class tables at the end describe these types to the
 * runtime.
 */
#include "Managed/Engine/CoreModule/Input.h"

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/Monitor.h"

namespace Managed::OrvanEngine {

using native::In;
using native::Out;
using native::Str;
using System::String;

// The lookup strings in these calls are bare names without a parameter list, so the C++ signature
// given to the macro is the only statement of the types. It has to agree with the engine's
// function, since neither the compiler nor the name would show a difference.
bool Input::GetKeyInt(int32_t key) { return ZORBEL_ICALL(bool(int32_t), "OrvanEngine.Input::GetKeyInt")(key); }
bool Input::GetKeyUpInt(int32_t key) { return ZORBEL_ICALL(bool(int32_t), "OrvanEngine.Input::GetKeyUpInt")(key); }
bool Input::GetKeyDownInt(int32_t key) { return ZORBEL_ICALL(bool(int32_t), "OrvanEngine.Input::GetKeyDownInt")(key); }
// The axis is named by a string handed to the engine as it is; what happens with an unknown name
// is decided there, not here.
float Input::GetAxis(Ref<String> axisName) { return ZORBEL_ICALL(float(Str), "OrvanEngine.Input::GetAxis")(axisName.Get()); }
float Input::GetAxisRaw(Ref<String> axisName) { return ZORBEL_ICALL(float(Str), "OrvanEngine.Input::GetAxisRaw")(axisName.Get()); }
bool Input::GetButtonDown(Ref<String> buttonName) {
    return ZORBEL_ICALL(bool(Str), "OrvanEngine.Input::GetButtonDown")(buttonName.Get());
}
bool Input::GetMouseButton(int32_t button) { return ZORBEL_ICALL(bool(int32_t), "OrvanEngine.Input::GetMouseButton")(button); }
bool Input::GetMouseButtonDown(int32_t button) {
    return ZORBEL_ICALL(bool(int32_t), "OrvanEngine.Input::GetMouseButtonDown")(button);
}
bool Input::GetMouseButtonUp(int32_t button) { return ZORBEL_ICALL(bool(int32_t), "OrvanEngine.Input::GetMouseButtonUp")(button); }

// The engine writes the whole struct through the pointer, so the field order and sizes of Touch
// are part of the contract with it. The index is not checked here; get_touches shows the intended
// range, from 0 to get_touchCount() - 1.
Touch Input::GetTouch(int32_t index) {
    Touch touch{};
    ZORBEL_ICALL(void(int32_t, Out), "OrvanEngine.Input::GetTouch_Injected")(index, &touch);
    return touch;
}

Ref<System::Array<Touch>> Input::get_touches() {
    // The count is read once and used for both the array size and the loop bound, so the two
    // cannot disagree. With no touches the result is an empty array, not null.
    const int32_t count = get_touchCount();
    // A new managed array is allocated on every call. Code that polls often can avoid that by
    // using get_touchCount with GetTouch.
    Ref<System::Array<Touch>> touches = System::Array<Touch>::New(count);
    for (int32_t i = 0; i < count; ++i) (*touches)[i] = GetTouch(i);
    return touches;
}

int32_t Input::get_touchCount() { return ZORBEL_ICALL(int32_t(), "OrvanEngine.Input::get_touchCount")(); }
bool Input::get_touchSupported() { return ZORBEL_ICALL(bool(), "OrvanEngine.Input::get_touchSupported")(); }
bool Input::get_touchPressureSupported() { return ZORBEL_ICALL(bool(), "OrvanEngine.Input::get_touchPressureSupported")(); }
bool Input::get_mousePresent() { return ZORBEL_ICALL(bool(), "OrvanEngine.Input::get_mousePresent")(); }

// Vector results cannot come back as a plain return value through these entries, so the engine
// fills a local. Zeroing it first means the caller gets zeros rather than stack contents if
// nothing is written. The scroll, acceleration and composition cursor getters follow the same
// pattern.
Vector3 Input::get_mousePosition() {
    Vector3 value{};
    ZORBEL_ICALL(void(Out), "OrvanEngine.Input::get_mousePosition_Injected")(&value);
    return value;
}

Vector2 Input::get_mouseScrollDelta() {
    Vector2 value{};
    ZORBEL_ICALL(void(Out), "OrvanEngine.Input::get_mouseScrollDelta_Injected")(&value);
    return value;
}

Vector3 Input::get_acceleration() {
    Vector3 value{};
    ZORBEL_ICALL(void(Out), "OrvanEngine.Input::get_acceleration_Injected")(&value);
    return value;
}

int32_t Input::get_imeCompositionMode() { return ZORBEL_ICALL(int32_t(), "OrvanEngine.Input::get_imeCompositionMode")(); }
void Input::set_imeCompositionMode(int32_t value) {
    ZORBEL_ICALL(void(int32_t), "OrvanEngine.Input::set_imeCompositionMode")(value);
}
Ref<String> Input::get_compositionString() { return ZORBEL_ICALL(Str(), "OrvanEngine.Input::get_compositionString")(); }
Ref<System::Array<Ref<String>>> Input::GetJoystickNames() {
    // The engine hands back the runtime's raw array object. The cast changes only the pointer's
    // type so that it can be wrapped as an array of strings; no names are converted, so the
    // elements must already be managed strings.
    return Ref<System::Array<Ref<String>>>::FromObject(
        reinterpret_cast<System::Object*>(ZORBEL_ICALL(zorbel::ArrayObject*(), "OrvanEngine.Input::GetJoystickNames")()));
}

Vector2 Input::get_compositionCursorPos() {
    Vector2 value{};
    ZORBEL_ICALL(void(Out), "OrvanEngine.Input::get_compositionCursorPos_Injected")(&value);
    return value;
}

// The reverse of the getter: the address of the by-value parameter is passed, and it is valid only
// while the call runs.
void Input::set_compositionCursorPos(Vector2 value) {
    ZORBEL_ICALL(void(In), "OrvanEngine.Input::set_compositionCursorPos_Injected")(&value);
}

// Creates the native keyboard. The numeric options and flags are packed into one record passed by
// address, while the text and the placeholder go beside it as managed strings. The returned handle
// belongs to this object until Destroy gives it back.
void TouchScreenKeyboard::ctor(Ref<String> text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                               bool alert, Ref<String> textPlaceholder, int32_t characterLimit) {
    System::Object::ctor();
    // Zeroed first, so that a field added to the record later reaches the engine as 0 until it is
    // set here.
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments{};
    arguments.keyboardType = static_cast<uint32_t>(keyboardType);
    // The record carries flags as unsigned numbers, not as bools, so each one is written out as
    // exactly 0 or 1.
    arguments.autocorrection = autocorrection ? 1u : 0u;
    arguments.multiline = multiline ? 1u : 0u;
    arguments.secure = secure ? 1u : 0u;
    arguments.alert = alert ? 1u : 0u;
    arguments.characterLimit = characterLimit;
    using Native = intptr_t(In, Str, Str);
    // The record is a local and is gone once the constructor returns; only the handle is kept.
    // Destroy takes a handle of 0 to mean that there is nothing to release.
    m_NativeHandle.value = ZORBEL_ICALL(Native, "OrvanEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper")(
        &arguments, text.Get(), textPlaceholder.Get());
}

// Every opening ends here: New allocates the object and runs the constructor above, so a keyboard
// that has been returned already has its native side requested.
Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(Ref<String> text, int32_t keyboardType, bool autocorrection, bool multiline,
                                                   bool secure, bool alert, Ref<String> textPlaceholder, int32_t characterLimit) {
    return zorbel::New<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder,
                                            characterLimit);
}

// Shorter form that fills in no alert, an empty placeholder and a character limit of 0, then uses
// the full overload. New defaults belong here, not in the constructor.
Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(Ref<String> text, int32_t keyboardType, bool autocorrection, bool multiline,
                                                   bool secure) {
    return Open(text, keyboardType, autocorrection, multiline, secure, false, String::Empty(), 0);
}

// Decides from the platform number alone, without asking the engine, so it can be called for a
// platform other than the running one. The four listed numbers share one result: 11 gives true,
// while 12 falls to the default and gives false. A new platform is unsupported until it is added.
bool TouchScreenKeyboard::IsSupportedOn(int32_t platform) {
    switch (platform) {
    case 8:
    case 11:
    case 31:
    case 32:
        return true;
    default:
        return false;
    }
}

// Fetched from the engine each time, so it reflects what the user has typed so far; set_selection
// relies on that for its range check.
Ref<String> TouchScreenKeyboard::get_text() {
    return ZORBEL_ICALL(Str(native::Obj), "OrvanEngine.TouchScreenKeyboard::get_text")(this);
}
void TouchScreenKeyboard::set_text(Ref<String> value) {
    ZORBEL_ICALL(void(native::Obj, Str), "OrvanEngine.TouchScreenKeyboard::set_text")(this, value.Get());
}
// The engine call takes only the flag and no object, so the setting is not tied to a particular
// keyboard.
void TouchScreenKeyboard::set_hideInput(bool value) {
    ZORBEL_ICALL(void(bool), "OrvanEngine.TouchScreenKeyboard::set_hideInput")(value);
}
bool TouchScreenKeyboard::get_active() {
    return ZORBEL_ICALL(bool(native::Obj), "OrvanEngine.TouchScreenKeyboard::get_active")(this);
}
void TouchScreenKeyboard::set_active(bool value) {
    ZORBEL_ICALL(void(native::Obj, bool), "OrvanEngine.TouchScreenKeyboard::set_active")(this, value);
}
int32_t TouchScreenKeyboard::get_status() {
    return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.TouchScreenKeyboard::get_status")(this);
}
void TouchScreenKeyboard::set_characterLimit(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.TouchScreenKeyboard::set_characterLimit")(this, value);
}

// Start and length are filled as two separate integers, not as one struct, so the order of the
// arguments matters. Starting from a zeroed range means an engine that writes nothing yields an
// empty selection at 0. The call does not say which keyboard is meant.
IntRange TouchScreenKeyboard::get_selection() {
    IntRange selection{};
    ZORBEL_ICALL(void(int32_t&, int32_t&), "OrvanEngine.TouchScreenKeyboard::GetSelection")(selection.start, selection.length);
    return selection;
}

void TouchScreenKeyboard::set_selection(IntRange value) {
    // The length is taken from the engine's current text at the moment of the call, in UTF-16
    // units, and start and length are measured in the same units.
    const int32_t textLength = get_text()->get_Length();
    // The sum is formed in 64 bits because two large int32_t values could overflow and slip under
    // the limit: start 2147483647 with length 1 gives 2147483648 and is refused. For a text of 5,
    // start 5 with length 0 passes, which puts the caret at the end, while 4 with 2 makes 6 and
    // raises.
    if (value.start < 0 || value.length < 0 || static_cast<int64_t>(value.start) + value.length > textLength) {
        zorbel::Raise(zorbel::New<System::ArgumentOutOfRangeException>(String::FromUtf8(kSelectionOutOfRange),
                                                                       String::FromUtf8(kSelectionParameter)).Get());
    }
    // Reached only with a range that lies inside the text, since Raise above leaves the method.
    ZORBEL_ICALL(void(int32_t, int32_t), "OrvanEngine.TouchScreenKeyboard::SetSelection")(value.start, value.length);
}

// May be called more than once: clearing the handle makes later calls skip the engine. Scripts can
// call it to release the keyboard early instead of waiting for the collector.
void TouchScreenKeyboard::Destroy() {
    if (m_NativeHandle.value != 0) {
        ZORBEL_ICALL(void(intptr_t), "OrvanEngine.TouchScreenKeyboard::Internal_Destroy")(m_NativeHandle.value);
        m_NativeHandle.value = 0;
    }
    // With the native keyboard gone the finaliser has nothing left to do, so the collector is told
    // to skip it. This also happens when the handle was already 0.
    System::GC::SuppressFinalize(Ref<System::Object>(this));
}

void TouchScreenKeyboard::Finalize() {
    // The guard comes first so that the base finaliser runs last, after Destroy and also when
    // Destroy raises.
    zorbel::Finally baseFinalizer([this] { System::Object::Finalize(); });
    Destroy();
}

}  // namespace Managed::OrvanEngine


// The namespace is closed above and reopened below because the enum tables stand at global scope,
// which is why they use fully qualified names. A value added to the enum has to be listed here as
// well to be described to the runtime.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::TouchPhase, "OrvanEngine", "TouchPhase", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Began)
    ZORBEL_ENUM_VALUE(Moved)
    ZORBEL_ENUM_VALUE(Stationary)
    ZORBEL_ENUM_VALUE(Ended)
    ZORBEL_ENUM_VALUE(Canceled)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::TouchType, "OrvanEngine", "TouchType", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Direct)
    ZORBEL_ENUM_VALUE(Indirect)
    ZORBEL_ENUM_VALUE(Stylus)
ZORBEL_ENUM_END()

namespace Managed::OrvanEngine {

// Lists the private fields that GetTouch has the engine fill, then the public getters through
// which scripts read them. Adding, removing or reordering a field of the struct affects both this
// table and the memory the engine writes to.
ZORBEL_STRUCT_BEGIN(Touch, "OrvanEngine", "Touch", CoreModuleImage)
    ZORBEL_FIELD(m_FingerId, zorbel::kPrivate)
    ZORBEL_FIELD(m_Position, zorbel::kPrivate)
    ZORBEL_FIELD(m_RawPosition, zorbel::kPrivate)
    ZORBEL_FIELD(m_PositionDelta, zorbel::kPrivate)
    ZORBEL_FIELD(m_TimeDelta, zorbel::kPrivate)
    ZORBEL_FIELD(m_TapCount, zorbel::kPrivate)
    ZORBEL_FIELD(m_Phase, zorbel::kPrivate)
    ZORBEL_FIELD(m_Type, zorbel::kPrivate)
    ZORBEL_FIELD(m_Pressure, zorbel::kPrivate)
    ZORBEL_FIELD(m_maximumPossiblePressure, zorbel::kPrivate)
    ZORBEL_FIELD(m_Radius, zorbel::kPrivate)
    ZORBEL_FIELD(m_RadiusVariance, zorbel::kPrivate)
    ZORBEL_FIELD(m_AltitudeAngle, zorbel::kPrivate)
    ZORBEL_FIELD(m_AzimuthAngle, zorbel::kPrivate)
    ZORBEL_METHOD(get_fingerId, zorbel::kPublic)
    ZORBEL_METHOD(get_position, zorbel::kPublic)
    ZORBEL_METHOD(get_deltaPosition, zorbel::kPublic)
    ZORBEL_METHOD(get_tapCount, zorbel::kPublic)
    ZORBEL_METHOD(get_phase, zorbel::kPublic)
    ZORBEL_METHOD(get_type, zorbel::kPublic)
    ZORBEL_METHOD(get_pressure, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Input, "OrvanEngine", "Input", CoreModuleImage)
    ZORBEL_METHOD(GetKey, zorbel::kPublic)
    ZORBEL_METHOD(GetKeyUp, zorbel::kPublic)
    ZORBEL_METHOD(GetKeyDown, zorbel::kPublic)
    ZORBEL_METHOD(GetAxis, zorbel::kPublic)
    ZORBEL_METHOD(GetAxisRaw, zorbel::kPublic)
    ZORBEL_METHOD(GetButtonDown, zorbel::kPublic)
    ZORBEL_METHOD(GetMouseButton, zorbel::kPublic)
    ZORBEL_METHOD(GetMouseButtonDown, zorbel::kPublic)
    ZORBEL_METHOD(GetMouseButtonUp, zorbel::kPublic)
    ZORBEL_METHOD(GetTouch, zorbel::kPublic)
    ZORBEL_METHOD(get_touches, zorbel::kPublic)
    ZORBEL_METHOD(get_touchCount, zorbel::kPublic)
    ZORBEL_METHOD(get_touchSupported, zorbel::kPublic)
    ZORBEL_METHOD(get_touchPressureSupported, zorbel::kPublic)
    ZORBEL_METHOD(get_mousePresent, zorbel::kPublic)
    ZORBEL_METHOD(get_mousePosition, zorbel::kPublic)
    ZORBEL_METHOD(get_mouseScrollDelta, zorbel::kPublic)
    ZORBEL_METHOD(get_acceleration, zorbel::kPublic)
    ZORBEL_METHOD(get_imeCompositionMode, zorbel::kPublic)
    ZORBEL_METHOD(set_imeCompositionMode, zorbel::kPublic)
    ZORBEL_METHOD(get_compositionString, zorbel::kPublic)
    ZORBEL_METHOD(GetJoystickNames, zorbel::kPublic)
    ZORBEL_METHOD(get_compositionCursorPos, zorbel::kPublic)
    ZORBEL_METHOD(set_compositionCursorPos, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(TouchScreenKeyboard_InternalConstructorHelperArguments, "OrvanEngine",
                    "TouchScreenKeyboard_InternalConstructorHelperArguments", CoreModuleImage)
    ZORBEL_FIELD(keyboardType, zorbel::kPublic)
    ZORBEL_FIELD(autocorrection, zorbel::kPublic)
    ZORBEL_FIELD(multiline, zorbel::kPublic)
    ZORBEL_FIELD(secure, zorbel::kPublic)
    ZORBEL_FIELD(alert, zorbel::kPublic)
    ZORBEL_FIELD(characterLimit, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TouchScreenKeyboard, "OrvanEngine", "TouchScreenKeyboard", CoreModuleImage)
    ZORBEL_FIELD(m_NativeHandle, zorbel::kPrivate)
    ZORBEL_FIELD(m_CanGetSelection, zorbel::kPrivate)
    ZORBEL_FIELD(m_CanSetSelection, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<String>, int32_t, bool, bool, bool, bool, Ref<String>, int32_t),
                            zorbel::kPublic)
    ZORBEL_METHOD_SIG(Open, Ref<TouchScreenKeyboard> (*)(Ref<String>, int32_t, bool, bool, bool, bool, Ref<String>, int32_t),
                      zorbel::kPublic)
    ZORBEL_METHOD_SIG(Open, Ref<TouchScreenKeyboard> (*)(Ref<String>, int32_t, bool, bool, bool), zorbel::kPublic)
    ZORBEL_METHOD(get_isSupported, zorbel::kPublic)
    ZORBEL_METHOD(get_text, zorbel::kPublic)
    ZORBEL_METHOD(set_text, zorbel::kPublic)
    ZORBEL_METHOD(set_hideInput, zorbel::kPublic)
    ZORBEL_METHOD(get_active, zorbel::kPublic)
    ZORBEL_METHOD(set_active, zorbel::kPublic)
    ZORBEL_METHOD(get_status, zorbel::kPublic)
    ZORBEL_METHOD(set_characterLimit, zorbel::kPublic)
    ZORBEL_METHOD(get_canGetSelection, zorbel::kPublic)
    ZORBEL_METHOD(get_canSetSelection, zorbel::kPublic)
    ZORBEL_METHOD(get_selection, zorbel::kPublic)
    ZORBEL_METHOD(set_selection, zorbel::kPublic)
    ZORBEL_METHOD(Destroy, zorbel::kPublic)
    ZORBEL_METHOD(Finalize, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
