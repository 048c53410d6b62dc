/*
 * Answers managed queries about the device, quality settings, sorting layers and types, mostly by
 * one engine call each, found by its managed signature string. The two texture format checks first
 * look the number up by name and raise before the engine is reached. The blittable queries combine
 * the engine's answer with the runtime's class data: the reason text is built by walking a type's
 * fields and recursing into those that fail. Tables after each group of classes list the methods
 * under their managed names. No state is kept here between calls.
 */
#include "Managed/Engine/CoreModule/DeviceQueries.h"

#include "Managed/Engine/CoreModule/CompositeFormat.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

// The C++ function type and the signature string describe the same call, here and in the calls
// below, so a change to one needs the same change in the other.
int32_t SystemInfo::GetOperatingSystemFamily() {
    return ZORBEL_ICALL(int32_t(), "OrvanEngine.SystemInfo::GetOperatingSystemFamily()")();
}
int32_t SystemInfo::GetDeviceType() { return ZORBEL_ICALL(int32_t(), "OrvanEngine.SystemInfo::GetDeviceType()")(); }


int32_t SystemInfo::GetGraphicsDeviceType() { return ZORBEL_ICALL(int32_t(), "OrvanEngine.SystemInfo::GetGraphicsDeviceType()")(); }
bool SystemInfo::SupportsMotionVectors() { return ZORBEL_ICALL(bool(), "OrvanEngine.SystemInfo::SupportsMotionVectors()")(); }
bool SystemInfo::SupportsComputeShaders() { return ZORBEL_ICALL(bool(), "OrvanEngine.SystemInfo::SupportsComputeShaders()")(); }
int32_t SystemInfo::SupportedRenderTargetCount() {
    return ZORBEL_ICALL(int32_t(), "OrvanEngine.SystemInfo::SupportedRenderTargetCount()")();
}
// Both enums cross as plain integers and go to the engine as given, without the name lookup that
// SupportsTextureFormat makes.
bool SystemInfo::IsFormatSupported(int32_t format, int32_t usage) {
    return ZORBEL_ICALL(bool(int32_t, int32_t), "OrvanEngine.SystemInfo::IsFormatSupported(OrvanEngine.Experimental.Rendering.GraphicsFormat,OrvanEngine.Experimental.Rendering.FormatUsage)")(format, usage);
}

namespace {
constexpr const char* kNoTextureFormatMessage = "The number names no texture format.";
constexpr const char* kNoRenderTextureFormatMessage = "The number names no render texture format.";
constexpr const char* kFormatParameter = "format";

// Both callers go straight on to the native query after this call, so it is the raise that keeps a
// nameless number from the engine.
void RaiseNoFormat(const char* message) {
    zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(message), System::String::FromUtf8(kFormatParameter)).Get());
}
}  // namespace

// The name lookup serves as the range test: a null name means that the number belongs to no
// texture format.
bool SystemInfo::SupportsTextureFormat(int32_t format) {
    if (TextureFormatName(format) == nullptr)
        RaiseNoFormat(kNoTextureFormatMessage);
    return SupportsTextureFormatNative(format);
}
// Works like SupportsTextureFormat but looks in the render texture names, so a number is judged by
// the enum it was meant for.
bool SystemInfo::SupportsRenderTextureFormat(int32_t format) {
    if (RenderTextureFormatName(format) == nullptr)
        RaiseNoFormat(kNoRenderTextureFormatMessage);
    return HasRenderTextureNative(format);
}
bool SystemInfo::SupportsTextureFormatNative(int32_t format) {
    return ZORBEL_ICALL(bool(int32_t), "OrvanEngine.SystemInfo::SupportsTextureFormatNative(OrvanEngine.TextureFormat)")(format);
}
bool SystemInfo::HasRenderTextureNative(int32_t format) {
    return ZORBEL_ICALL(bool(int32_t), "OrvanEngine.SystemInfo::HasRenderTextureNative(OrvanEngine.RenderTextureFormat)")(format);
}

void QualitySettings::set_shadowDistance(float value) {
    ZORBEL_ICALL(void(float), "OrvanEngine.QualitySettings::set_shadowDistance(System.Single)")(value);
}
int32_t QualitySettings::get_vSyncCount() { return ZORBEL_ICALL(int32_t(), "OrvanEngine.QualitySettings::get_vSyncCount()")(); }
void QualitySettings::set_vSyncCount(int32_t value) {
    ZORBEL_ICALL(void(int32_t), "OrvanEngine.QualitySettings::set_vSyncCount(System.Int32)")(value);
}
void QualitySettings::SetQualityLevel(int32_t index, bool applyExpensiveChanges) {
    ZORBEL_ICALL(void(int32_t, bool), "OrvanEngine.QualitySettings::SetQualityLevel(System.Int32,System.Boolean)")(index, applyExpensiveChanges);
}

