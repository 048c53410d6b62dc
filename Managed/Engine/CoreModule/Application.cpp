#include "Managed/Engine/CoreModule/Application.h"

#include "Managed/Engine/EngineImages.h"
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

void Application::OpenURL(Ref<System::String> url) { ZORBEL_ICALL(void(Str), "OrvanEngine.Application::OpenURL(System.String)")(url.Get()); }

void Application::set_targetFrameRate(int32_t value) {
    ZORBEL_ICALL(void(int32_t), "OrvanEngine.Application::set_targetFrameRate(System.Int32)")(value);
}

#define TIME_GET(Type, Name) \
    Type Time::get_##Name() { return ZORBEL_ICALL(Type(), "OrvanEngine.Time::get_" #Name)(); }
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

void Time::set_timeScale(float value) { ZORBEL_ICALL(void(float), "OrvanEngine.Time::set_timeScale")(value); }

ZORBEL_CLASS_BEGIN(Application, "OrvanEngine", "Application", CoreModuleImage)
    ZORBEL_METHOD(get_isPlaying, zorbel::kPublic)
    ZORBEL_METHOD(get_platform, zorbel::kPublic)
    ZORBEL_METHOD(get_streamingAssetsPath, zorbel::kPublic)
    ZORBEL_METHOD(get_orvanVersion, zorbel::kPublic)
    ZORBEL_METHOD(OpenURL, zorbel::kPublic)
    ZORBEL_METHOD(set_targetFrameRate, zorbel::kPublic)
    ZORBEL_METHOD(Internal_ApplicationWantsToQuit, zorbel::kPrivate)
    ZORBEL_METHOD(Internal_ApplicationQuit, zorbel::kPrivate)
    ZORBEL_METHOD(CallLogCallback, zorbel::kPrivate)
    ZORBEL_METHOD(CallLowMemory, zorbel::kPrivate)
    ZORBEL_METHOD(InvokeOnBeforeRender, zorbel::kPrivate)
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

ZORBEL_ENUM_BEGIN(RuntimePlatform, "OrvanEngine", "RuntimePlatform", CoreModuleImage)
    ZORBEL_ENUM_VALUE(IPhonePlayer)
ZORBEL_ENUM_END()
