#pragma once
// The managed runtime with the engine's images, started once per test program and kept up, as in the player.
#include "Managed/Engine/EngineImages.h"
#include "Runtime/Mono/Bindings/ScreenBindings.h"
#include "Runtime/Mono/Bindings/SettingsBindings.h"
#include "Runtime/Mono/ScriptingRuntime.h"

inline bool ScriptingRuntimeStarted()
{
    static const bool started = [] {
        Managed::OrvanEngine::RegisterManagedEngineImages();
        RegisterScreenBindings();
        RegisterQualityLevelBindings();
        const char* argv[] = {"TestsPlatformIOS"};
        return StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv);
    }();
    return started;
}
