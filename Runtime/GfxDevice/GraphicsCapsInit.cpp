// The steps that follow the back end's capability fill: the deferred-path flags and the check
// that the player can run on the device at all.
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Memory/PhysicalMemory.h"

namespace
{
// A single bit of the shaderCaps mask.
constexpr uint32_t kShaderCapsDeferred = 1u << 7;
// Megabytes, compared inclusively: 450 is enough, 449 is not.
constexpr int kMinimumDeferredMemoryMB = 450;
constexpr int kMinimumDeferredTargets = 4;

// Answers ApiKindNone while there is no device. GetGPUUnsupportedMessage then skips both its
// linear check and its version checks and returns an empty text.
GraphicsApiKind CurrentRenderer()
{
    return IsGfxDeviceCreated() ? GetGfxDeviceInstance().GetRenderer() : ApiKindNone;
}

// The text needs %s, %i and %i in that order, for the device name and the major and minor version;
// the arguments are matched by position.
core::string VersionRequired(const char* text, const GraphicsCaps& caps)
{
    return FormatString(text, caps.deviceName.c_str(), caps.gles.glMajorVersion, caps.gles.glMinorVersion);
}
}

void FinishGraphicsCapsInit(GraphicsCaps& caps)
{
    FinishGraphicsCapsInit(caps, CurrentRenderer(), GetPhysicalMemoryMB());
}

void FinishGraphicsCapsInit(GraphicsCaps& caps, GraphicsApiKind renderer, int physicalMemoryMB)
{
    const bool deferredShaders = (caps.shaderCaps & kShaderCapsDeferred) != 0;
    // Mode 0 asks for the placeholder's own usage bit; mode 1 would also accept a colour format on
    // its fallback chain.
    const bool depthTargets = IsGraphicsFormatUsageSupported(caps, kFormatDepthPlaceholder, kUsageRender);
    if (deferredShaders && depthTargets)
    {
        // An unreadable memory size (0) is taken as enough.
        caps.supportsLegacyDeferred = physicalMemoryMB == 0 || physicalMemoryMB >= kMinimumDeferredMemoryMB;
        // With 512 MB and 3 targets the legacy path is on and this one stays off.
        caps.supportsDeferred = caps.supportsLegacyDeferred && caps.renderTargetCount >= kMinimumDeferredTargets;
    }
    else
    {
        // Written out so that a second run doesn't keep an earlier result.
        caps.supportsLegacyDeferred = false;
        caps.supportsDeferred = false;
    }
    // Metal can withdraw this flag but not grant it; the legacy flag is left alone.
    if (renderer == ApiKindMetal)
        caps.supportsDeferred = caps.supportsDeferred && caps.metal.metalAllowsDeferred;
    // Last, so that callbacks reading the record find both flags settled.
    GetGlobalCallbacks().graphicsCapabilitiesUpdated.Invoke();
}

core::string GetGPUUnsupportedMessage(const GraphicsCaps& caps)
{
    return GetGPUUnsupportedMessage(caps, CurrentRenderer(), GetActiveColorSpace());
}

core::string GetGPUUnsupportedMessage(const GraphicsCaps& caps, GraphicsApiKind renderer, int activeColorSpace)
{
    if (!caps.supportsLinearRendering && renderer != ApiKindNone && activeColorSpace == kLinearColorSpace)
        return FormatString("Your GPU (%s) or driver doesn't support linear rendering", caps.deviceName.c_str());
    // 3.1 becomes 31, so one integer comparison covers both parts as long as the minor version has
    // one digit.
    const int version = caps.gles.glMajorVersion * 10 + caps.gles.glMinorVersion;
    if (renderer == ApiKindGLES2 || renderer == ApiKindGLES3)
    {
        switch (caps.gles.level)
        {
        case 1:
            if (version <= 19)
                return VersionRequired("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
            break;
        case 2:
            // Zero means that neither number was filled in, so the text leaves the version out.
            if (version == 0)
                return FormatString("Your GPU (%s) or driver doesn't support OpenGL ES 3", caps.deviceName.c_str());
            if (version <= 29)
                return VersionRequired("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
            break;
        case 3:
        case 4:
            // Levels 3 and 4 share this bound: 3.0 gives 30 and is refused, 3.1 gives 31 and
            // passes.
            if (version <= 30)
                return VersionRequired("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
            break;
        default:
            break;
        }
        return core::string();
    }
    if (renderer == ApiKindDesktopGL && version <= 31)
        return VersionRequired("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", caps);
    return core::string();
}
