/*
 * Carries custom analytics events from managed code to the engine's native side. CustomEvent
 * checks the name and the service, then sends either the bare name or a CustomEventData record.
 * The record owns a native handle from construction until it is released, and AddEntries picks a
 * typed Add call for each dictionary value. Native work goes through internal calls named by their
 * full managed signature, and the tables at the end describe both classes to the runtime.
 */
#include "Managed/Engine/AnalyticsModule/Analytics.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Zorbel/Api.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Metadata.h"

ZORBEL_IMAGE(OrvanAnalyticsModuleImage, "OrvanEngine.OrvanAnalyticsModule.dll", "OrvanEngine.OrvanAnalyticsModule")

namespace Managed::OrvanEngine::Analytics {

using native::Obj;
using native::Str;

namespace {
// Returned, not raised: a service that is not ready is an ordinary result for the caller, while a
// missing name is an exception.
constexpr int32_t kResultNotInitialized = 1;
constexpr const char* kEmptyNameMessage = "Cannot send a custom event with a null or empty name";
constexpr const char* kNullValueText = "null";

Ref<System::String> Text(const std::string& text) { return System::String::FromUtf8(text); }

[[noreturn]] void RaiseArgument(const std::string& message) {
    zorbel::Raise(zorbel::New<System::ArgumentException>(Text(message)).Get());
}

// Both CustomEvent overloads call this before asking about the service, so an empty name raises
// even when analytics is not initialised.
void RequireName(const Ref<System::String>& name) {
    if (System::String::IsNullOrEmpty(name)) RaiseArgument(kEmptyNameMessage);
}

// A float as the decimal type holds it (7 significant digits, at most 28 after the point), then as a double: 0.1f
// becomes 0.1, not 0.100000001490116.
double FloatThroughDecimal(float value) {
    constexpr double kDecimalMax = 7.9228162514264337593543950335e28;
    // A decimal has no NaN or infinity and a bounded range, so these floats raise an
    // OverflowException instead of being sent.
    if (!std::isfinite(value) || std::fabs(static_cast<double>(value)) >= kDecimalMax)
        zorbel::RaiseNew("System", "OverflowException", "Value was either too large or too small for a Decimal.");
    char text[64];
    // One digit before the point and six after make seven: 0.1f prints as 1.000000e-01 and reads
    // back as 0.1.
    std::snprintf(text, sizeof text, "%.6e", static_cast<double>(value));
    double rounded = std::strtod(text, nullptr);
    // For very small values the seven digits can run past the 28th decimal place, so the number is
    // rounded again at that place: 1.234567e-25 becomes 1.235e-25, and anything below 5e-29
    // becomes 0.
    if (std::fabs(rounded) < 1e-21) {
        std::snprintf(text, sizeof text, "%.28f", rounded);
        rounded = std::strtod(text, nullptr);
    }
    return rounded;
}

// Reads the boxed value at the width of the enumeration's underlying type. Signed types keep their
// sign and the smaller unsigned ones are zero-extended, so the result can be compared with the
// member values. The default case reads 32 signed bits.
int64_t EnumValueOf(zorbel::Object* boxed) {
    const void* value = zorbel::Unbox(boxed);
    switch (zorbel::ObjectClass(boxed)->element->byval.elementType) {
    case zorbel::kElemI1: return *static_cast<const int8_t*>(value);
    case zorbel::kElemU1: return *static_cast<const uint8_t*>(value);
    case zorbel::kElemI2: return *static_cast<const int16_t*>(value);
    case zorbel::kElemU2: return *static_cast<const uint16_t*>(value);
    case zorbel::kElemU4: return *static_cast<const uint32_t*>(value);
    case zorbel::kElemI8:
    case zorbel::kElemU8: return *static_cast<const int64_t*>(value);
    default: return *static_cast<const int32_t*>(value);
    }
}

// An enumeration value's name, or its number when no member has it.
std::string EnumText(zorbel::Object* boxed) {
    // The match is exact and the first member wins. With members 1 and 2, a combined value of 3
    // matches neither and gives the text 3.
    const int64_t value = EnumValueOf(boxed);
    for (const zorbel::EnumValue& member : zorbel::ObjectClass(boxed)->enumValues)
        if (member.value == value) return member.name;
    return std::to_string(value);
}
}  // namespace

// The native record is created here, and its handle belongs to this object until Release.
void CustomEventData::ctor(Ref<System::String> name) {
    System::Object::ctor();
    m_Ptr.value = Internal_Create(Ref<CustomEventData>(this), name);
}

// A zero handle means nothing is held, so a second Dispose, or a finaliser after Dispose, does not
// destroy the record twice.
void CustomEventData::Release() {
    if (m_Ptr.value == 0) return;
    Internal_Destroy(m_Ptr.value);
    m_Ptr.value = 0;
}

void CustomEventData::Dispose() {
    Release();
    // With the handle already given back, the finaliser would have nothing left to free.
    zorbel::SuppressFinalize(this);
}

void CustomEventData::Finalize() {
    try {
        Release();
    } catch (const zorbel::ManagedException&) {
        // The record is gone either way; the base finaliser still runs.
    }
    System::Object::Finalize();
}

// This and the other Add methods hand the native call's bool straight back. The C++ signature and
// the signature in the string describe the same call, so a change to one needs the same change to
// the other.
bool CustomEventData::AddString(Ref<System::String> key, Ref<System::String> value) {
    return ZORBEL_ICALL(bool(Obj, Str, Str), "OrvanEngine.Analytics.CustomEventData::AddString(System.String,System.String)")(
        this, key.Get(), value.Get());
}

bool CustomEventData::AddInt32(Ref<System::String> key, int32_t value) {
    return ZORBEL_ICALL(bool(Obj, Str, int32_t), "OrvanEngine.Analytics.CustomEventData::AddInt32(System.String,System.Int32)")(
        this, key.Get(), value);
}

bool CustomEventData::AddUInt32(Ref<System::String> key, uint32_t value) {
    return ZORBEL_ICALL(bool(Obj, Str, uint32_t), "OrvanEngine.Analytics.CustomEventData::AddUInt32(System.String,System.UInt32)")(
        this, key.Get(), value);
}

bool CustomEventData::AddInt64(Ref<System::String> key, int64_t value) {
    return ZORBEL_ICALL(bool(Obj, Str, int64_t), "OrvanEngine.Analytics.CustomEventData::AddInt64(System.String,System.Int64)")(
        this, key.Get(), value);
}

bool CustomEventData::AddUInt64(Ref<System::String> key, uint64_t value) {
    return ZORBEL_ICALL(bool(Obj, Str, uint64_t), "OrvanEngine.Analytics.CustomEventData::AddUInt64(System.String,System.UInt64)")(
        this, key.Get(), value);
}

bool CustomEventData::AddBool(Ref<System::String> key, bool value) {
    return ZORBEL_ICALL(bool(Obj, Str, bool), "OrvanEngine.Analytics.CustomEventData::AddBool(System.String,System.Boolean)")(
        this, key.Get(), value);
}

bool CustomEventData::AddDouble(Ref<System::String> key, double value) {
    return ZORBEL_ICALL(bool(Obj, Str, double), "OrvanEngine.Analytics.CustomEventData::AddDouble(System.String,System.Double)")(
        this, key.Get(), value);
}

// Sorts each value by its runtime type into one of the Add calls. An exception from a value leaves
// the loop at once, with earlier entries already in the record; CustomEvent then disposes of it.
void CustomEventData::AddEntries(Ref<ParameterDictionary> entries) {
    entries->ForEach([&](Ref<System::String> key, Ref<System::Object> value) {
        zorbel::Object* boxed = value.Object();
        // A null value has no class to inspect, so it is handled first and keeps its key with the
        // text null.
        if (boxed == nullptr) {
            AddString(key, Text(kNullValueText));
            return;
        }
        const zorbel::Class* type = zorbel::ObjectClass(boxed);
        // Enumerations go as text: a member High with value 2 is sent as High, not as 2.
        if (zorbel::ClassIsEnum(type)) {
            AddString(key, Text(EnumText(boxed)));
            return;
        }
        // Points at the payload of a value type and stays null for a reference type. The string
        // case therefore uses the boxed object, and the test after the switch uses raw to tell
        // structs from classes.
        const void* raw = zorbel::ClassIsValueType(type) ? zorbel::Unbox(boxed) : nullptr;
        switch (type->byval.elementType) {
        case zorbel::kElemString: AddString(key, Ref<System::String>::FromObject(boxed)); return;
        case zorbel::kElemChar:
            AddString(key, System::String::New(std::u16string_view(static_cast<const char16_t*>(raw), 1)));
            return;
        // The small integer types widen without loss: sbyte, byte and short fit in an Int32, and
        // ushort fits in a UInt32.
        case zorbel::kElemI1: AddInt32(key, *static_cast<const int8_t*>(raw)); return;
        case zorbel::kElemU1: AddInt32(key, *static_cast<const uint8_t*>(raw)); return;
        case zorbel::kElemI2: AddInt32(key, *static_cast<const int16_t*>(raw)); return;
        case zorbel::kElemI4: AddInt32(key, *static_cast<const int32_t*>(raw)); return;
        case zorbel::kElemU2: AddUInt32(key, *static_cast<const uint16_t*>(raw)); return;
        case zorbel::kElemU4: AddUInt32(key, *static_cast<const uint32_t*>(raw)); return;
        case zorbel::kElemI8: AddInt64(key, *static_cast<const int64_t*>(raw)); return;
        case zorbel::kElemU8: AddUInt64(key, *static_cast<const uint64_t*>(raw)); return;
        case zorbel::kElemBoolean: AddBool(key, *static_cast<const uint8_t*>(raw) != 0); return;
        // Widening 0.1f directly would send 0.100000001490116. A NaN or infinite float raises
        // here, whereas a double is passed on unchanged.
        case zorbel::kElemR4: AddDouble(key, FloatThroughDecimal(*static_cast<const float*>(raw))); return;
        case zorbel::kElemR8: AddDouble(key, *static_cast<const double*>(raw)); return;
        default: break;
        }
        // Other value types are sent as their ToString text. Any other reference type raises an
        // ArgumentException that names it, as in Invalid type: System.Object passed.
        if (raw != nullptr) {
            AddString(key, value->ToString());
            return;
        }
        RaiseArgument(std::string("Invalid type: ") + zorbel::ClassNamespace(type) + "." + zorbel::ClassName(type) + " passed");
    });
}

intptr_t CustomEventData::Internal_Create(Ref<CustomEventData> self, Ref<System::String> name) {
    return ZORBEL_ICALL(intptr_t(Obj, Str),
        "OrvanEngine.Analytics.CustomEventData::Internal_Create(OrvanEngine.Analytics.CustomEventData,System.String)")(
        self.Object(), name.Get());
}

// Takes the bare handle, not the object, so Release can call it from the finaliser as well as from
// Dispose.
void CustomEventData::Internal_Destroy(intptr_t handle) {
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.Analytics.CustomEventData::Internal_Destroy(System.IntPtr)")(handle);
}

bool Analytics::IsInitialized() {
    return ZORBEL_ICALL(bool(), "OrvanEngine.Analytics.Analytics::IsInitialized()")();
}

int32_t Analytics::SendCustomEventName(Ref<System::String> customEventName) {
    return ZORBEL_ICALL(int32_t(Str), "OrvanEngine.Analytics.Analytics::SendCustomEventName(System.String)")(customEventName.Get());
}

int32_t Analytics::SendCustomEvent(Ref<CustomEventData> eventData) {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Analytics.Analytics::SendCustomEvent(OrvanEngine.Analytics.CustomEventData)")(
        eventData.Object());
}

