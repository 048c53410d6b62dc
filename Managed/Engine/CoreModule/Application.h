// OrvanEngine.Application and OrvanEngine.Time: play state, platform, folders and version, URLs, the frame rate,
// and the frame and fixed-step clocks.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Corlib/List.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

enum class RuntimePlatform : int32_t { IPhonePlayer = 8 };

class Application final : public System::Object {
    ZORBEL_CLASS(Application, System::Object)
    class LowMemoryCallback final : public System::TypedDelegate<LowMemoryCallback, void> {
        ZORBEL_CLASS(LowMemoryCallback, System::MulticastDelegate)
    };
    class LogCallback final
        : public System::TypedDelegate<LogCallback, void, Ref<System::String>, Ref<System::String>, LogType> {
        ZORBEL_CLASS(LogCallback, System::MulticastDelegate)
    };

    static bool get_isPlaying();
    static RuntimePlatform get_platform();
    // This player's platform and the other handheld ones; for 18 to 20 the device decides.
    static bool get_isMobilePlatform() { return IsMobilePlatformCode(static_cast<int32_t>(get_platform()), &DeviceTypeCode); }
    // The rule for a platform code; the device type is asked only for the codes it decides.
    static bool IsMobilePlatformCode(int32_t platform, int32_t (*deviceType)());
    static int32_t DeviceTypeCode();
    static Ref<System::String> get_streamingAssetsPath();
    static Ref<System::String> get_orvanVersion();
    static void OpenURL(Ref<System::String> url);
    static void set_targetFrameRate(int32_t value);
    static int32_t get_loadedLevel();
    static void LoadLevel(int32_t index);

    // Called by the engine by name.
    static void CallLowMemory();
    // The main-thread listener hears only main-thread messages, before the threaded one, which hears all.
    static void CallLogCallback(Ref<System::String> logString, Ref<System::String> stackTrace, LogType type, bool invokedOnMainThread);
    // Asks each listener in turn; the first no ends it. A listener that throws is logged and counts as neither.
    static bool Internal_ApplicationWantsToQuit();
    static void Internal_ApplicationQuit();
    static void InvokeOnBeforeRender();

    static inline Ref<LowMemoryCallback> lowMemory;
    static inline Ref<LogCallback> s_LogCallbackHandler;
    static inline Ref<LogCallback> s_LogCallbackHandlerThreaded;
    static inline Ref<System::Func<bool>> wantsToQuit;
    static inline Ref<System::Action<>> quitting;
};

// Callbacks the player runs before each frame renders, in list order, under the list's own monitor.
class BeforeRenderCallbacks final : public System::Object {
    ZORBEL_CLASS(BeforeRenderCallbacks, System::Object)
    struct BeforeRenderEntry {
        ZORBEL_STRUCT(BeforeRenderEntry)
        int32_t order;
        Ref<System::Action<>> callback;
    };
    using EntryList = System::Collections::Generic::List<BeforeRenderEntry>;
    static Ref<EntryList> get_entries();
    static void Invoke();

    static inline Ref<EntryList> s_Entries;
};

class Time final : public System::Object {
    ZORBEL_CLASS(Time, System::Object)
    static float get_time();
    static float get_deltaTime();
    static float get_fixedTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedDeltaTime();
    static float get_timeScale();
    // A negative scale is refused with an error.
    static void set_timeScale(float value);
    static int32_t get_frameCount();
    static float get_realtimeSinceStartup();
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::RuntimePlatform)
