/*
 * Fills the engine's capability record for a Metal device. The feature sets the device reports are
 * read first, and limits, optional features and the per-format usage table are derived from them,
 * so later steps depend on fields set by earlier ones. The usage table is built from lists of
 * format numbers and then corrected by hand for single formats. A separate reader turns an
 * environment variable into the number that switches command buffer splitting on.
 */
#include "Runtime/GfxDevice/metal/MetalGraphicsCaps.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "Host/Metal/Device.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Logging/ConsolePrint.h"

namespace
{
constexpr const char* kSplittingVariable = "ORVAN_METAL_SPLITTING_CB_COMMITS";
constexpr uint32_t kUsageSampleBit = 0x1;
constexpr uint32_t kUsageRenderBit = 0x8;
constexpr uint32_t kFormatFlagBlendable = 0x10;

bool NameContains(const std::string& lowerName, const char* word)
{
    return lowerName.find(word) != std::string::npos;
}

// Gives the smallest power of two not below the value: 3000 becomes 4096, 4096 stays, and anything
// below 1 gives 1. The stop at 1 << 30 keeps the shift from overflowing.
int32_t RoundUpToPowerOfTwo(int32_t value)
{
    int32_t power = 1;
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}

void OrInto(GraphicsCaps& caps, GraphicsFormat format, uint32_t bits)
{
    // Drops numbers that have no graphics format. The unsigned cast makes negative values fail the
    // range test too, so the table is never indexed outside its bounds.
    if (format != kFormatNone && static_cast<uint32_t>(format) < static_cast<uint32_t>(kGraphicsFormatCount))
        caps.formatUsage[format] |= bits;
}

void FillFormats(GraphicsCaps& caps, const host::metal::Device& device, const MetalCapsInputs& inputs)
{
    const GraphicsCapsMetal& metal = caps.metal;
    // The bits 0x200, 0x400 and 0x800 record support for 2, 4 and 8 samples. The device is asked
    // once and the answer goes to every format; exceptions are taken out further down.
    uint32_t base = 0x110;
    if (device.SupportsTextureSampleCount(2))
        base |= 0x200;
    if (device.SupportsTextureSampleCount(4))
        base |= 0x400;
    if (device.SupportsTextureSampleCount(8))
        base |= 0x800;

    // Indexed by texture format number, as the list after it is by render texture format number.
    // Both ends of a range are included, so 1 to 9 marks nine entries.
    bool textures[66] = {};
    auto allow = [](bool* list, int first, int last) { std::fill(list + first, list + last + 1, true); };
    allow(textures, 1, 9);
    allow(textures, 13, 22);
    allow(textures, 30, 34);
    allow(textures, 41, 47);
    allow(textures, 62, 63);
    if (metal.gpuFamily2v1)
        allow(textures, 48, 59);
    bool renderTextures[29] = {};
    allow(renderTextures, 0, 6);
    allow(renderTextures, 8, 8);
    allow(renderTextures, 10, 19);
    allow(renderTextures, 22, 25);
    allow(renderTextures, 28, 28);
    if (metal.gpuFamily3v2)
        allow(renderTextures, 26, 27);
    // This overwrites the whole table, so the corrections for single formats have to come after
    // it.
    RebuildFormatUsage(caps, base, textures, renderTextures);

    // The rebuild gives bit 0x10 to every format; these four lose it again.
    for (int format : {32, 41, 42, 44})
        caps.formatUsage[format] &= ~0x10u;
    // The mask 0x1E10 covers the three sample-count bits as well as 0x10 and 0x1000, so this
    // format ends up with no multisampling at all.
    caps.formatUsage[52] &= ~0x1E10u;
    // Assigned rather than added: these entries get the sample and render bits, and lose the 0x2
    // that the rebuild gave them.
    for (int format : {0, 142, 143, 144, 145})
        caps.formatUsage[format] = base | 0x119;
    // 0x9 is the sample bit 0x1 together with the render bit 0x8.
    for (int format : {92, 93, 94})
        caps.formatUsage[format] |= 0x9;
    // Runs last so that it also sees the render bits set by hand just above. A format gets 0x80
    // only when it can be rendered to and its description carries the blendable flag.
    for (int format = 0; format < kGraphicsFormatCount; ++format)
        if ((caps.formatUsage[format] & kUsageRenderBit) != 0 &&
            (GetGraphicsFormatDesc(static_cast<GraphicsFormat>(format)).flags & kFormatFlagBlendable) != 0)
            caps.formatUsage[format] |= 0x80;

    // The wide defaults need both a first supported gamut of 3 and the newer GPU family; the HDR
    // default is the same either way.
    const bool wide = inputs.firstSupportedColorGamut == 3 && metal.gpuFamily3v2;
    caps.defaultFormats[kDefaultFormatBackBuffer] = static_cast<GraphicsFormat>(wide ? 83 : 4);
    caps.defaultFormats[kDefaultFormatRenderTexture] = static_cast<GraphicsFormat>(wide ? 84 : 8);
    caps.defaultFormats[kDefaultFormatHDRRenderTexture] = static_cast<GraphicsFormat>(48);
}
}