// The name alone needs no native record, so nothing has to be released afterwards.
int32_t Analytics::CustomEvent(Ref<System::String> customEventName) {
    RequireName(customEventName);
    if (!IsInitialized()) return kResultNotInitialized;
    return SendCustomEventName(customEventName);
}

int32_t Analytics::CustomEvent(Ref<System::String> customEventName, Ref<ParameterDictionary> eventData) {
    RequireName(customEventName);
    if (!IsInitialized()) return kResultNotInitialized;
    // No dictionary means the same send as the one-argument overload. An empty dictionary still
    // goes on to build a record.
    if (zorbel::IsNull(eventData)) return SendCustomEventName(customEventName);
    // Created after the early returns, so none of them has a record to release.
    Ref<CustomEventData> record = zorbel::New<CustomEventData>(customEventName);
    // A value that cannot be added ends the send; its record is released now rather than left to a finaliser that
    // may not run before the player exits.
    try {
        record->AddEntries(eventData);
    } catch (const zorbel::ManagedException&) {
        record->Dispose();
        throw;
    }
    // The result is kept in a local because the record must outlive the send and be disposed of
    // before returning.
    const int32_t result = SendCustomEvent(record);
    record->Dispose();
    return result;
}

// These tables list the members the runtime is told about; Release and the Internal_ calls are not
// among them. The constructor goes under its metadata name, .ctor. The two CustomEvent entries in
// the second table spell out their signatures because the name alone would not say which overload
// is meant.
ZORBEL_CLASS_BEGIN(CustomEventData, "OrvanEngine.Analytics", "CustomEventData", OrvanAnalyticsModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
    ZORBEL_METHOD(AddString, zorbel::kPublic)
    ZORBEL_METHOD(AddInt32, zorbel::kPublic)
    ZORBEL_METHOD(AddUInt32, zorbel::kPublic)
    ZORBEL_METHOD(AddInt64, zorbel::kPublic)
    ZORBEL_METHOD(AddUInt64, zorbel::kPublic)
    ZORBEL_METHOD(AddBool, zorbel::kPublic)
    ZORBEL_METHOD(AddDouble, zorbel::kPublic)
    ZORBEL_METHOD(AddEntries, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Analytics, "OrvanEngine.Analytics", "Analytics", OrvanAnalyticsModuleImage)
    ZORBEL_METHOD_SIG(CustomEvent, int32_t (*)(Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(CustomEvent, int32_t (*)(Ref<System::String>, Ref<ParameterDictionary>), zorbel::kPublic)
    ZORBEL_METHOD(IsInitialized, zorbel::kPrivate)
    ZORBEL_METHOD(SendCustomEventName, zorbel::kPrivate)
    ZORBEL_METHOD(SendCustomEvent, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterRemoteSettingsClasses(zorbel::ImageBuilder& b);

// Fills the module's image with both classes, then lets the remote settings code add its own
// classes to the same builder.
void RegisterOrvanAnalyticsModuleImage(zorbel::ImageBuilder& b) {
    b.Add<CustomEventData>();
    b.Add<Analytics>();
    RegisterRemoteSettingsClasses(b);
}

}  // namespace Managed::OrvanEngine::Analytics
