/*
 * Answers the shell's questions about engine state and passes surface and GL operations on to the
 * engine. Many functions forward a single BridgeEngine call; the others add a fallback, such as
 * the screen size when no resolution was requested, or translate engine numbers into the shell's.
 * Only the launch storyboard name is cached here; the other answers are asked for on each call.
 * BridgeSetBackBufferSurfaces is the one with a strict internal order.
 */
#include "Platform/iOS/BridgeQueries.h"

#include <string>

#include "Platform/iOS/BridgeEngine.h"
#include "Platform/iOS/BridgeShellHooks.h"

// Keeps the build's order and skips numbers without a shell equivalent. A build list of 16, 8
// gives apiMetal, apiOpenGLES2 and returns 2; with a maximum of 1 it gives apiMetal alone.
int BridgeRenderingAPIList(int maximum, int* apis)
{
    int written = 0;
    for (int api : GetBridgeEngine().GetBuildGraphicsApis())
    {
        // Tested before each write, so `apis` never receives more than `maximum` entries.
        if (written >= maximum)
            break;
        switch (api)
        {
            case 8: apis[written++] = apiOpenGLES2; break;
            case 11: apis[written++] = apiOpenGLES3; break;
            case 16: apis[written++] = apiMetal; break;
            default: break;
        }
    }
    // A build list without a known API still yields one entry, provided the caller left room for
    // it.
    if (written == 0 && maximum > 0)
    {
        apis[0] = apiOpenGLES2;
        written = 1;
    }
    return written;
}

int OrvanSelectedRenderingAPI()
{
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    return hooks.selectedRenderingAPI ? hooks.selectedRenderingAPI() : apiNone;
}

// Width and height fall back separately: a request of 1280 by 0 on a 1920 by 1080 screen gives
// 1280 by 1080.
void BridgeRenderingResolution(int* width, int* height)
{
    BridgeEngine& engine = GetBridgeEngine();
    int requestedWidth = 0, requestedHeight = 0, screenWidth = 0, screenHeight = 0;
    engine.GetRequestedResolution(requestedWidth, requestedHeight);
    engine.GetScreenSize(screenWidth, screenHeight);
    *width = requestedWidth > 0 ? requestedWidth : screenWidth;
    *height = requestedHeight > 0 ? requestedHeight : screenHeight;
}

int BridgeUpdateScreenSize(int width, int height, int orientation)
{
    return GetBridgeEngine().UpdateScreenSize(width, height, orientation);
}

void BridgeSetSafeArea(float x, float y, float width, float height)
{
    GetBridgeEngine().SetSafeArea(x, y, width, height);
}

int BridgeRequestedOrientation()
{
    BridgeEngine& engine = GetBridgeEngine();
    // A pending request wins over the orientation currently shown.
    return engine.IsOrientationRequestPending() ? engine.GetRequestedOrientation() : engine.GetScreenOrientation();
}

bool BridgeOrientationAllowed(int orientation)
{
    // Keeps the shift below within 0 to 3; orientation 0 would shift by -1, which is undefined.
    if (orientation < 1 || orientation > 4)
        return false;
    // Orientation n is bit n - 1 here, so a mask of 5 allows orientations 1 and 3. The shell's
    // deviceOrientationMask hook uses bit n instead.
    return (GetBridgeEngine().GetAllowedOrientationMask() >> (orientation - 1)) & 1u;
}

bool BridgeOrientationRequestPending()
{
    return GetBridgeEngine().IsOrientationRequestPending();
}

bool BridgeAutorotationRequested()
{
    return GetBridgeEngine().IsAutorotationRequested();
}

bool BridgeAllowedOrientationsChanged()
{
    return GetBridgeEngine().HaveAllowedOrientationsChanged();
}

void BridgeClearOrientationRequest()
{
    GetBridgeEngine().ClearOrientationRequest();
}

float BridgeFixedDPIScale(double screenNativeScale)
{
    BridgeEngine& engine = GetBridgeEngine();
    const BridgePlayerSettings& settings = engine.GetPlayerSettings();
    if (settings.resolutionScalingMode != 1 || settings.targetPixelDensity < 1)
        return -1.0f;
    const float screenDpi = engine.GetScreenDpi();
    const float targetDpi = static_cast<float>(settings.targetPixelDensity) * engine.GetQualityDpiFactor();
    // The negated test also catches a NaN density. A screen no denser than the target is left
    // alone, so this scaling only ever reduces the resolution.
    if (!(screenDpi > targetDpi))
        return -1.0f;
    // A target of 200 with a quality factor of 1 on a 400 dpi screen gives 0.5; at a native scale
    // of 2 the result is 1.
    const float ratio = targetDpi / screenDpi;
    return static_cast<float>(static_cast<double>(ratio) * screenNativeScale);
}

