// OrvanEngine.Application and OrvanEngine.Time: play state, platform, folders and version, URLs, the frame rate,
// and the frame and fixed-step clocks.
#pragma once
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Runtime.h"
#include "Managed/Engine/CoreModule/UnsupportedEntryPoint.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

enum class RuntimePlatform : int32_t { IPhonePlayer = 8 };

class Application final : public System::Object {
    ZORBEL_CLASS(Application, System::Object)
    static bool get_isPlaying();
    static RuntimePlatform get_platform();
    static Ref<System::String> get_streamingAssetsPath();
    static Ref<System::String> get_orvanVersion();
    static void OpenURL(Ref<System::String> url);
    static void set_targetFrameRate(int32_t value);

    // Called by the engine by name.
    static bool Internal_ApplicationWantsToQuit()
    {
        ReportUnsupportedEntryPoint("OrvanEngine.Application.Internal_ApplicationWantsToQuit");
        return true;
    }
    static void Internal_ApplicationQuit() { ReportUnsupportedEntryPoint("OrvanEngine.Application.Internal_ApplicationQuit"); }
    static void CallLogCallback() { ReportUnsupportedEntryPoint("OrvanEngine.Application.CallLogCallback"); }
    static void CallLowMemory() { ReportUnsupportedEntryPoint("OrvanEngine.Application.CallLowMemory"); }
    static void InvokeOnBeforeRender() { ReportUnsupportedEntryPoint("OrvanEngine.Application.InvokeOnBeforeRender"); }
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
