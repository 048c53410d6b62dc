/*
 * Answers the managed Application class, registers the Time functions implemented elsewhere, and
 * handles managed exceptions that no script caught. Work that belongs to the platform, such as
 * opening a URL, storing an exception or crashing, goes through ScriptPlatformHooks, whose entries
 * may be null. The remaining Application calls read or set engine state directly.
 */
#include "Runtime/Mono/Bindings/ApplicationBindings.h"

#include <cstdlib>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Files/DataFolders.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PlayerLoop/ApplicationState.h"
#include "Runtime/PlayerLoop/TimeBindings.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
bool Application_get_isPlaying()
{
    return IsGamePlaying();
}

// The answer is fixed at build time: scripts get 8 on every call.
int32_t Application_get_platform()
{
    return kRuntimePlatformIPhonePlayer;
}

ScriptingStringPtr Application_get_streamingAssetsPath()
{
    // The local keeps the path's characters alive while the managed string is made from them and
    // their length.
    const core::string path = GetStreamingAssetsPath();
    return NewManagedStringLen(path.data(), path.size());
}

ScriptingStringPtr Application_get_orvanVersion()
{
    return NewManagedString(kEngineVersionText);
}

void Application_OpenURL(ScriptingStringPtr url)
{
    ManagedStringArg text(url);
    // Without an installed hook the request is dropped, and the script gets no error.
    if (const auto open = GetScriptPlatformHooks().openURL)
        open(text.Str().c_str());
}

// The display link hears of the change through the frame-rate callback the shell installs.
void Application_set_targetFrameRate(int32_t value)
{
    SetTargetFrameRate(value);
}

// Stores the exception's three texts if there is a hook for it, then ends the process through the
// crash hook or std::abort.
void UnhandledExceptionHandler_iOSNativeUnhandledExceptionHandler(ScriptingStringPtr managedExceptionType,
    ScriptingStringPtr managedExceptionMessage, ScriptingStringPtr managedExceptionStack)
{
    // A call from another thread returns at once: nothing is stored and the process is not ended
    // here.
    if (!IsMainThread())
        return;
    const ScriptPlatformHooks& hooks = GetScriptPlatformHooks();
    {
        // The inner block makes the converted strings go out of scope before the crash step, which
        // may never return. The store hook therefore gets pointers that are valid only during its
        // call.
        ManagedStringArg type(managedExceptionType);
        ManagedStringArg message(managedExceptionMessage);
        ManagedStringArg stack(managedExceptionStack);
        if (hooks.storeManagedException != nullptr)
            hooks.storeManagedException(type.Str().c_str(), message.Str().c_str(), stack.Str().c_str());
    }
    // The crash step runs even when no store hook is installed, so a missing one loses the details
    // but does not keep the process going.
    if (hooks.crash != nullptr)
        hooks.crash();
    else
        std::abort();
}
}

void RegisterApplicationBindings()
{
    RegisterInternalCall("OrvanEngine.Application::get_isPlaying", &Application_get_isPlaying);
    RegisterInternalCall("OrvanEngine.Application::get_platform", &Application_get_platform);
    RegisterInternalCall("OrvanEngine.Application::get_streamingAssetsPath", &Application_get_streamingAssetsPath);
    RegisterInternalCall("OrvanEngine.Application::get_orvanVersion", &Application_get_orvanVersion);
    RegisterInternalCall("OrvanEngine.Application::OpenURL", &Application_OpenURL);
    RegisterInternalCall("OrvanEngine.Application::set_targetFrameRate", &Application_set_targetFrameRate);

    // These functions come from TimeBindings.h and are registered as they are, with no wrapper
    // here.
    RegisterInternalCall("OrvanEngine.Time::get_time", &Time_Get_Time);
    RegisterInternalCall("OrvanEngine.Time::get_deltaTime", &Time_Get_DeltaTime);
    RegisterInternalCall("OrvanEngine.Time::get_fixedTime", &Time_Get_FixedTime);
    RegisterInternalCall("OrvanEngine.Time::get_unscaledTime", &Time_Get_UnscaledTime);
    RegisterInternalCall("OrvanEngine.Time::get_unscaledDeltaTime", &Time_Get_UnscaledDeltaTime);
    RegisterInternalCall("OrvanEngine.Time::get_fixedDeltaTime", &Time_Get_FixedDeltaTime);
    RegisterInternalCall("OrvanEngine.Time::get_timeScale", &Time_Get_TimeScale);
    RegisterInternalCall("OrvanEngine.Time::set_timeScale", &Time_Set_TimeScale);
    RegisterInternalCall("OrvanEngine.Time::get_frameCount", &Time_Get_FrameCount);
    RegisterInternalCall("OrvanEngine.Time::get_realtimeSinceStartup", &Time_Get_RealtimeSinceStartup);

    RegisterInternalCall("OrvanEngine.UnhandledExceptionHandler::iOSNativeUnhandledExceptionHandler",
        &UnhandledExceptionHandler_iOSNativeUnhandledExceptionHandler);
}
