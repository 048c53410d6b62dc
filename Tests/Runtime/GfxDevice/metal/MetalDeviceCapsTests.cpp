/*
 * Checks how a host Metal device's profile becomes engine capabilities, and when the engine's
 * device object can be created at all. The capability tests build a host device directly and run
 * InitMetalGraphicsCaps on a local GraphicsCaps, so they need neither platform hooks nor an engine
 * device. The creation tests go through the global hooks, the Metal bundle and CreateMetalDevice,
 * so their fixture installs the hooks before a test and resets them afterwards. Console text is
 * part of the checked result, which is why a LogCapture is opened ahead of the calls it observes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/Darwin/Frameworks.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/MetalFramework.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalDescriptorClasses.h"
#include "Runtime/GfxDevice/metal/MetalGraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalPlatform.h"
#include "Tests/Support/EnvironmentScope.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using host::metal::FeatureSet;

// Fields that are not passed in keep DeviceProfile's defaults. The default sample counts leave out
// 8, so a test that needs 8x has to list it.
host::metal::DeviceProfile Profile(const char* name, std::vector<FeatureSet> sets, std::vector<uint32_t> samples = {1, 2, 4})
{
    host::metal::DeviceProfile profile;
    profile.name = name;
    profile.featureSets = std::move(sets);
    profile.textureSampleCounts = std::move(samples);
    return profile;
}

// The rows below fill this by position, so the field order is the column order. A field inserted
// in the middle shifts the later values, and the two trailing bools would still compile if they
// were swapped.
struct CapsCase
{
    const char* name;
    std::vector<FeatureSet> sets;
    std::vector<uint32_t> samples;
    MetalOSVersion os;
    int gamut;
    int32_t textureSize;
    int32_t renderTargets;
    uint32_t featureFlags;
    bool heaps;
    GraphicsFormat backBufferFormat;
    bool vendorApple;
    bool vendorNVIDIA;
};

TEST(MetalCapsTest, EachProfileGivesItsCapabilities)
{
    using namespace host::metal;
    const std::vector<FeatureSet> all{kFeatureSetGpuFamily1V3, kFeatureSetGpuFamily2V1, kFeatureSetGpuFamily3V1, kFeatureSetGpuFamily3V2};
    // The second row changes three things against the first: the name's case, the missing 8x count
    // and gamut 0. It must still be recognised as Apple, so the match ignores case, while the back
    // buffer falls from format 83 to 4. The third row has gamut 3 but neither OS 10 nor a family 3
    // set, and stays at format 4 without heaps. The last row shows that an empty feature list
    // gives 16384 texels and 4 targets, not the 8192 of the family 1 and 2 row.
    const CapsCase cases[] = {
        {"Apple A9 GPU", all, {1, 2, 4, 8}, {10, 3, 1}, 3, 16384, 8, 0x0013CEFB, true, static_cast<GraphicsFormat>(83), true, false},
        {"APPLE A9 GPU", all, {1, 2, 4}, {10, 3, 1}, 0, 16384, 8, 0x0013CEFB, true, static_cast<GraphicsFormat>(4), true, false},
        {"A8 on nVidia", {kFeatureSetGpuFamily1V3, kFeatureSetGpuFamily2V1}, {1, 4}, {9, 3, 0}, 3, 8192, 8, 0x0010CEFB, false,
         static_cast<GraphicsFormat>(4), false, true},
        {"Old GPU", {}, {1}, {8, 0, 0}, 0, 16384, 4, 0x0010CEEB, false, static_cast<GraphicsFormat>(4), false, false},
    };
    for (const CapsCase& test : cases)
    {
        auto device = Device::Create(Profile(test.name, test.sets, test.samples));
        MetalCapsInputs inputs;
        inputs.osVersion = test.os;
        // The same 3000 MB goes into each row, and the video memory check below expects 1024 from
        // it.
        inputs.physicalMemoryMB = 3000;
        inputs.firstSupportedColorGamut = test.gamut;
        GraphicsCaps caps;
        orvan::test::LogCapture log;
        InitMetalGraphicsCaps(caps, *device, inputs);
        // The whole console text is compared, so one additional message during initialisation
        // fails the test.
        EXPECT_EQ(log.ConsoleText(), std::string("Initializing Metal device caps: ") + test.name + "\n");
        EXPECT_EQ(caps.maxTextureSize, test.textureSize) << test.name;
        EXPECT_EQ(caps.maxRenderTextureSize, test.textureSize) << test.name;
        EXPECT_EQ(caps.maxCubemapSize, test.textureSize) << test.name;
        EXPECT_EQ(caps.metal.max3DTextureSize, 2048);
        EXPECT_EQ(caps.renderTargetCount, test.renderTargets) << test.name;
        EXPECT_EQ(caps.shaderCaps, test.featureFlags) << test.name;
        EXPECT_EQ(caps.metal.hasHeaps, test.heaps) << test.name;
        EXPECT_EQ(caps.metal.isApple, test.vendorApple) << test.name;
        EXPECT_EQ(caps.metal.isNVIDIA, test.vendorNVIDIA) << test.name;
        EXPECT_FALSE(caps.metal.isAMD || caps.metal.isIntel) << test.name;
        // The version is packed as two decimal digits per part: 10.3.1 becomes 100301 and 8.0.0
        // becomes 80000.
        EXPECT_EQ(caps.metal.osVersion, test.os.major * 10000 + test.os.minor * 100 + test.os.patch);
        // The limit is 8.1, so of these rows just the 8.0.0 one expects the swap.
        EXPECT_EQ(caps.metal.swapsStencilFacesWithWinding, test.os.major < 8 || (test.os.major == 8 && test.os.minor < 1));
        EXPECT_EQ(caps.defaultFormats[kDefaultFormatBackBuffer], test.backBufferFormat) << test.name;
        EXPECT_EQ(caps.defaultFormats[kDefaultFormatHDRRenderTexture], static_cast<GraphicsFormat>(48));
        EXPECT_EQ(caps.videoMemoryMB, 1024.0f);
        EXPECT_EQ(std::string(caps.deviceVendor.c_str()), "Apple");
        EXPECT_EQ(std::string(caps.apiVersionString.c_str()), "Metal");
        EXPECT_EQ(std::string(caps.driverString.c_str()), "Metal");
        EXPECT_EQ(caps.maxConstantBufferSize, 65536);
        EXPECT_EQ(caps.npotRenderTextureSupport, 2);
        EXPECT_EQ(caps.copyTextureSupport, 31);
        EXPECT_EQ(int(caps.lookupTextureFormat), -1);

        // The format usage words: the base value carries the sample counts the device has.
        uint32_t base = 0x110;
        // A count of 1 adds no bit. Counts {1, 2, 4, 8} give 0xF10, {1, 4} gives 0x510 and {1}
        // leaves 0x110.
        for (auto [count, bit] : {std::pair{2u, 0x200u}, {4u, 0x400u}, {8u, 0x800u}})
            if (device->SupportsTextureSampleCount(count))
                base |= bit;
        // Renderable formats whose descriptor says blendable gain 0x80 last of all.
        for (int format : {0, 142, 145})
        {
            // With all counts and a blendable format the word is 0xF10 | 0x119 | 0x80 = 0xF99;
            // without blending it is 0xF19.
            const bool blendable = (GetGraphicsFormatDesc(static_cast<GraphicsFormat>(format)).flags & 0x10u) != 0;
            EXPECT_EQ(caps.formatUsage[format], base | 0x119 | (blendable ? 0x80u : 0u)) << test.name << " " << format;
        }
        // The mask holds the three sample bits (0xE00) together with 0x1000 and 0x10, so format 52
        // must not pick up sample counts even on a device that has them.
        EXPECT_EQ(caps.formatUsage[52] & 0x1E10u, 0u);
        EXPECT_EQ(caps.formatUsage[41] & 0x10u, 0u);
        // Comparing with the mask itself requires both bits; a test against zero would pass with
        // one of them.
        EXPECT_EQ(caps.formatUsage[92] & 0x9u, 0x9u);
        const GraphicsFormat rgba32 = GetGraphicsFormatForTextureFormat(kTexFormatRGBA32, false);
        EXPECT_NE(caps.formatUsage[rgba32] & 0x1u, 0u);
        const GraphicsFormat astc = GetGraphicsFormatForTextureFormat(kTexFormatASTC_RGB_4x4, false);
        // ASTC follows the family 2 feature set, so the row without feature sets must lack the
        // bit.
        const bool family2 = device->SupportsFeatureSet(kFeatureSetGpuFamily2V1);
        EXPECT_EQ((caps.formatUsage[astc] & 0x1u) != 0, family2) << test.name;
    }
}

TEST(MetalCapsTest, TheSplittingVariableIsAnIntegerOrNothing)
{
    struct Case
    {
        const char* value;
        int32_t parsed;
    };
    // The text has to be a number as a whole: "3x" gives 0 and not 3. Unset, empty and unreadable
    // values therefore look the same as "0", while a negative number is kept.
    const Case cases[] = {{nullptr, 0}, {"0", 0}, {"2", 2}, {"-1", -1}, {"abc", 0}, {"3x", 0}, {"", 0}};
    for (const Case& test : cases)
    {
        orvan::test::EnvironmentScope environment({{"ORVAN_METAL_SPLITTING_CB_COMMITS", test.value}});
        EXPECT_EQ(ReadCommandBufferSplittingVariable(), test.parsed) << (test.value ? test.value : "unset");
    }
    // From here the value comes in through the inputs, so this half does not depend on the
    // environment.
    auto device = host::metal::Device::Create();
    for (int32_t value : {0, 2})
    {
        MetalCapsInputs inputs;
        inputs.splittingValue = value;
        GraphicsCaps caps;
        orvan::test::LogCapture log;
        InitMetalGraphicsCaps(caps, *device, inputs);
        EXPECT_EQ(caps.metal.splitsCommandBuffers, value != 0);
        // The message reports the switch, whatever the variable said.
        EXPECT_EQ(log.ConsoleText().find("Metal command buffer splitting enabled: 1") != std::string::npos, value != 0);
    }
}

class MetalDeviceCreationTest : public testing::Test
{
protected:
    // The hooks are global, so they are first put back to their defaults; whatever this fixture
    // does not set then cannot come from an earlier test.
    void SetUp() override
    {
        GetMetalPlatformHooks() = MetalPlatformHooks();
        GetMetalPlatformHooks().metalBundle = [] { return host::darwin::HostFrameworks().BundleAtPath(host::metal::kMetalFrameworkPath); };
        GetMetalPlatformHooks().platformDevice = [] { return host::metal::SystemDefaultDevice(); };
        GetMetalPlatformHooks().osVersion = [] { return MetalOSVersion{10, 3, 0}; };
    }
    void TearDown() override
    {
        host::metal::EnableMetal(false);
        GetMetalPlatformHooks() = MetalPlatformHooks();
    }

    // Metal is enabled with the wanted profile before its bundle is looked up and loaded. Until
    // this has run, a creation attempt is expected to find no framework.
    static void Enable(host::metal::DeviceProfile profile)
    {
        host::metal::EnableMetal(true, std::move(profile));
        host::darwin::HostFrameworks().BundleAtPath(host::metal::kMetalFrameworkPath)->Load();
    }
};

// The obstacles are taken away one at a time: first no framework, then a framework lacking one
// class, then a complete framework whose platform hands out no device. The last check confirms
// that the failed attempts left no current device behind.
TEST_F(MetalDeviceCreationTest, TheDeviceNeedsAPlatformDeviceAndEveryDescriptorClass)
{
    orvan::test::LogCapture log;
    EXPECT_EQ(CreateMetalDevice(), nullptr) << "no framework";

    host::metal::DeviceProfile lacking;
    lacking.missingClasses = {"MTLCompileOptions"};
    Enable(lacking);
    EXPECT_EQ(CreateMetalDevice(), nullptr);
    EXPECT_EQ(GetMetalDescriptorClass(kMetalCompileOptions), nullptr);
    EXPECT_NE(log.ConsoleText().find("Metal: the framework has no class MTLCompileOptions\n"), std::string::npos);

    Enable(host::metal::DeviceProfile());
    GetMetalPlatformHooks().platformDevice = [] { return std::shared_ptr<host::metal::Device>(); };
    EXPECT_EQ(CreateMetalDevice(), nullptr) << "the platform gave no device";
    EXPECT_EQ(GetGfxDeviceMetal(), nullptr);
}

TEST_F(MetalDeviceCreationTest, ADeviceOnAMetalProfileIsTheOneMetalDevice)
{
    // Family 2 is left out on purpose of the check: the family 3 set alone must be enough for
    // 16384 texels and heaps.
    Enable(Profile("Apple A10 GPU", {host::metal::kFeatureSetGpuFamily1V3, host::metal::kFeatureSetGpuFamily3V1}));
    orvan::test::LogCapture log;
    GfxDevice* device = CreateMetalDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(GetGfxDeviceMetal(), device);
    EXPECT_EQ(device->GetRenderer(), ApiKindMetal);
    EXPECT_EQ(device->GetMaxBufferedFrames(), 4);
    // No frame has been submitted yet, so the free permits equal the number of buffered frames.
    EXPECT_EQ(GetGfxDeviceMetal()->FreeFramePermits(), 4);
    for (int i = 0; i < kMetalDescriptorClassCount; ++i)
        EXPECT_NE(GetMetalDescriptorClass(static_cast<MetalDescriptorClass>(i)), nullptr) << i;
    EXPECT_EQ(GetGraphicsCaps().maxTextureSize, 16384);
    EXPECT_TRUE(GetGraphicsCaps().metal.hasHeaps);
    EXPECT_NE(log.ConsoleText().find("Initializing Metal device caps: Apple A10 GPU\n"), std::string::npos);
    // Equal descriptions intern to one object.
    GfxDepthState depth;
    EXPECT_EQ(device->MakeDepthStateObject(depth), device->MakeDepthStateObject(depth));
    // The device is destroyed in two steps, an explicit destructor call and then a free under the
    // kMemGfxDevice label, instead of with delete. The destructor is also what must clear the
    // current device, as the next check shows.
    device->~GfxDevice();
    ORVAN_FREE(kMemGfxDevice, device);
    EXPECT_EQ(GetGfxDeviceMetal(), nullptr);
}
}