int32_t ReadCommandBufferSplittingVariable()
{
    const char* value = std::getenv(kSplittingVariable);
    if (value == nullptr)
        return 0;
    char* end = nullptr;
    const long parsed = std::strtol(value, &end, 10);
    // The whole string must be a number in 32-bit range: "12" gives 12, while "12x", an empty
    // value and one that is too large all give 0, the same as an unset variable.
    if (end == value || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return 0;
    return static_cast<int32_t>(parsed);
}

// The lists are passed as references to arrays of fixed size, so a list of another length does not
// compile and the counts 66 and 29 below hold.
void RebuildFormatUsage(GraphicsCaps& caps, uint32_t baseUsage, const bool (&textureFormats)[66],
                        const bool (&renderTextureFormats)[29])
{
    // Old contents are replaced, not added to, so a second call leaves nothing of the first.
    for (uint32_t& usage : caps.formatUsage)
        usage = baseUsage | 0x112;
    // Both the linear format and, where there is one, the sRGB format of each listed number.
    auto addListed = [&](const bool* listed, int count, GraphicsFormat (*formatOf)(int32_t, bool), uint32_t bit) {
        for (int number = 0; number < count; ++number)
        {
            if (!listed[number])
                continue;
            const GraphicsFormat linear = formatOf(number, false);
            OrInto(caps, linear, bit);
            // Where a number has no separate sRGB format the lookup gives the linear one again,
            // and the second write is skipped.
            if (const GraphicsFormat srgb = formatOf(number, true); srgb != linear)
                OrInto(caps, srgb, bit);
        }
    };
    addListed(textureFormats, 66, &GetGraphicsFormatForTextureFormat, kUsageSampleBit);
    addListed(renderTextureFormats, 29, &GetGraphicsFormatForRenderTextureFormat, kUsageRenderBit);
}

void InitMetalGraphicsCaps(GraphicsCaps& caps, const host::metal::Device& device, const MetalCapsInputs& inputs)
{
    printf_console("Initializing Metal device caps: %s\n", device.Name().c_str());
    GraphicsCapsMetal& metal = caps.metal;
    // These four come first because most of the limits and switches below, and the format table,
    // are decided from them.
    metal.gpuFamily1v3 = device.SupportsFeatureSet(host::metal::kFeatureSetGpuFamily1V3);
    metal.gpuFamily2v1 = device.SupportsFeatureSet(host::metal::kFeatureSetGpuFamily2V1);
    metal.gpuFamily3v1 = device.SupportsFeatureSet(host::metal::kFeatureSetGpuFamily3V1);
    metal.gpuFamily3v2 = device.SupportsFeatureSet(host::metal::kFeatureSetGpuFamily3V2);

    std::string lowerName = device.Name();
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    metal.isAMD = NameContains(lowerName, "amd");
    metal.isApple = NameContains(lowerName, "apple");
    metal.isIntel = NameContains(lowerName, "intel");
    metal.isNVIDIA = NameContains(lowerName, "nvidia");

    caps.deviceName = device.Name().c_str();
    caps.deviceVendor = "Apple";
    caps.apiVersionString = "Metal";
    caps.fullVersionString = "Metal";
    caps.driverString = "Metal";
    // A quarter of the physical memory, after rounding up to a power of two: 3000 MB rounds to
    // 4096 and gives 1024. A size of zero or less counts as 1 MB.
    caps.videoMemoryMB = static_cast<float>(RoundUpToPowerOfTwo(std::max(inputs.physicalMemoryMB, 1))) / 4.0f;

    // The smaller limit applies only to devices with family 1 v3 but not family 3 v1; a device
    // that reports neither gets 16384.
    const int32_t textureSize = metal.gpuFamily3v1 ? 16384 : (metal.gpuFamily1v3 ? 8192 : 16384);
    caps.maxTextureSize = textureSize;
    caps.maxRenderTextureSize = textureSize;
    caps.maxCubemapSize = textureSize;
    metal.max3DTextureSize = 2048;
    caps.maxTextureArraySlices = 2048;
    caps.renderTargetCount = metal.gpuFamily2v1 ? 8 : 4;
    // What the capability record leaves to the back end: full non-power-of-two render textures, every texture
    // copy, 64 KiB constant buffers and the automatic attenuation texture format.
    caps.maxConstantBufferSize = 65536;
    caps.npotRenderTextureSupport = 2;
    caps.copyTextureSupport = 31;
    caps.lookupTextureFormat = static_cast<TextureFormat>(-1);

    metal.osVersion = inputs.osVersion.Number();
    metal.osAtLeast10 = inputs.osVersion.major >= 10;
    metal.hasAdvancedRenderTargets = metal.gpuFamily3v2;
    metal.hasDeferredStoreActions = metal.gpuFamily3v2;
    metal.hasDepthResolve = metal.gpuFamily3v1;
    // Computed from the two fields just set, so it has to stay below them.
    metal.cleansResolveRequestsOnTargetChange = !metal.hasAdvancedRenderTargets && !metal.hasDepthResolve;
    metal.hasGpuIndirectArguments = metal.gpuFamily3v1;
    metal.hasComputePipelineDescriptor = inputs.osVersion.major >= 9;
    metal.hasTessellation = metal.gpuFamily3v2;
    metal.swapsStencilFacesWithWinding = metal.osVersion < 80100;
    // For these three the device itself is asked whether it has the method, instead of judging by
    // system version or GPU family.
    metal.hasSetVertexBufferOffset = device.HasOptionalMethod(host::metal::kMethodSetVertexBufferOffset);
    metal.hasTextureViews = device.HasOptionalMethod(host::metal::kMethodNewTextureView);
    metal.hasResourceLabels = device.HasOptionalMethod(host::metal::kMethodSetLabel);
    metal.hasHeaps = metal.osAtLeast10 && metal.gpuFamily1v3;
    metal.hasMemorylessTextures = metal.osAtLeast10;
    caps.hasMemorylessTargets = metal.hasMemorylessTextures;
    caps.hasNativeRenderPass = true;
    metal.hasDynamicResolution = true;
    caps.hasMipStreaming = true;

    // Reads the tessellation switch set above, and the format table on the next line reads the
    // family flags, so neither can move up.
    caps.shaderCaps = kMetalBaseFeatureFlags | (metal.gpuFamily2v1 ? 0x10u : 0u) | (metal.hasTessellation ? 0x30000u : 0u);
    FillFormats(caps, device, inputs);

    // Any value but 0 turns splitting on, negative ones included.
    metal.splitsCommandBuffers = inputs.splittingValue != 0;
    // The message reports the switch, not the variable's value.
    if (metal.splitsCommandBuffers)
        printf_console("Metal command buffer splitting enabled: %d", 1);
}