// The engine is asked once. The returned pointer stays valid afterwards because the static string
// is not changed again.
const char* BridgeLaunchStoryboardName()
{
    static bool read = false;
    static std::string name;
    // Tells a missing name, answered with null, from an empty one.
    static bool present = false;
    if (!read)
    {
        read = true;
        if (const char* value = GetBridgeEngine().LaunchStoryboardName())
        {
            name = value;
            present = true;
        }
    }
    return present ? name.c_str() : nullptr;
}

bool BridgeIsMainDisplay(int displayIndex)
{
    return displayIndex == 0;
}

int BridgeBackgroundBehaviour()
{
    return GetBridgeEngine().GetPlayerSettings().iosAppInBackgroundBehavior;
}

BridgeSurfaceSettings BridgeGetSurfaceSettings()
{
    BridgeEngine& engine = GetBridgeEngine();
    const BridgePlayerSettings& player = engine.GetPlayerSettings();
    BridgeSurfaceSettings settings;
    settings.metalFramebufferOnly = player.metalFramebufferOnly;
    settings.disableDepthAndStencilBuffers = player.disableDepthAndStencilBuffers;
    settings.framebufferDepthMemorylessMode = player.framebufferDepthMemorylessMode;
    settings.qualityAntiAliasing = engine.GetQualityAntiAliasing();
    return settings;
}

bool BridgeUseOSAutorotation()
{
    return GetBridgeEngine().GetPlayerSettings().useOSAutorotation;
}

int BridgeAccelerometerFrequency()
{
    return GetBridgeEngine().GetPlayerSettings().accelerometerFrequency;
}

int BridgeDeferredSystemGestureEdges()
{
    BridgeEngine& engine = GetBridgeEngine();
    // A value set by script wins even when it is 0; the player setting counts only while scripts
    // have set none.
    return engine.GetScriptDeferredSystemGestureEdges().value_or(engine.GetPlayerSettings().deferSystemGesturesMode);
}

bool BridgeHideHomeIndicator()
{
    BridgeEngine& engine = GetBridgeEngine();
    // A script's false likewise overrides a true player setting.
    return engine.GetScriptHideHomeIndicator().value_or(engine.GetPlayerSettings().hideHomeButton);
}

int BridgeTargetFrameRate()
{
    const int rate = GetBridgeEngine().GetTargetFrameRate();
    // Zero and negative rates mean no usable target, and the shell gets 30.
    return rate > 0 ? rate : 30;
}

void BridgeSetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    BridgeEngine& engine = GetBridgeEngine();
    // Holds the real device for the whole hand-over when a worker thread owns it.
    struct OwnershipScope
    {
        BridgeEngine& engine;
        bool taken;
        ~OwnershipScope()
        {
            // Runs when the function returns, after the last device call, and gives back only
            // ownership that was taken here.
            if (taken)
                engine.HandBackDeviceOwnership();
        }
    } ownership{engine, engine.HasGfxDevice() && !engine.OwnsRealDevice()};
    // Has to precede the device calls below, which would otherwise run while the worker thread
    // still owns the real device.
    if (ownership.taken)
        engine.TakeDeviceOwnership();

    const bool metal = engine.IsMetalDevice();
    if (metal)
        engine.AdoptBackBufferSurfaces(color, depth);
    else
        engine.SetGLESBackBufferFramebuffer(color, depth);
    // The width sits in the low 16 bits and the height in the high 16: 0x04380780 unpacks to 1920
    // by 1080.
    const uint32_t packed = engine.GetSurfacePackedSize(color);
    engine.SetScreenSize(static_cast<int>(packed & 0xFFFFu), static_cast<int>(packed >> 16));
    engine.SetRenderTargets(color, depth, 0, -1);
    if (metal)
        engine.MetalSetBackBuffer();
}

void BridgeRegisterSystemFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    GetBridgeEngine().RegisterSystemFramebuffer(color, depth, framebuffer);
}

bool BridgeGLESHasExtension(const char* name)
{
    return GetBridgeEngine().GLESHasExtension(name);
}

void BridgeFinishGraphicsCommands()
{
    GetBridgeEngine().DrainGpuWork();
}

void BridgeBindGLFramebuffer(int target, uint32_t framebuffer)
{
    GetBridgeEngine().BindGLFramebuffer(target, framebuffer);
}

void BridgeSetCurrentGLContext(void* context)
{
    GetBridgeEngine().SetCurrentGLContext(context);
}

void BridgeForgetGLTexture(uint32_t texture)
{
    GetBridgeEngine().ForgetGLTexture(texture);
}
