/*
 * Carries script requests down to the engine and engine notifications up to script handlers. Most
 * queries and setters of Application and Time are internal calls named by managed signature, while
 * level loading goes through SceneManager. In the other direction, the engine calls static methods
 * that copy a handler field into a local and invoke it if it is set. Quit requests are handled
 * differently, asking listeners one by one, and before-render callbacks come from a locked list
 * instead of a delegate.
 */
#include "Managed/Engine/CoreModule/Application.h"

#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/Monitor.h"
#include "Zorbel/InternalCall.h"

namespace Managed::OrvanEngine {

using Str = System::String*;

bool Application::get_isPlaying() { return ZORBEL_ICALL(bool(), "OrvanEngine.Application::get_isPlaying()")(); }

RuntimePlatform Application::get_platform() {
    return static_cast<RuntimePlatform>(ZORBEL_ICALL(int32_t(), "OrvanEngine.Application::get_platform()")());
}

Ref<System::String> Application::get_streamingAssetsPath() {
    return Ref<System::String>(ZORBEL_ICALL(Str(), "OrvanEngine.Application::get_streamingAssetsPath()")());
}

Ref<System::String> Application::get_orvanVersion() {
    return Ref<System::String>(ZORBEL_ICALL(Str(), "OrvanEngine.Application::get_orvanVersion()")());
}

// Codes 8 and 11 are mobile outright, 18 to 20 only when the device type is 1, and all others are
// not. So 19 gives true for device type 1 and false for 3, while 8 gives true without calling
// deviceType.
bool Application::IsMobilePlatformCode(int32_t platform, int32_t (*deviceType)()) {
    if (platform >= 18 && platform <= 20) return deviceType() == 1;
    return platform == 8 || platform == 11;
}

// Wraps the query as a plain function whose address get_isMobilePlatform can pass on.
int32_t Application::DeviceTypeCode() { return SystemInfo::GetDeviceType(); }

int32_t Application::get_loadedLevel() { return SceneManagement::SceneManager::GetActiveScene().get_buildIndex(); }

void Application::LoadLevel(int32_t index) { SceneManagement::SceneManager::LoadScene(index, SceneManagement::LoadSceneMode::Single); }

void Application::CallLowMemory() {
    // The local copy keeps the test and the call on one delegate, even if the static field is
    // changed meanwhile.
    if (Ref<LowMemoryCallback> handler = lowMemory; handler.Object()) handler->Invoke();
}

void Application::CallLogCallback(Ref<System::String> logString, Ref<System::String> stackTrace, LogType type, bool invokedOnMainThread) {
    // A main-thread message reaches both handlers when both are set. Nothing is caught here, so an
    // exception from the first handler leaves the method before the threaded one is called.
    if (invokedOnMainThread) {
        if (Ref<LogCallback> handler = s_LogCallbackHandler; handler.Object()) handler->Invoke(logString, stackTrace, type);
    }
    if (Ref<LogCallback> handler = s_LogCallbackHandlerThreaded; handler.Object()) handler->Invoke(logString, stackTrace, type);
}

bool Application::Internal_ApplicationWantsToQuit() {
    Ref<System::Func<bool>> handlers = wantsToQuit;
    // With no listeners nobody can object, so quitting is allowed.
    if (!handlers.Object()) return true;
    // The invocation list is walked by hand because invoking the combined delegate would give only
    // the last listener's answer. If three listeners answer yes, throw and no, the second is
    // logged and the third makes the result false; yes, throw, yes gives true.
    const int32_t count = handlers->InvocationCount();
    for (int32_t i = 0; i < count; ++i) {
        auto* one = static_cast<System::Func<bool>*>(handlers->InvocationAt(i));
        try {
            if (!one->Invoke()) return false;
        } catch (const zorbel::ManagedException& e) {
            // Only managed exceptions end up here; after logging, the loop goes on to the next
            // listener. Any other C++ exception leaves the method.
            Debug::LogException(Ref<System::Exception>::FromObject(e.Get()));
        }
    }
    return true;
}

void Application::Internal_ApplicationQuit() {
    if (Ref<System::Action<>> handler = quitting; handler.Object()) handler->Invoke();
}

void Application::InvokeOnBeforeRender() { BeforeRenderCallbacks::Invoke(); }

// Creates the list on first use, so callers get a list and never null; Invoke relies on this, as
// it locks the list object itself.
Ref<BeforeRenderCallbacks::EntryList> BeforeRenderCallbacks::get_entries() {
    if (!s_Entries.Object()) s_Entries = zorbel::New<EntryList>();
    return s_Entries;
}

void BeforeRenderCallbacks::Invoke() {
    Ref<EntryList> entries = get_entries();
    // Held until the method returns, callbacks included, so a slow callback keeps other threads
    // waiting for this monitor.
    System::Threading::Lock held{Ref<System::Object>(entries)};
    // The count is read again on each pass, so an entry that a callback appends still runs in this
    // call: two entries become three if the first adds one. The order field is not consulted here;
    // the list must already be in the wanted order.
    for (int32_t i = 0; i < entries->get_Count(); ++i) {
        BeforeRenderEntry entry = entries->get_Item(i);
        if (entry.callback.Object()) entry.callback->Invoke();
    }
}

void Application::OpenURL(Ref<System::String> url) { ZORBEL_ICALL(void(Str), "OrvanEngine.Application::OpenURL(System.String)")(url.Get()); }

void Application::set_targetFrameRate(int32_t value) {
    ZORBEL_ICALL(void(int32_t), "OrvanEngine.Application::set_targetFrameRate(System.Int32)")(value);
}

// Makes one getter per line: TIME_GET(float, deltaTime) defines Time::get_deltaTime, which calls
// "OrvanEngine.Time::get_deltaTime()". The name goes into both the method and the string, so it
// must match the engine's spelling, and the type must match the header's declaration.
#define TIME_GET(Type, Name) \
    Type Time::get_##Name() { return ZORBEL_ICALL(Type(), "OrvanEngine.Time::get_" #Name "()")(); }
TIME_GET(float, time)
TIME_GET(float, deltaTime)
TIME_GET(float, fixedTime)
TIME_GET(float, unscaledTime)
TIME_GET(float, unscaledDeltaTime)
TIME_GET(float, fixedDeltaTime)
TIME_GET(float, timeScale)
TIME_GET(int32_t, frameCount)
TIME_GET(float, realtimeSinceStartup)
#undef TIME_GET

void Time::set_timeScale(float value) { ZORBEL_ICALL(void(float), "OrvanEngine.Time::set_timeScale(System.Single)")(value); }

// The engine finds the private callback methods listed here by name, so renaming one breaks that
// link even though the C++ still compiles.
ZORBEL_CLASS_BEGIN(Application, "OrvanEngine", "Application", CoreModuleImage)
    ZORBEL_METHOD(get_isPlaying, zorbel::kPublic)
    ZORBEL_METHOD(get_platform, zorbel::kPublic)
    ZORBEL_METHOD(get_streamingAssetsPath, zorbel::kPublic)
    ZORBEL_METHOD(get_orvanVersion, zorbel::kPublic)
    ZORBEL_METHOD(OpenURL, zorbel::kPublic)
    ZORBEL_METHOD(set_targetFrameRate, zorbel::kPublic)
    ZORBEL_METHOD(get_isMobilePlatform, zorbel::kPublic)
    ZORBEL_METHOD(get_loadedLevel, zorbel::kPublic)
    ZORBEL_METHOD(LoadLevel, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(lowMemory, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_LogCallbackHandler, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_LogCallbackHandlerThreaded, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(wantsToQuit, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(quitting, zorbel::kPrivate)
    ZORBEL_NESTED(LowMemoryCallback)
    ZORBEL_NESTED(LogCallback)
    ZORBEL_METHOD(Internal_ApplicationWantsToQuit, zorbel::kPrivate)
    ZORBEL_METHOD(Internal_ApplicationQuit, zorbel::kPrivate)
    ZORBEL_METHOD(CallLogCallback, zorbel::kPrivate)
    ZORBEL_METHOD(CallLowMemory, zorbel::kPrivate)
    ZORBEL_METHOD(InvokeOnBeforeRender, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(Application::LowMemoryCallback, Application, "LowMemoryCallback", CoreModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(Application::LogCallback, Application, "LogCallback", CoreModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_NESTED_STRUCT_BEGIN(BeforeRenderCallbacks::BeforeRenderEntry, BeforeRenderCallbacks, "BeforeRenderEntry", CoreModuleImage)
    ZORBEL_FIELD(order, zorbel::kPublic)
    ZORBEL_FIELD(callback, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(BeforeRenderCallbacks, "OrvanEngine", "BeforeRenderCallbacks", CoreModuleImage)
    ZORBEL_STATIC_FIELD(s_Entries, zorbel::kPrivate)
    ZORBEL_NESTED(BeforeRenderEntry)
    ZORBEL_METHOD(get_entries, zorbel::kPublic)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Time, "OrvanEngine", "Time", CoreModuleImage)
    ZORBEL_METHOD(get_time, zorbel::kPublic)
    ZORBEL_METHOD(get_deltaTime, zorbel::kPublic)
    ZORBEL_METHOD(get_timeScale, zorbel::kPublic)
    ZORBEL_METHOD(set_timeScale, zorbel::kPublic)
    ZORBEL_METHOD(get_frameCount, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

using namespace Managed::OrvanEngine;

// Placed at global scope, where the header declares the enum's metadata as well; the using
// directive above lets the short name resolve. Only code 8 has a name, so other platform codes
// travel as unnamed values of the enum.
ZORBEL_ENUM_BEGIN(RuntimePlatform, "OrvanEngine", "RuntimePlatform", CoreModuleImage)
    ZORBEL_ENUM_VALUE(IPhonePlayer)
ZORBEL_ENUM_END()
