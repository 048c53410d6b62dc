#include "Player/PlayerAnalyticsFacts.h"

#include "Classes/DeviceServices.h"
#include "Host/UIKit/Application.h"
#include "Platform/iOS/ApplicationInfo.h"
#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/SystemInformation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxSizingRules.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Memory/PhysicalMemory.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/XRDevice.h"
#include "Runtime/PlayerLoop/PlatformQueries.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"

namespace
{
core::string Text(const std::string& text)
{
    return core::string(text.c_str(), text.size());
}

bool FormatUsable(int32_t format, int32_t usage)
{
    return IsGraphicsFormatUsageSupported(GetGraphicsCaps(), static_cast<GraphicsFormat>(format), static_cast<FormatUsage>(usage));
}
}

void ReadPlayerAnalyticsDeviceFacts(OrvanEngine::Analytics::AnalyticsDeviceFacts& facts)
{
    if (host::uikit::Application* application = host::uikit::Application::Shared())
    {
        const host::uikit::Device& device = application->CurrentDevice();
        facts.systemName = Text(device.SystemName());
        facts.systemVersion = Text(device.SystemVersion());
        facts.modelName = Text(device.Facts().model);
        facts.deviceName = Text(device.Name());
        facts.processorCount = static_cast<uint32_t>(device.Facts().EffectiveProcessorCount());
    }
    const std::string processor = ProcessorType();
    facts.processor = processor == "UNKNOWN" ? core::string() : Text(processor);
    facts.memoryMB = static_cast<uint32_t>(GetPhysicalMemoryMB());
    // The host stands in for an unmodified device.
    facts.modifiedDevice = false;
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    facts.gyroscope = hooks.gyroAvailable != nullptr && hooks.gyroAvailable();
    facts.multipleTouch = hooks.multipleTouchEnabled != nullptr && hooks.multipleTouchEnabled();
    facts.arModuleLoaded = IsARSupported();
    facts.bundleIdentifier = BundleIdentifier();
    facts.bundleVersion = BundleVersion();
    facts.installMode = InstallMode();
    facts.languageCode = SystemLanguageToCode(GetSystemLanguage());
    if (const ScreenManager* screen = GetScreenManagerPointer())
    {
        facts.screenWidth = static_cast<uint32_t>(screen->GetWidth());
        facts.screenHeight = static_cast<uint32_t>(screen->GetHeight());
        facts.dpi = static_cast<uint32_t>(screen->GetDPI());
        facts.hasScreen = true;
        facts.fullscreenMode = screen->GetFullscreenMode();
        facts.refreshRate = screen->GetCurrentResolution().refreshRate;
        facts.screenOrientation = screen->GetScreenOrientation();
    }

    const GraphicsCaps& caps = GetGraphicsCaps();
    facts.hasGraphicsDevice = IsGfxDeviceCreated();
    if (facts.hasGraphicsDevice)
        facts.rendererType = static_cast<uint32_t>(GetGfxDeviceInstance().GetRenderer());
    facts.threadingMode = static_cast<int32_t>(GetGfxThreadingMode());
    facts.videoMemoryMB = caps.videoMemoryMB;
    facts.rendererId = static_cast<int32_t>(caps.deviceId);
    facts.vendorId = static_cast<int32_t>(caps.vendorId);
    facts.rendererText = caps.deviceName;
    facts.vendorText = caps.deviceVendor;
    facts.versionText = caps.fullVersionString;
    facts.driverText = caps.driverString;
    facts.shaderRequirements = caps.shaderCaps;
    facts.shaderLevel = static_cast<uint32_t>(ShaderLevelForRequirements(caps.shaderCaps));
    facts.maxTextureSize = caps.maxTextureSize;
    facts.copyTextureSupport = static_cast<uint32_t>(caps.copyTextureSupport);
    facts.maxCubeMapSize = caps.maxCubemapSize;
    facts.maxRenderTargets = caps.renderTargetCount;
    facts.renderPathSupported = caps.supportsDeferred;
    facts.shadowsSupported = DeviceSupportsShadows();
    facts.linearRendering = caps.supportsLinearRendering;
    facts.wideColorOutput = caps.hasWideColorOutput;
    facts.renderToCubemap = caps.hasRenderToCubemap;
    facts.npotSupport = caps.npotSupport;
    facts.textures3D = caps.has3DTextures;
    facts.nativeShadowMap = caps.hasNativeShadowMap;
    facts.nativeDepthTexture = caps.hasNativeDepthTexture;
    facts.separateTargetBlend = caps.hasSeparateTargetBlend;
    facts.multisample = caps.hasMultisample;
    facts.instancing = caps.hasInstancing;
    facts.anisotropicFiltering = caps.hasAnisotropicFiltering;
    facts.sparseTextures = caps.hasSparseTextures;
    facts.indexBuffer32 = caps.has32BitIndexBuffer;
    facts.randomWriteTargets = caps.maxRandomWriteTargets;
    facts.dynamicResolution = caps.hasDynamicResolution;
    facts.alwaysUseDeviceClear = caps.alwaysUseDeviceClear;
    facts.shadowCompare = caps.hasShadowCompare;
    facts.formatUsable = &FormatUsable;

    if (const IXRDevice* xr = GetXRDevice())
        xr->GetDeviceInfo(facts.xr);
}
