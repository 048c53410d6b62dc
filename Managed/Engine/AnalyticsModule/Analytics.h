// The scripts' analytics calls: custom events sent by name, with or without a dictionary of parameters, over the
// engine's custom-event record.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Zorbel/Corlib/Dictionary.h"
#include "Zorbel/Runtime.h"

ZORBEL_IMAGE_DECL(OrvanAnalyticsModuleImage)   // "OrvanEngine.OrvanAnalyticsModule.dll"

namespace Managed::OrvanEngine::Analytics {

using zorbel::Ref;
using ParameterDictionary = System::Collections::Generic::Dictionary<Ref<System::String>, Ref<System::Object>>;

// Owns one native custom-event record; the first field is its address, 0 once released. No interface base: the
// engine reads the address right after the object header.
class CustomEventData final : public System::Object {
    ZORBEL_CLASS(CustomEventData, System::Object)
    System::IntPtr m_Ptr;

    void ctor(Ref<System::String> name);
    void Dispose();
    void Finalize() override;

    bool AddString(Ref<System::String> key, Ref<System::String> value);
    bool AddInt32(Ref<System::String> key, int32_t value);
    bool AddUInt32(Ref<System::String> key, uint32_t value);
    bool AddInt64(Ref<System::String> key, int64_t value);
    bool AddUInt64(Ref<System::String> key, uint64_t value);
    bool AddBool(Ref<System::String> key, bool value);
    bool AddDouble(Ref<System::String> key, double value);
    // Every entry in the dictionary's order, by the run-time type of its value; a value of a reference type other
    // than a string raises ArgumentException, keeping the entries added before it.
    void AddEntries(Ref<ParameterDictionary> entries);

    static intptr_t Internal_Create(Ref<CustomEventData> self, Ref<System::String> name);
    static void Internal_Destroy(intptr_t handle);

private:
    void Release();
};
static_assert(offsetof(CustomEventData, m_Ptr) == 16);

class Analytics final : public System::Object {
    ZORBEL_CLASS(Analytics, System::Object)
    // The result codes: 1 when analytics is not initialised; the others come from the engine's checks.
    static int32_t CustomEvent(Ref<System::String> customEventName);
    static int32_t CustomEvent(Ref<System::String> customEventName, Ref<ParameterDictionary> eventData);

    static bool IsInitialized();
    static int32_t SendCustomEventName(Ref<System::String> customEventName);
    static int32_t SendCustomEvent(Ref<CustomEventData> eventData);
};

}  // namespace Managed::OrvanEngine::Analytics
