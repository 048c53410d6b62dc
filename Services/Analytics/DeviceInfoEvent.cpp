/*
 * Gathers device, build and XR facts into analytics events and writes them as JSON fields.
 * FillIdentity sets the identifying fields and hashes them, while FillDetails copies the remaining
 * facts and packs many capabilities into bit words through the helper functions.
 * DeviceInfoEvent::WriteFields then emits either the full description or, once MakeAdsDeviceInfo
 * has stored a non-empty ads id, a short form with just the ads fields after the base ones.
 * XRDeviceInfoEvent takes its data in the constructor and leaves out values that equal their "not
 * known" marker.
 */
#include "Services/Analytics/DeviceInfoEvent.h"

#include <cstdio>
#include <string_view>

#include <xxhash.h>

namespace OrvanEngine::Analytics
{
namespace
{
constexpr uint32_t kDeviceInfoFlags = 2;
constexpr uint32_t kDeviceHashSeed = 0x8F37154B;

// index must lie in 0 to 31. The unsigned 1u keeps the shift into bit 31 well defined, which
// DeviceFlagBits relies on.
uint32_t Bit(int index, bool set)
{
    return set ? (1u << index) : 0u;
}

// The node is turned into an array before its elements are written; the elements carry an empty
// name.
void WriteStringList(JsonWriteTransfer& writer, const dynamic_array<core::string>& list, const char* key)
{
    writer.WriteField(key, 0, [&](JsonValue& node) {
        node.SetArray();
        for (const core::string& text : list)
            JsonWriteStringField(writer, &text, "", 0);
    });
}

void WriteBool(JsonWriteTransfer& writer, bool value, const char* key)
{
    // JsonWriteBoolField reads through a pointer to a byte, so the bool is first turned into a
    // local 0 or 1.
    const uint8_t byte = value ? 1 : 0;
    JsonWriteBoolField(writer, &byte, key, 0);
}

core::string Format(const char* format, uint32_t first, uint32_t second)
{
    // Sized for the "%u x %u" use below: two ten-digit numbers, the separator and the terminator
    // take 24 characters.
    char text[32];
    std::snprintf(text, sizeof(text), format, first, second);
    return core::string(text);
}
}

DeviceInfoEvent::DeviceInfoEvent() : BaseAnalyticsEvent("deviceInfo", kDeviceInfoFlags)
{
}

// Modes count from 1, so mode 1 reads index 0 and gives "store". Anything outside 1 to 5,
// including 0, gives an empty text. The result points at static text and must not be freed.
const char* InstallModeText(int32_t mode)
{
    static const char* const kTexts[] = {"store", "dev_release", "adhoc", "enterprise", "editor"};
    return mode >= 1 && mode <= 5 ? kTexts[mode - 1] : "";
}

// Cuts the first occurrence of the driver text out of the version, together with the one character
// before it. For version "3.0 D7 x" and driver "D7" the match is at 4, so "3.0" and " x" are kept
// and joined to "3.0 x".
core::string VersionWithoutDriver(const core::string& version, const core::string& driver)
{
    const std::string_view text(version.c_str(), version.size());
    const size_t at = driver.empty() ? std::string_view::npos : text.find(std::string_view(driver.c_str(), driver.size()));
    // Below 2 there would be nothing left in front once the preceding character is dropped, and at
    // 0 the "at - 1" would wrap. The version is then returned unchanged, as it is when the driver
    // is empty or not found.
    if (at == std::string_view::npos || at < 2)
        return version;
    core::string result(text.substr(0, at - 1).data(), at - 1);
    const size_t rest = at + driver.size();
    result.append(text.data() + rest, text.size() - rest);
    return result;
}

// Bits 1, 2 and 7 are constant and bit 3 stays clear. An iPhone model with gyroscope and multiple
// touch but without platformCapability gives 1 + 2 + 4 + 16 + 32 + 128 = 183.
uint32_t DeviceSensorBits(const AnalyticsDeviceFacts& device)
{
    // substr clamps to the length of the text, so a short or empty model name simply does not
    // match.
    const bool iPhone = std::string_view(device.modelName.c_str(), device.modelName.size()).substr(0, 6) == "iPhone";
    return Bit(0, device.gyroscope) | Bit(1, true) | Bit(2, true) | Bit(4, device.multipleTouch) | Bit(5, iPhone) |
           Bit(6, device.platformCapability) | Bit(7, true);
}

// Bits 6, 11, 30 and 31 are constant, so the smallest result is 0xC0000840. Bit positions are the
// meaning of the reported number; moving one changes what a reader of the event sees.
uint32_t DeviceFlagBits(const AnalyticsDeviceFacts& device, const AnalyticsBuildFacts& build)
{
    return Bit(1, build.hasBuildSettings) | Bit(6, true) | Bit(11, true) | Bit(24, device.linearRendering) |
           Bit(25, device.wideColorOutput) | Bit(30, true) | Bit(31, true);
}

// Each table entry pairs a result bit with the format number to ask about. Bits 0 and 4 are
// constant, which is why the table passes over 4. If 52 is the only usable format, bit 7 joins
// them and the result is 1 + 16 + 128 = 145.
uint32_t SampledFormatBits(const AnalyticsDeviceFacts& device)
{
    static const std::pair<int, int32_t> kFormats[] = {{1, 101}, {2, 113}, {3, 118}, {5, 124}, {6, 136}, {7, 52}, {8, 48}, {9, 49}};
    uint32_t bits = Bit(0, true) | Bit(4, true);
    // Without a formatUsable callback the table adds nothing, leaving the constant 17.
    for (const auto& [bit, format] : kFormats)
        bits |= Bit(bit, device.formatUsable != nullptr && device.formatUsable(format, kFormatUsageSample));
    return bits;
}

// Works like SampledFormatBits but asks about render usage and has its own bit order: format 48 is
// bit 3 here and bit 8 there, so the two tables cannot be shared. Bit 8 comes from
// renderToCubemap; with that set and no callback the result is 1 + 256 = 257.
uint32_t RenderTargetFormatBits(const AnalyticsDeviceFacts& device)
{
    static const std::pair<int, int32_t> kFormats[] = {{1, 144}, {2, 145}, {3, 48}, {4, 52}, {5, 75}, {6, 49}, {7, 46}};
    uint32_t bits = Bit(0, true) | Bit(8, device.renderToCubemap);
    for (const auto& [bit, format] : kFormats)
        bits |= Bit(bit, device.formatUsable != nullptr && device.formatUsable(format, kFormatUsageRender));
    return bits;
}

// Bits 0, 11 and 14 are constant. Bit 21 is inverted: it is set when alwaysUseDeviceClear is
// false. Bit 22 needs the device's shadow comparison, shadow support and shadows in the build all
// together.
uint32_t GraphicsFlagBits(const AnalyticsDeviceFacts& device, const AnalyticsBuildFacts& build)
{
    const uint32_t requirements = device.shaderRequirements;
    // Isolates one requirement bit as 0 or 1 so that it can be shifted to its new place: 14 goes
    // to 2, 11 to 3, 10 to 16 and 13 to 17. Requirements of 0x2400, bits 10 and 13, thus
    // contribute 0x30000.
    auto copied = [requirements](int from) { return (requirements >> from) & 1u; };
    return Bit(0, true) | Bit(1, device.npotSupport == 2) | (copied(14) << 2) | (copied(11) << 3) | Bit(4, device.textures3D) |
           Bit(5, device.nativeShadowMap) | Bit(6, device.nativeDepthTexture) | Bit(7, device.separateTargetBlend) |
           Bit(8, device.multisample) | Bit(9, device.instancing) | Bit(10, device.anisotropicFiltering) | Bit(11, true) |
           Bit(12, device.sparseTextures) | Bit(13, device.indexBuffer32) | Bit(14, true) | Bit(15, device.threadingMode == 2) |
           (copied(10) << 16) | (copied(13) << 17) | Bit(18, device.randomWriteTargets > 0) | Bit(19, device.renderPathSupported) |
           Bit(20, device.dynamicResolution) | Bit(21, !device.alwaysUseDeviceClear) |
           Bit(22, device.shadowCompare && build.hasShadows && device.shadowsSupported);
}

// Hashes the joined texts of seven identity fields. The order of the parts, the "1"/"0" form of
// the flags and the seed all shape the value, so changing any of them gives the same device a
// different hash. Fields filled by FillDetails have no influence.
uint32_t DeviceInfoHash(const DeviceInfoEvent& event)
{
    core::string text(event.osVersion);
    text.append(event.appVersion);
    text.append(event.engineVersion);
    text.append(event.rootedJailbroken ? "1" : "0");
    text.append(event.debugBuild ? "1" : "0");
    text.append(event.vrDeviceName);
    text.append(event.vrDeviceModel);
    return XXH32(text.c_str(), text.size(), kDeviceHashSeed);
}

void DeviceInfoEvent::FillIdentity(const AnalyticsDeviceFacts& device, const AnalyticsBuildFacts& build,
                                   const core::string& applicationVersion, const core::string& engineVersionText)
{
    osVersion = device.systemName;
    osVersion.append(" ");
    osVersion.append(device.systemVersion);
    appVersion = applicationVersion;
    engineVersion = engineVersionText;
    rootedJailbroken = device.modifiedDevice;
    debugBuild = build.debugBuild;
    vrDeviceName = device.xr.name;
    vrDeviceModel = device.xr.model;
    arPluginLoaded = device.arModuleLoaded;
    // Has to come last, because DeviceInfoHash reads the fields assigned above. Changing one of
    // those fields later leaves the stored hash out of step.
    deviceInfoHash = DeviceInfoHash(*this);
}

// Does not touch the hash or the fields it is built from, so it is independent of FillIdentity.
void DeviceInfoEvent::FillDetails(const AnalyticsDeviceFacts& device, const AnalyticsBuildFacts& build)
{
    vrDevices = build.enabledVRDevices;
    buildTags = build.buildTags;
    model = device.modelName;
    deviceName = device.deviceName;
    cpu = device.processor.empty() ? core::string("UNKNOWN") : device.processor;
    cpuCount = device.processorCount;
    cpuFreq = 0;
    ram = device.memoryMB;
    vram = static_cast<uint32_t>(device.videoMemoryMB);
    // Width comes first, for example "1170 x 2532"; the same text also serves as the application
    // resolution.
    screen = Format("%u x %u", device.screenWidth, device.screenHeight);
    appResolution = screen;
    dpi = device.dpi;
    lang = device.languageCode;
    sensors = DeviceSensorBits(device);
    deviceFlags = DeviceFlagBits(device, build);
    appName = device.bundleIdentifier;
    appInstallMode = InstallModeText(device.installMode);
    // Only mode 1, the one InstallModeText calls "store", names a store. The other modes leave the
    // text empty, and WriteFields still writes it.
    appInstallStore = device.installMode == 1 ? core::string("Apple Store") : core::string();
    appBuildVersion = build.hasBuildSettings ? build.version : core::string();
    gfxDeviceId = device.rendererId;
    gfxDeviceVendorId = device.vendorId;
    gfxName = device.rendererText;
    gfxVendor = device.vendorText;
    // The driver text is reported in its own field, so it is cut out of the version here.
    gfxVersion = VersionWithoutDriver(device.versionText, device.driverText);
    gfxDriver = device.driverText;
    gfxShader = device.shaderLevel;
    // Without a graphics device the renderer type is not used and 0 is reported.
    gfxApi = device.hasGraphicsDevice ? device.rendererType : 0;
    gfxTex = SampledFormatBits(device);
    gfxRt = RenderTargetFormatBits(device);
    gfxFlags = GraphicsFlagBits(device, build);
    maxTextureSize = device.maxTextureSize;
    copyTextureSupport = device.copyTextureSupport;
    maxCubemapSize = device.maxCubeMapSize;
    renderTargetCount = device.maxRenderTargets;
}

XRDeviceInfoEvent::XRDeviceInfoEvent(const XRDeviceInfo& xr) : BaseAnalyticsEvent("xrDeviceInfo", kDeviceInfoFlags), info(xr)
{
}

namespace
{
// An empty key is used when the point is an element of an array, as in WriteGeometryIfAny.
void WritePoint(JsonWriteTransfer& writer, const Vector3f& point, const char* key)
{
    writer.WriteField(key, 0, [&](JsonValue&) {
        JsonWriteFloatField(writer, &point.x, "x", 0);
        JsonWriteFloatField(writer, &point.y, "y", 0);
        JsonWriteFloatField(writer, &point.z, "z", 0);
    });
}

void WriteDimensionIfKnown(JsonWriteTransfer& writer, const Vector3f& dimension, const char* key)
{
    // One component that differs from the marker is enough to write the whole dimension. The
    // comparison is exact, so the marker has to be stored unaltered.
    if (dimension.x != kXRNoValueVector.x || dimension.y != kXRNoValueVector.y || dimension.z != kXRNoValueVector.z)
        WritePoint(writer, dimension, key);
}

void WriteGeometryIfAny(JsonWriteTransfer& writer, const dynamic_array<Vector3f>& points, const char* key)
{
    if (points.empty())
        return;
    writer.WriteField(key, 0, [&](JsonValue& node) {
        node.SetArray();
        for (const Vector3f& point : points)
            WritePoint(writer, point, "");
    });
}

// The caller decides what counts as known, because the marker differs by field: 0 for most of
// them, a negative number for the aspect ratio.
void WriteFloatIf(JsonWriteTransfer& writer, bool known, const float& value, const char* key)
{
    if (known)
        JsonWriteFloatField(writer, &value, key, 0);
}

// Here -1 marks an unknown value, so a mode of 0 is written.
void WriteInt32IfKnown(JsonWriteTransfer& writer, const int32_t& value, const char* key)
{
    if (value != -1)
        JsonWriteInt32Field(writer, &value, key, 0);
}
}

// A reader must take an absent field as "not known", not as zero. An aspect ratio of exactly 0 is
// still written, while a refresh rate, render scale, field of view or eye distance of 0 is left
// out.
void XRDeviceInfoEvent::WriteFields(JsonWriteTransfer& writer)
{
    BaseAnalyticsEvent::WriteFields(writer);
    if (!info.name.empty())
        JsonWriteStringField(writer, &info.name, "xr_device_name", 0);
    if (!info.model.empty())
        JsonWriteStringField(writer, &info.model, "xr_device_model", 0);
    WriteFloatIf(writer, info.refreshRate != 0, info.refreshRate, "vr_refresh_rate");
    WriteDimensionIfKnown(writer, info.playAreaDimension, "vr_play_area_dimension");
    WriteDimensionIfKnown(writer, info.trackedAreaDimension, "vr_tracked_area_dimension");
    WriteGeometryIfAny(writer, info.playAreaGeometry, "vr_play_area_geometry");
    WriteGeometryIfAny(writer, info.trackedAreaGeometry, "vr_tracked_area_geometry");
    WriteFloatIf(writer, info.renderScale != 0, info.renderScale, "vr_render_scale");
    WriteFloatIf(writer, info.aspectRatio >= 0, info.aspectRatio, "vr_aspectratio");
    WriteFloatIf(writer, info.fieldOfView != 0, info.fieldOfView, "vr_field_of_view");
    WriteFloatIf(writer, info.userIpd != 0, info.userIpd, "vr_user_device_ipd");
    WriteInt32IfKnown(writer, info.mirrorMode, "vr_device_mirror_mode");
    WriteInt32IfKnown(writer, info.stereoRenderingMode, "stereo_rendering_mode");
}

// A non-empty adsId switches DeviceInfoEvent::WriteFields to its short form, so device details
// filled into the same event are not written. With an empty id the event keeps its full form and
// trackingEnabled does not appear.
void MakeAdsDeviceInfo(DeviceInfoEvent& event, const core::string& adsId, bool trackingEnabled)
{
    event.adsId = adsId;
    event.adsTracking = trackingEnabled;
}

void DeviceInfoEvent::WriteFields(JsonWriteTransfer& writer)
{
    BaseAnalyticsEvent::WriteFields(writer);
    if (!adsId.empty())
    {
        JsonWriteStringField(writer, &adsId, "adsid", 0);
        WriteBool(writer, adsTracking, "ads_tracking");
        // Returning here keeps the device description out of an event that carries the ads id.
        return;
    }
    JsonWriteStringField(writer, &osVersion, "os_ver", 0);
    JsonWriteStringField(writer, &appVersion, "app_ver", 0);
    WriteBool(writer, rootedJailbroken, "rooted_jailbroken");
    WriteBool(writer, debugBuild, "debug_build");
    // From here on, empty names and lists, false plugin and scaling flags and a zero ui scale are
    // left out. The other fields are written even when empty or zero, as cpu_freq is after
    // FillDetails.
    if (!vrDeviceName.empty())
        JsonWriteStringField(writer, &vrDeviceName, "vr_device_name", 0);
    if (!vrDeviceModel.empty())
        JsonWriteStringField(writer, &vrDeviceModel, "vr_device_model", 0);
    if (!vrDevices.empty())
        WriteStringList(writer, vrDevices, "vr_devices");
    if (!buildTags.empty())
        WriteStringList(writer, buildTags, "build_tags");
    if (arPluginLoaded)
        WriteBool(writer, true, "ar_plugin_loaded");
    JsonWriteUInt32Field(writer, &deviceInfoHash, "device_info_hash", 0);
    JsonWriteStringField(writer, &model, "model", 0);
    JsonWriteStringField(writer, &deviceName, "device_name", 0);
    JsonWriteStringField(writer, &cpu, "cpu", 0);
    JsonWriteUInt32Field(writer, &cpuCount, "cpu_count", 0);
    JsonWriteUInt32Field(writer, &cpuFreq, "cpu_freq", 0);
    JsonWriteUInt32Field(writer, &ram, "ram", 0);
    JsonWriteUInt32Field(writer, &vram, "vram", 0);
    JsonWriteStringField(writer, &screen, "screen", 0);
    JsonWriteStringField(writer, &appResolution, "app_resolution", 0);
    JsonWriteUInt32Field(writer, &dpi, "dpi", 0);
    JsonWriteStringField(writer, &lang, "lang", 0);
    JsonWriteUInt32Field(writer, &sensors, "sensors", 0);
    JsonWriteUInt32Field(writer, &deviceFlags, "flags", 0);
    JsonWriteStringField(writer, &appName, "app_name", 0);
    JsonWriteStringField(writer, &appInstallMode, "app_install_mode", 0);
    JsonWriteStringField(writer, &appInstallStore, "app_install_store", 0);
    JsonWriteStringField(writer, &appBuildVersion, "app_build_ver", 0);
    if (uiScale != 0)
        JsonWriteFloatField(writer, &uiScale, "ui_scale", 0);
    if (win8UiScaling)
        WriteBool(writer, true, "win8_ui_scaling");
    JsonWriteInt32Field(writer, &gfxDeviceId, "gfx_device_id", 0);
    JsonWriteInt32Field(writer, &gfxDeviceVendorId, "gfx_device_vendor_id", 0);
    JsonWriteStringField(writer, &gfxName, "gfx_name", 0);
    JsonWriteStringField(writer, &gfxVendor, "gfx_vendor", 0);
    JsonWriteStringField(writer, &gfxVersion, "gfx_ver", 0);
    JsonWriteStringField(writer, &gfxDriver, "gfx_driver", 0);
    JsonWriteUInt32Field(writer, &gfxShader, "gfx_shader", 0);
    JsonWriteUInt32Field(writer, &gfxApi, "gfx_api", 0);
    JsonWriteUInt32Field(writer, &gfxTex, "gfx_tex", 0);
    JsonWriteUInt32Field(writer, &gfxRt, "gfx_rt", 0);
    JsonWriteUInt32Field(writer, &gfxFlags, "gfx_flags", 0);
    JsonWriteInt32Field(writer, &maxTextureSize, "max_texture_size", 0);
    JsonWriteUInt32Field(writer, &copyTextureSupport, "copy_texture_support", 0);
    JsonWriteInt32Field(writer, &maxCubemapSize, "max_cubemap_size", 0);
    JsonWriteInt32Field(writer, &renderTargetCount, "render_target_count", 0);
}
}
