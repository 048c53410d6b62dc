#pragma once
// What the GLES device asks of the platform's GL context layer (EAGL on the device). The shell
// installs these before it creates the device; tests install their own. A missing entry answers
// as a platform without that service would: no context, nothing presented.
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/opengles/GlesContextObject.h"

struct GlesPlatformHooks
{
    // Adopts (or creates) the master context for API 2 or 3 and makes it current; false when no
    // context exists.
    bool (*adoptMasterGLContext)(int api) = nullptr;
    // Makes the master context current on the calling thread.
    void (*makeMasterContextCurrent)() = nullptr;
    // Forgets the platform's GL helper state at device destruction.
    void (*forgetGLContextHelpers)() = nullptr;
    bool (*isGLContextValid)() = nullptr;
    // False when the question cannot be answered; otherwise `lost` says whether the context was lost.
    bool (*queryGLContextLost)(bool& lost) = nullptr;
    // Presents the main display's surface.
    void (*presentMainDisplay)(const GfxDeviceStats& frameStats) = nullptr;
    // The context current on this thread; kGlesNoContext when none.
    GlesPlatformContext (*getCurrentGLContext)() = nullptr;
    // Makes no context current on the calling thread.
    void (*clearCurrentGLContext)() = nullptr;
    // The API the shell selected: 0 none, 2 ES 2.0, 3 ES 3.0, 4 Metal.
    int (*getSelectedRenderingAPI)() = nullptr;
};

const GlesPlatformHooks& GetGlesPlatformHooks();
void SetGlesPlatformHooks(const GlesPlatformHooks& hooks);

// Thin callers over the hooks with the missing-entry answers above.
bool GlesAdoptMasterGLContext(int api);
void GlesMakeMasterContextCurrent();
void GlesForgetGLContextHelpers();
bool GlesIsGLContextValid();
bool GlesQueryGLContextLost(bool& lost);
void GlesPresentMainDisplay(const GfxDeviceStats& frameStats);
GlesPlatformContext GlesGetCurrentGLContext();
void GlesClearCurrentGLContext();
int GlesGetSelectedRenderingAPI();
