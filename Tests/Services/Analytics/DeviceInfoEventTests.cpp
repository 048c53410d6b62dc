#include <gtest/gtest.h>

#include <string>

#include <xxhash.h>

#include "Services/Analytics/DeviceInfoEvent.h"

namespace
{
using namespace OrvanEngine::Analytics;

std::string MessageOf(DeviceInfoEvent& event)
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
