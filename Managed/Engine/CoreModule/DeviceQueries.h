// Device and platform answers of the managed API: system information, input constants, quality settings and
// the colour space, sorting layers, type queries and the player connection this build does not have.
#pragma once
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Corlib/Type.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

enum class ColorSpace : int32_t { Uninitialized = -1, Gamma = 0, Linear = 1 };

class SystemInfo final : public System::Object {
    ZORBEL_CLASS(SystemInfo, System::Object)
    static int32_t get_operatingSystemFamily() { return GetOperatingSystemFamily(); }
    // 1: a handheld device.
    static int32_t get_deviceType() { return GetDeviceType(); }
    static int32_t get_graphicsDeviceType() { return GetGraphicsDeviceType(); }
    static bool get_supportsMotionVectors() { return SupportsMotionVectors(); }
    static bool get_supportsComputeShaders() { return SupportsComputeShaders(); }
    static int32_t get_supportedRenderTargetCount() { return SupportedRenderTargetCount(); }
    static bool IsFormatSupported(int32_t format, int32_t usage);
    // A number that names no texture (render-texture) format raises ArgumentException before the device is asked.
    static bool SupportsTextureFormat(int32_t format);
    static bool SupportsRenderTextureFormat(int32_t format);
    static bool SupportsTextureFormatNative(int32_t format);
    static bool HasRenderTextureNative(int32_t format);

    static int32_t GetOperatingSystemFamily();
    static int32_t GetDeviceType();
    static int32_t GetGraphicsDeviceType();
    static bool SupportsMotionVectors();
    static bool SupportsComputeShaders();
    static int32_t SupportedRenderTargetCount();
};

class QualitySettings final : public System::Object {
    ZORBEL_CLASS(QualitySettings, System::Object)
    static void set_shadowDistance(float value);
    static int32_t get_vSyncCount();
    static void set_vSyncCount(int32_t value);
    static void SetQualityLevel(int32_t index, bool applyExpensiveChanges);
    static ColorSpace get_activeColorSpace();
};

class SortingLayer final : public System::Object {
    ZORBEL_CLASS(SortingLayer, System::Object)
    static int32_t GetLayerValueFromID(int32_t id);
    static int32_t GetLayerValueFromName(Ref<System::String> name);
};

}  // namespace Managed::OrvanEngine

namespace Managed::Orvan::Collections::LowLevel::Unsafe {

using zorbel::Ref;

class UnsafeUtility final : public System::Object {
    ZORBEL_CLASS(UnsafeUtility, System::Object)
    // The instance size without the object header.
    static int32_t SizeOf(Ref<System::Type> type);
    static bool IsBlittable(Ref<System::Type> type);
    // Null types and arrays raise NullReferenceException.
    static bool IsBlittableValue(Ref<System::Type> type) { return IsValueType(type) && IsBlittable(type); }
    // Why the type, shown as name, cannot be copied to native memory as it is; "" when it can.
    static Ref<System::String> GetNonBlittableReason(Ref<System::Type> type, Ref<System::String> name);
    static bool IsArrayBlittable(Ref<System::ArrayBase> arr);
    static Ref<System::String> GetArrayNonBlittableReason(Ref<System::ArrayBase> arr);
    static bool IsValueType(Ref<System::Type> type);
    static bool IsPrimitive(Ref<System::Type> type) { return type->get_IsPrimitive(); }
};

}  // namespace Managed::Orvan::Collections::LowLevel::Unsafe

ZORBEL_ENUM_DECL(Managed::OrvanEngine::ColorSpace)
