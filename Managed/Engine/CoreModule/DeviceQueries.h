// Device and platform answers of the managed API: system information, input constants, display mouse mapping,
// the colour space, sorting layers, type queries and the player connection this build does not have.
#pragma once
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Corlib/Type.h"
#include "Managed/Engine/CoreModule/UnsupportedEntryPoint.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

enum class ColorSpace : int32_t { Uninitialized = -1, Gamma = 0, Linear = 1 };

class SystemInfo final : public System::Object {
    ZORBEL_CLASS(SystemInfo, System::Object)
    static int32_t GetOperatingSystemFamily();
    static int32_t GetDeviceType();
};

class Input final : public System::Object {
    ZORBEL_CLASS(Input, System::Object)
    static bool get_touchSupported();
    static bool get_mousePresent();
};

class Display final : public System::Object {
    ZORBEL_CLASS(Display, System::Object)
    static int32_t RelativeMouseAtImpl(int32_t x, int32_t y, int32_t& rx, int32_t& ry);
    // Called by the engine by name when the displays change.
    static void RecreateDisplayList() { ReportUnsupportedEntryPoint("OrvanEngine.Display.RecreateDisplayList"); }
    static void FireDisplaysUpdated() { ReportUnsupportedEntryPoint("OrvanEngine.Display.FireDisplaysUpdated"); }
};

class QualitySettings final : public System::Object {
    ZORBEL_CLASS(QualitySettings, System::Object)
    static ColorSpace get_activeColorSpace();
};

class SortingLayer final : public System::Object {
    ZORBEL_CLASS(SortingLayer, System::Object)
    static int32_t GetLayerValueFromID(int32_t id);
    static int32_t GetLayerValueFromName(Ref<System::String> name);
};

class PlayerConnectionInternal final : public System::Object {
    ZORBEL_CLASS(PlayerConnectionInternal, System::Object)
    static bool IsConnected();
    static void Initialize();
    static void RegisterInternal(Ref<System::String> messageId);
    static void UnregisterInternal(Ref<System::String> messageId);
    static void SendMessage(Ref<System::String> messageId, Ref<System::Array<uint8_t>> data, int32_t playerId);
    static void PollInternal();
    static void DisconnectAll();
};

}  // namespace Managed::OrvanEngine

namespace Managed::Orvan::Collections::LowLevel::Unsafe {

using zorbel::Ref;

class UnsafeUtility final : public System::Object {
    ZORBEL_CLASS(UnsafeUtility, System::Object)
    // The instance size without the object header.
    static int32_t SizeOf(Ref<System::Type> type);
    static bool IsBlittable(Ref<System::Type> type);
};

}  // namespace Managed::Orvan::Collections::LowLevel::Unsafe

ZORBEL_ENUM_DECL(Managed::OrvanEngine::ColorSpace)
