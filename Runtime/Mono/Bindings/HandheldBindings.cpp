#include "Runtime/Mono/Bindings/HandheldBindings.h"

#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// A device without a vibrator ignores the request, as the platform's system sound does.
void Handheld_Vibrate()
{
    if (const ScriptPlatformHooks& hooks = GetScriptPlatformHooks(); hooks.vibrate != nullptr)
        hooks.vibrate();
}
}

void RegisterHandheldBindings()
{
    RegisterInternalCall("OrvanEngine.Handheld::Vibrate", &Handheld_Vibrate);
}