// The engine's number is cast unchecked, so the values of ColorSpace (-1, 0 and 1) have to stay
// equal to the engine's.
ColorSpace QualitySettings::get_activeColorSpace() {
    return static_cast<ColorSpace>(ZORBEL_ICALL(int32_t(), "OrvanEngine.QualitySettings::get_activeColorSpace()")());
}

int32_t SortingLayer::GetLayerValueFromID(int32_t id) {
    return ZORBEL_ICALL(int32_t(int32_t), "OrvanEngine.SortingLayer::GetLayerValueFromID(System.Int32)")(id);
}
int32_t SortingLayer::GetLayerValueFromName(Ref<System::String> name) {
    return ZORBEL_ICALL(int32_t(Str), "OrvanEngine.SortingLayer::GetLayerValueFromName(System.String)")(name.Get());
}

// Lists the managed entry points; the helpers behind them, such as GetDeviceType and
// HasRenderTextureNative, are not in the table.
ZORBEL_CLASS_BEGIN(SystemInfo, "OrvanEngine", "SystemInfo", CoreModuleImage)
    ZORBEL_METHOD(get_operatingSystemFamily, zorbel::kPublic)
    ZORBEL_METHOD(get_deviceType, zorbel::kPublic)
    ZORBEL_METHOD(get_graphicsDeviceType, zorbel::kPublic)
    ZORBEL_METHOD(get_supportsMotionVectors, zorbel::kPublic)
    ZORBEL_METHOD(get_supportsComputeShaders, zorbel::kPublic)
    ZORBEL_METHOD(get_supportedRenderTargetCount, zorbel::kPublic)
    ZORBEL_METHOD(IsFormatSupported, zorbel::kPublic)
    ZORBEL_METHOD(SupportsTextureFormat, zorbel::kPublic)
    ZORBEL_METHOD(SupportsRenderTextureFormat, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(QualitySettings, "OrvanEngine", "QualitySettings", CoreModuleImage)
    ZORBEL_METHOD(set_shadowDistance, zorbel::kPublic)
    ZORBEL_METHOD(get_vSyncCount, zorbel::kPublic)
    ZORBEL_METHOD(set_vSyncCount, zorbel::kPublic)
    ZORBEL_METHOD(SetQualityLevel, zorbel::kPublic)
    ZORBEL_METHOD(get_activeColorSpace, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(SortingLayer, "OrvanEngine", "SortingLayer", CoreModuleImage)
    ZORBEL_METHOD(GetLayerValueFromID, zorbel::kPublic)
    ZORBEL_METHOD(GetLayerValueFromName, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

namespace Managed::Orvan::Collections::LowLevel::Unsafe {

using namespace Managed::OrvanEngine::native;

int32_t UnsafeUtility::SizeOf(Ref<System::Type> type) {
    return ZORBEL_ICALL(int32_t(Obj), "Orvan.Collections.LowLevel.Unsafe.UnsafeUtility::SizeOf(System.Type)")(Raw(type));
}

// The engine's answer alone. IsBlittableValue asks IsValueType first, so from there a reference
// type never gets this far.
bool UnsafeUtility::IsBlittable(Ref<System::Type> type) {
    return ZORBEL_ICALL(bool(Obj), "Orvan.Collections.LowLevel.Unsafe.UnsafeUtility::IsBlittable(System.Type)")(Raw(type));
}

namespace {

// {0} is the path to the offending field and {1} its type. Both reasons end in a newline because
// several may be joined into one text, one reason to a line.
constexpr const char* kNotValueTypeReason = "{0} is not blittable because it is not of value type ({1})\n";
constexpr const char* kPrimitiveReason = "{0} is not blittable ({1})\n";
constexpr const char* kFieldPath = "{0}.{1}";

// The first object fills {0} and the second {1}.
Ref<System::String> FormatTwo(const char* format, Ref<System::Object> a, Ref<System::Object> b) {
    auto args = System::Array<Ref<System::Object>>::New(2);
    (*args)[0] = a;
    (*args)[1] = b;
    return OrvanEngine::FormatComposite(System::String::FromUtf8(format), args);
}

Ref<System::Type> TypeOfClass(const zorbel::Class* c) { return Ref<System::Type>::FromObject(zorbel::TypeObjectOf(c)); }

// The element class comes from the array's own runtime class and not from its items, so an empty
// array gives an answer too.
Ref<System::Type> ElementTypeOf(Ref<System::ArrayBase> arr) {
    if (!arr.Object()) zorbel::RaiseNullReference();
    return TypeOfClass(arr.Object()->klass_->element);
}

}  // namespace

// A type object without a runtime class counts as no value type; the null test has to come before
// the traits are read.
bool UnsafeUtility::IsValueType(Ref<System::Type> type) {
    if (!type.Object()) zorbel::RaiseNullReference();
    return type->class_ != nullptr && (type->class_->traits & zorbel::kTraitValueType) != 0;
}

// Collects one line for each offending field at any depth. For a struct shown as Foo whose field
// inner is a struct with a string field s, the path grows from Foo to Foo.inner to Foo.inner.s,
// and the line for s says that it is not of value type.
Ref<System::String> UnsafeUtility::GetNonBlittableReason(Ref<System::Type> type, Ref<System::String> name) {
    // This test goes first because it also stops types without a runtime class, which the field
    // walk below would dereference.
    if (!IsValueType(type)) return FormatTwo(kNotValueTypeReason, Ref<System::Object>(name), Ref<System::Object>(type));
    if (IsPrimitive(type)) return FormatTwo(kPrimitiveReason, Ref<System::Object>(name), Ref<System::Object>(type));
    Ref<System::String> reason = System::String::Empty();
    // The iterator has to start as null; NextField keeps its place in it and ends the loop by
    // returning null.
    zorbel::Iter iter = nullptr;
    while (const zorbel::Field* field = zorbel::NextField(type->class_, &iter)) {
        // Static fields are not part of an instance, so they have no bearing on whether its bytes
        // can be copied.
        if (zorbel::FieldFlags(field) & zorbel::kStatic) continue;
        Ref<System::Type> fieldType = TypeOfClass(zorbel::FieldType(field)->klass);
        if (IsBlittableValue(fieldType)) continue;
        Ref<System::String> path = FormatTwo(kFieldPath, Ref<System::Object>(name),
                                             Ref<System::Object>(System::String::FromUtf8(zorbel::FieldName(field))));
        // The recursion ends: reference types and primitives return at once, and a struct cannot
        // contain itself through instance fields.
        reason = System::String::Concat(reason, GetNonBlittableReason(fieldType, path));
    }
    return reason;
}

// Only the element type counts: an array of strings gives false because a string is not a value
// type. A null array raises in ElementTypeOf.
bool UnsafeUtility::IsArrayBlittable(Ref<System::ArrayBase> arr) { return IsBlittableValue(ElementTypeOf(arr)); }

// The element type's name becomes the root of each path, so a bad field s in an array of Foo is
// reported as Foo.s.
Ref<System::String> UnsafeUtility::GetArrayNonBlittableReason(Ref<System::ArrayBase> arr) {
    Ref<System::Type> element = ElementTypeOf(arr);
    return GetNonBlittableReason(element, element->get_Name());
}

ZORBEL_CLASS_BEGIN(UnsafeUtility, "Orvan.Collections.LowLevel.Unsafe", "UnsafeUtility", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_METHOD(SizeOf, zorbel::kPublic)
    ZORBEL_METHOD(IsBlittable, zorbel::kPublic)
    ZORBEL_METHOD(IsBlittableValue, zorbel::kPublic)
    ZORBEL_METHOD(GetNonBlittableReason, zorbel::kPublic)
    ZORBEL_METHOD(IsArrayBlittable, zorbel::kPublic)
    ZORBEL_METHOD(GetArrayNonBlittableReason, zorbel::kPublic)
    ZORBEL_METHOD(IsValueType, zorbel::kPrivate)
    ZORBEL_METHOD(IsPrimitive, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::Orvan::Collections::LowLevel::Unsafe

using namespace Managed::OrvanEngine;

// The table stands at global scope, like its declaration in the header, and the using directive
// above lets it name ColorSpace and CoreModuleImage unqualified.
ZORBEL_ENUM_BEGIN(ColorSpace, "OrvanEngine", "ColorSpace", CoreModuleImage)
    ZORBEL_ENUM_VALUE(Uninitialized)
    ZORBEL_ENUM_VALUE(Gamma)
    ZORBEL_ENUM_VALUE(Linear)
ZORBEL_ENUM_END()
