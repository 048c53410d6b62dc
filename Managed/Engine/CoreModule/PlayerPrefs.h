// OrvanEngine.PlayerPrefs: integers and strings kept by the platform's preference store across runs.
#pragma once
#include <cstdint>

#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

// A write the preference store refused.
class PlayerPrefsException final : public System::Exception {
    ZORBEL_CLASS(PlayerPrefsException, System::Exception)
    void ctor(Ref<System::String> error) { System::Exception::ctor(error); }
};

class PlayerPrefs final : public System::Object {
    ZORBEL_CLASS(PlayerPrefs, System::Object)
    static constexpr const char* kRefusedWriteMessage = "Could not store preference value";

    // Keys and values go to the store unchecked; a refused write raises PlayerPrefsException.
    static void SetInt(Ref<System::String> key, int32_t value);
    static void SetString(Ref<System::String> key, Ref<System::String> value);
    // The stored value, or the default when the key holds none of that kind.
    static int32_t GetInt(Ref<System::String> key, int32_t defaultValue);
    static int32_t GetInt(Ref<System::String> key) { return GetInt(key, 0); }
    static Ref<System::String> GetString(Ref<System::String> key, Ref<System::String> defaultValue);
    static void DeleteAll();

    static bool TrySetInt(Ref<System::String> key, int32_t value);
    static bool TrySetSetString(Ref<System::String> key, Ref<System::String> value);
};

}  // namespace Managed::OrvanEngine
