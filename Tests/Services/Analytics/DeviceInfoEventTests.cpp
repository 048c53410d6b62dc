#include <gtest/gtest.h>

#include <string>

#include <xxhash.h>

#include "Services/Analytics/DeviceInfoEvent.h"

namespace
{
using namespace OrvanEngine::Analytics;

std::string MessageOf(BaseAnalyticsEvent& event)
{
    core::string json;
    SerializeEvent(event, json, 1, "");
    return json.c_str();
}

TEST(DeviceInfoEventTest, TheHashCoversTheIdentifyingFactsInOrder)
{
    AnalyticsDeviceFacts device;
    device.systemName = "iOS";
    device.systemVersion = "12.1";
    device.modifiedDevice = true;
    AnalyticsBuildFacts build;
    build.debugBuild = false;
    DeviceInfoEvent event;
    event.FillIdentity(device, build, core::string("1.0"), core::string("5.6.7f1"));
    const std::string text = "iOS 12.1" "1.0" "5.6.7f1" "1" "0";
    EXPECT_EQ(event.deviceInfoHash, XXH32(text.data(), text.size(), 0x8F37154B));
    event.FillIdentity(device, build, core::string("1.0"), core::string("5.6.8f1"));
    EXPECT_NE(event.deviceInfoHash, XXH32(text.data(), text.size(), 0x8F37154B));

    // The XR device's name and model close the hashed text and are written when it has them.
    device.xr.name = "Visor";
    device.xr.model = "V2";
    event.FillIdentity(device, build, core::string("1.0"), core::string("5.6.7f1"));
    const std::string withXR = text + "Visor" "V2";
    EXPECT_EQ(event.deviceInfoHash, XXH32(withXR.data(), withXR.size(), 0x8F37154B));
    EXPECT_NE(MessageOf(event).find("\"vr_device_name\":\"Visor\",\"vr_device_model\":\"V2\""), std::string::npos) << MessageOf(event);
}

TEST(DeviceInfoEventTest, FieldsAreWrittenInTheirOrderWithTheirConditions)
{
    AnalyticsDeviceFacts device;
    device.systemName = "iOS";
    device.systemVersion = "12.1";
    device.modelName = "iPhone10,1";
    device.deviceName = "Test phone";
    device.processorCount = 6;
    device.memoryMB = 2048;
    device.screenWidth = 750;
    device.screenHeight = 1334;
    device.dpi = 326;
    device.languageCode = "en";
    device.bundleIdentifier = "com.example.game";
    device.installMode = 1;
    device.hasGraphicsDevice = true;
    device.rendererType = 11;
    device.videoMemoryMB = 511.9f;
    device.versionText = "OpenGL ES 3.0 Mesa 22.3";
    device.driverText = "Mesa 22.3";
    device.formatUsable = [](int32_t format, int32_t usage) {
        return (usage == kFormatUsageSample && (format == 101 || format == 49)) || (usage == kFormatUsageRender && format == 144);
    };
    AnalyticsBuildFacts build;
    build.hasBuildSettings = true;
    build.version = "1.0.3";
    build.buildTags.push_back(core::string("beta"));
    DeviceInfoEvent event;
    event.FillIdentity(device, build, core::string("1.0"), core::string("5.6.7f1"));
    event.FillDetails(device, build);
    const std::string json = MessageOf(event);

    const char* const keys[] = {"\"os_ver\":\"iOS 12.1\"", "\"app_ver\"", "\"rooted_jailbroken\"", "\"debug_build\"",
                                "\"build_tags\":[\"beta\"]", "\"device_info_hash\"", "\"model\":\"iPhone10,1\"", "\"device_name\"",
                                "\"cpu\":\"UNKNOWN\"", "\"cpu_count\":6", "\"cpu_freq\":0", "\"ram\":2048", "\"vram\":511",
                                "\"screen\":\"750 x 1334\"", "\"app_resolution\":\"750 x 1334\"", "\"dpi\":326", "\"lang\":\"en\"",
                                "\"sensors\":166", "\"flags\":3221227586", "\"app_name\":\"com.example.game\"",
                                "\"app_install_mode\":\"store\"", "\"app_install_store\":\"Apple Store\"", "\"app_build_ver\":\"1.0.3\"",
                                "\"gfx_device_id\"", "\"gfx_device_vendor_id\"", "\"gfx_name\"", "\"gfx_vendor\"",
                                "\"gfx_ver\":\"OpenGL ES 3.0\"", "\"gfx_driver\":\"Mesa 22.3\"", "\"gfx_shader\"", "\"gfx_api\":11",
                                "\"gfx_tex\":531", "\"gfx_rt\":3", "\"gfx_flags\"", "\"max_texture_size\"", "\"copy_texture_support\"",
                                "\"max_cubemap_size\"", "\"render_target_count\""};
    size_t at = 0;
    for (const char* key : keys)
    {
        const size_t found = json.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " after " << at << " in " << json;
        at = found;
    }
    for (const char* absent : {"vr_device_name", "vr_devices", "ar_plugin_loaded", "ui_scale", "win8_ui_scaling", "adsid"})
        EXPECT_EQ(json.find(absent), std::string::npos) << absent;
}

TEST(DeviceInfoEventTest, BitMasksAndTexts)
{
    AnalyticsDeviceFacts device;
    AnalyticsBuildFacts build;
    // Sensors: 1, 2 and 7 always, 3 never; 5 for an iPhone.
    EXPECT_EQ(DeviceSensorBits(device), 0x86u);
    device.modelName = "iPhone10,1";
    device.gyroscope = true;
    device.multipleTouch = true;
    EXPECT_EQ(DeviceSensorBits(device), 0xB7u);
    device.modelName = "iPad7,1";
    EXPECT_EQ(DeviceSensorBits(device) & (1u << 5), 0u);
    // Flags: 6, 11, 30 and 31 always; 1 with build settings.
    EXPECT_EQ(DeviceFlagBits(device, build), 0xC0000840u);
    build.hasBuildSettings = true;
    EXPECT_EQ(DeviceFlagBits(device, build), 0xC0000842u);
    // Format lists: every listed format usable sets every bit.
    EXPECT_EQ(SampledFormatBits(device), 0x11u);
    EXPECT_EQ(RenderTargetFormatBits(device), 0x1u);
    device.formatUsable = [](int32_t, int32_t) { return true; };
    EXPECT_EQ(SampledFormatBits(device), 0x3FFu);
    EXPECT_EQ(RenderTargetFormatBits(device), 0xFFu);
    device.formatUsable = [](int32_t format, int32_t usage) { return usage == kFormatUsageRender && format == 46; };
    EXPECT_EQ(RenderTargetFormatBits(device), 0x81u);
    EXPECT_EQ(SampledFormatBits(device), 0x11u);
    // Graphics flags: 0, 11 and 14 always; requirement bits 14, 11, 10, 13 copied to 2, 3, 16, 17.
    EXPECT_EQ(GraphicsFlagBits(device, build), 0x4801u);
    device.shaderRequirements = (1u << 14) | (1u << 11) | (1u << 10) | (1u << 13);
    device.threadingMode = 2;
    device.renderPathSupported = true;
    EXPECT_EQ(GraphicsFlagBits(device, build), 0x4801u | 0x4u | 0x8u | 0x10000u | 0x20000u | 0x8000u | 0x80000u);

    struct VersionCase
    {
        const char* version;
        const char* driver;
        const char* expected;
    };
    const VersionCase versions[] = {
        {"OpenGL ES 3.0 Mesa 22.3", "Mesa 22.3", "OpenGL ES 3.0"},
        {"3.0 (Mesa) build", "(Mesa)", "3.0 build"},
        {"M OpenGL", "M", "M OpenGL"},      // at position 0: kept
        {"xM OpenGL", "M", "xM OpenGL"},    // at position 1: kept
        {"ab-M", "M", "ab"},                // at position 3
        {"OpenGL ES 3.0", "Other", "OpenGL ES 3.0"},
        {"OpenGL ES 3.0", "", "OpenGL ES 3.0"},
    };
    for (const VersionCase& item : versions)
        EXPECT_EQ(std::string(VersionWithoutDriver(core::string(item.version), core::string(item.driver)).c_str()), item.expected) << item.version;

    const char* const modes[] = {"", "store", "dev_release", "adhoc", "enterprise", "editor", ""};
    for (int mode = 0; mode <= 6; ++mode)
        EXPECT_STREQ(InstallModeText(mode), modes[mode]);
}

TEST(DeviceInfoEventTest, EachCapabilityFactSetsItsOwnBit)
{
    struct CapabilityCase
    {
        const char* fact;
        void (*set)(AnalyticsDeviceFacts&, AnalyticsBuildFacts&);
        uint32_t (*bits)(const AnalyticsDeviceFacts&, const AnalyticsBuildFacts&);
        uint32_t bit;
    };
    auto flags = [](const AnalyticsDeviceFacts& d, const AnalyticsBuildFacts& b) { return DeviceFlagBits(d, b); };
    auto rt = [](const AnalyticsDeviceFacts& d, const AnalyticsBuildFacts&) { return RenderTargetFormatBits(d); };
    auto gfx = [](const AnalyticsDeviceFacts& d, const AnalyticsBuildFacts& b) { return GraphicsFlagBits(d, b); };
    using D = AnalyticsDeviceFacts;
    using B = AnalyticsBuildFacts;
    const CapabilityCase cases[] = {
        {"linear rendering", [](D& d, B&) { d.linearRendering = true; }, flags, 1u << 24},
        {"wide colour output", [](D& d, B&) { d.wideColorOutput = true; }, flags, 1u << 25},
        {"render to cube map", [](D& d, B&) { d.renderToCubemap = true; }, rt, 1u << 8},
        {"full NPOT", [](D& d, B&) { d.npotSupport = 2; }, gfx, 1u << 1},
        {"3D textures", [](D& d, B&) { d.textures3D = true; }, gfx, 1u << 4},
        {"native shadow maps", [](D& d, B&) { d.nativeShadowMap = true; }, gfx, 1u << 5},
        {"native depth textures", [](D& d, B&) { d.nativeDepthTexture = true; }, gfx, 1u << 6},
        {"separate target blend", [](D& d, B&) { d.separateTargetBlend = true; }, gfx, 1u << 7},
        {"multisampling", [](D& d, B&) { d.multisample = true; }, gfx, 1u << 8},
        {"instancing", [](D& d, B&) { d.instancing = true; }, gfx, 1u << 9},
        {"anisotropic filtering", [](D& d, B&) { d.anisotropicFiltering = true; }, gfx, 1u << 10},
        {"sparse textures", [](D& d, B&) { d.sparseTextures = true; }, gfx, 1u << 12},
        {"32-bit indices", [](D& d, B&) { d.indexBuffer32 = true; }, gfx, 1u << 13},
        {"random-write targets", [](D& d, B&) { d.randomWriteTargets = 8; }, gfx, 1u << 18},
        {"dynamic resolution", [](D& d, B&) { d.dynamicResolution = true; }, gfx, 1u << 20},
        {"no forced device clear", [](D& d, B&) { d.alwaysUseDeviceClear = false; }, gfx, 1u << 21},
        {"shadows", [](D& d, B& b) { d.shadowCompare = d.shadowsSupported = b.hasShadows = true; }, gfx, 1u << 22},
    };
    for (const CapabilityCase& item : cases)
    {
        D device;
        B build;
        const uint32_t before = item.bits(device, build);
        item.set(device, build);
        EXPECT_EQ(item.bits(device, build) ^ before, item.bit) << item.fact;
    }
    // Besides the flag, the shadow bit needs the build's shadows and the device's shadow test.
    for (int missing = 0; missing < 3; ++missing)
    {
        D device;
        B build;
        device.shadowCompare = missing != 0;
        build.hasShadows = missing != 1;
        device.shadowsSupported = missing != 2;
        EXPECT_EQ(GraphicsFlagBits(device, build) & (1u << 22), 0u) << missing;
    }
    // Only the full mode of NPOT support counts.
    D limited;
    limited.npotSupport = 1;
    EXPECT_EQ(GraphicsFlagBits(limited, B()) & 2u, 0u);
}

TEST(DeviceInfoEventTest, TheXRDeviceEventWritesOnlyTheValuesTheDeviceHas)
{
    XRDeviceInfoEvent none{XRDeviceInfo{}};
    const std::string bare = MessageOf(none);
    EXPECT_NE(bare.find("xrDeviceInfo"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("vr_"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("xr_device"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("stereo_rendering_mode"), std::string::npos) << bare;

    XRDeviceInfo info;
    info.name = "Visor";
    info.model = "V2";
    info.refreshRate = 90;
    info.playAreaDimension = Vector3f(2, 0, 3);
    info.trackedAreaDimension = Vector3f(4, 0, 5);
    info.playAreaGeometry.push_back(Vector3f(1, 0, 1));
    info.playAreaGeometry.push_back(Vector3f(-1, 0, 1));
    info.trackedAreaGeometry.push_back(Vector3f(2, 0, 2));
    info.renderScale = 1.5f;
    info.aspectRatio = 0;       // not negative: a value
    info.fieldOfView = 100;
    info.userIpd = 0.0625f;
    info.mirrorMode = 0;        // not -1: a value
    info.stereoRenderingMode = 2;
    XRDeviceInfoEvent full(info);
    const std::string json = MessageOf(full);
    const char* const keys[] = {"\"xr_device_name\":\"Visor\"", "\"xr_device_model\":\"V2\"", "\"vr_refresh_rate\":90.0",
                                "\"vr_play_area_dimension\":{\"x\":2.0,\"y\":0.0,\"z\":3.0}",
                                "\"vr_tracked_area_dimension\":{\"x\":4.0,\"y\":0.0,\"z\":5.0}",
                                "\"vr_play_area_geometry\":[{\"x\":1.0,\"y\":0.0,\"z\":1.0},{\"x\":-1.0,\"y\":0.0,\"z\":1.0}]",
                                "\"vr_tracked_area_geometry\":[{\"x\":2.0,\"y\":0.0,\"z\":2.0}]", "\"vr_render_scale\":1.5",
                                "\"vr_aspectratio\":0.0", "\"vr_field_of_view\":100.0", "\"vr_user_device_ipd\":0.0625",
                                "\"vr_device_mirror_mode\":0", "\"stereo_rendering_mode\":2}"};
    size_t at = 0;
    for (const char* key : keys)
    {
        const size_t found = json.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " after " << at << " in " << json;
        at = found;
    }
}

TEST(DeviceInfoEventTest, TheAdvertisingFormCarriesOnlyItsTwoFields)
{
    DeviceInfoEvent event;
    event.osVersion = "iOS 12.1";
    MakeAdsDeviceInfo(event, core::string("ad-id-1"), true);
    const std::string json = MessageOf(event);
    EXPECT_NE(json.find("\"adsid\":\"ad-id-1\",\"ads_tracking\":true"), std::string::npos) << json;
    EXPECT_EQ(json.find("os_ver"), std::string::npos) << json;
}
}
