#pragma once
// The device-information event: the device, the system and the build, sent once per change of a
// hash over the facts that identify them. Its advertising form carries only the advertising
// identifier and whether tracking is allowed.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/XRDevice.h"
#include "Services/Analytics/AnalyticsEvents.h"

namespace OrvanEngine::Analytics
{
// Graphics-format usages asked of the capability test.
enum DeviceFormatUsage : int32_t { kFormatUsageSample = 0, kFormatUsageRender = 3 };

// What the platform and the graphics device tell about the machine. Defaults are what a machine
// without the platform layer or a graphics device reports.
struct AnalyticsDeviceFacts
{
    core::string systemName;
    core::string systemVersion;
    core::string modelName;       // the hardware machine name
    core::string deviceName;
    core::string processor;       // empty when unknown
    uint32_t processorCount = 0;
    uint32_t memoryMB = 0;
    bool modifiedDevice = false;
    bool gyroscope = false;
    bool multipleTouch = false;
    bool platformCapability = false;
    bool arModuleLoaded = false;
    core::string bundleIdentifier;
    int32_t installMode = 0;
    core::string languageCode;
    uint32_t screenWidth = 0;
    uint32_t screenHeight = 0;
    uint32_t dpi = 0;
    // The screen manager's mode, refresh rate and orientation (crash reports carry them).
    bool hasScreen = false;
    int32_t fullscreenMode = 0;
    int32_t refreshRate = 0;
    int32_t screenOrientation = 0;
    core::string bundleVersion;   // the bundle's build number

    bool hasGraphicsDevice = false;
    uint32_t rendererType = 0;
    int32_t threadingMode = 0;
    float videoMemoryMB = 0;
    int32_t rendererId = 0;
    int32_t vendorId = 0;
    core::string rendererText;
    core::string vendorText;
    core::string versionText;
    core::string driverText;
    uint32_t shaderLevel = 0;
    uint32_t shaderRequirements = 0;
    int32_t maxTextureSize = 0;
    uint32_t copyTextureSupport = 0;
    int32_t maxCubeMapSize = 0;
    int32_t maxRenderTargets = 0;
    bool renderPathSupported = false;
    bool shadowsSupported = false;
    // Capability flags and counts behind the unnamed bits of "flags", "gfx_rt" and "gfx_flags".
    bool linearRendering = false;
    bool wideColorOutput = false;
    bool renderToCubemap = false;
    int32_t npotSupport = 0;      // 2: full
    bool textures3D = false;
    bool nativeShadowMap = false;
    bool nativeDepthTexture = false;
    bool separateTargetBlend = false;
    bool multisample = false;
    bool instancing = false;
    bool anisotropicFiltering = false;
    bool sparseTextures = false;
    bool indexBuffer32 = false;
    int32_t randomWriteTargets = 0;
    bool dynamicResolution = false;
    bool alwaysUseDeviceClear = true;   // the capability record's own default
    bool shadowCompare = false;
    // Whether the device can use the graphics format for the usage; null: no format is usable.
    bool (*formatUsable)(int32_t format, int32_t usage) = nullptr;

    // The XR device's answers; the no-value defaults without one.
    XRDeviceInfo xr;
};

// What the build says of itself.
struct AnalyticsBuildFacts
{
    bool hasBuildSettings = false;
    bool debugBuild = false;
    bool hasShadows = false;
    core::string version;    // the build's version text
    dynamic_array<core::string> enabledVRDevices{kMemDynamicArray};
    dynamic_array<core::string> buildTags{kMemDynamicArray};
};

class DeviceInfoEvent : public BaseAnalyticsEvent
{
public:
    DeviceInfoEvent();

    void WriteFields(JsonWriteTransfer& writer) override;

    // The identifying facts and their hash: systems, versions, flags, the XR device's name and model.
    void FillIdentity(const AnalyticsDeviceFacts& device, const AnalyticsBuildFacts& build,
                      const core::string& applicationVersion, const core::string& engineVersionText);
    // Every other field.
    void FillDetails(const AnalyticsDeviceFacts& device, const AnalyticsBuildFacts& build);

    core::string osVersion;
    core::string appVersion;
    core::string engineVersion;    // part of the hash only
    bool rootedJailbroken = false;
    bool debugBuild = false;
    core::string vrDeviceName;
    core::string vrDeviceModel;
    dynamic_array<core::string> vrDevices{kMemDynamicArray};
    dynamic_array<core::string> buildTags{kMemDynamicArray};
    bool arPluginLoaded = false;
    uint32_t deviceInfoHash = 0;
    core::string model;
    core::string deviceName;
    core::string cpu;
    uint32_t cpuCount = 0;
    uint32_t cpuFreq = 0;
    uint32_t ram = 0;
    uint32_t vram = 0;
    core::string screen;
    core::string appResolution;
    uint32_t dpi = 0;
    core::string lang;
    uint32_t sensors = 0;
    uint32_t deviceFlags = 0;
    core::string appName;
    core::string appInstallMode;
    core::string appInstallStore;
    core::string appBuildVersion;
    float uiScale = 0;
    bool win8UiScaling = false;
    int32_t gfxDeviceId = 0;
    int32_t gfxDeviceVendorId = 0;
    core::string gfxName;
    core::string gfxVendor;
    core::string gfxVersion;
    core::string gfxDriver;
    uint32_t gfxShader = 0;
    uint32_t gfxApi = 0;
    uint32_t gfxTex = 0;
    uint32_t gfxRt = 0;
    uint32_t gfxFlags = 0;
    int32_t maxTextureSize = 0;
    uint32_t copyTextureSupport = 0;
    int32_t maxCubemapSize = 0;
    int32_t renderTargetCount = 0;

    core::string adsId;
    bool adsTracking = false;
};

// What the XR device tells about itself, each field only when it holds a value.
class XRDeviceInfoEvent : public BaseAnalyticsEvent
{
public:
    explicit XRDeviceInfoEvent(const XRDeviceInfo& info);

    void WriteFields(JsonWriteTransfer& writer) override;

    XRDeviceInfo info;
};

// The advertising form.
void MakeAdsDeviceInfo(DeviceInfoEvent& event, const core::string& adsId, bool trackingEnabled);

// XXH32 of "%s%s%s%d%d%s%s" over the identifying facts.
uint32_t DeviceInfoHash(const DeviceInfoEvent& event);
// The version text without the driver text and the character before it, when the driver text
// starts at the third character or later.
core::string VersionWithoutDriver(const core::string& version, const core::string& driver);
uint32_t DeviceSensorBits(const AnalyticsDeviceFacts& device);
uint32_t DeviceFlagBits(const AnalyticsDeviceFacts& device, const AnalyticsBuildFacts& build);
uint32_t SampledFormatBits(const AnalyticsDeviceFacts& device);
uint32_t RenderTargetFormatBits(const AnalyticsDeviceFacts& device);
uint32_t GraphicsFlagBits(const AnalyticsDeviceFacts& device, const AnalyticsBuildFacts& build);
// "store", "dev_release", "adhoc", "enterprise", "editor" for modes 1 to 5, else "".
const char* InstallModeText(int32_t mode);
}
