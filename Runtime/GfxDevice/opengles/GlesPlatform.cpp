/*
 * Holds one process-wide table of platform callbacks and forwards each call to its entry, with a
 * fixed answer where the entry is null. Callers therefore never test the hooks themselves.
 */
#include "Runtime/GfxDevice/opengles/GlesPlatform.h"

namespace
{
GlesPlatformHooks s_Hooks;
}

const GlesPlatformHooks& GetGlesPlatformHooks() { return s_Hooks; }
// Replaces the whole table, so an entry left null in the new one goes back to its default answer.
void SetGlesPlatformHooks(const GlesPlatformHooks& hooks) { s_Hooks = hooks; }

bool GlesAdoptMasterGLContext(int api)
{
    return s_Hooks.adoptMasterGLContext != nullptr && s_Hooks.adoptMasterGLContext(api);
}

void GlesMakeMasterContextCurrent()
{
    if (s_Hooks.makeMasterContextCurrent != nullptr)
        s_Hooks.makeMasterContextCurrent();
}

void GlesForgetGLContextHelpers()
{
    if (s_Hooks.forgetGLContextHelpers != nullptr)
        s_Hooks.forgetGLContextHelpers();
}

bool GlesIsGLContextValid()
{
    // Without a hook the context counts as valid, unlike adoption, which reports failure.
    return s_Hooks.isGLContextValid == nullptr || s_Hooks.isGLContextValid();
}

bool GlesQueryGLContextLost(bool& lost)
{
    // Cleared first, so a missing hook reads as "answered, and not lost".
    lost = false;
    return s_Hooks.queryGLContextLost == nullptr || s_Hooks.queryGLContextLost(lost);
}

void GlesPresentMainDisplay(const GfxDeviceStats& frameStats)
{
    if (s_Hooks.presentMainDisplay != nullptr)
        s_Hooks.presentMainDisplay(frameStats);
}

GlesPlatformContext GlesGetCurrentGLContext()
{
    return s_Hooks.getCurrentGLContext != nullptr ? s_Hooks.getCurrentGLContext() : kGlesNoContext;
}

void GlesClearCurrentGLContext()
{
    if (s_Hooks.clearCurrentGLContext != nullptr)
        s_Hooks.clearCurrentGLContext();
}

int GlesGetSelectedRenderingAPI()
{
    return s_Hooks.getSelectedRenderingAPI != nullptr ? s_Hooks.getSelectedRenderingAPI() : 0;
}
