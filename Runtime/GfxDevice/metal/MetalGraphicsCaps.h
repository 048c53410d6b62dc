#pragma once
// The capabilities the Metal device reports, from what the device answers (feature sets, sample
// counts, optional methods, name) and what the system says (OS version, memory, colour gamut).
#include <cstdint>

struct GraphicsCaps;
namespace host::metal
{
class Device;
}

struct MetalOSVersion
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    int32_t Number() const { return major * 10000 + minor * 100 + patch; }
};

struct MetalCapsInputs
{
    MetalOSVersion osVersion;
    int32_t physicalMemoryMB = 0;
    // The first colour gamut of the player settings the device supports (3 is Display P3).
    int32_t firstSupportedColorGamut = 0;
    // The command-buffer splitting variable's value (0 when unset or unparsable).
    int32_t splittingValue = 0;
};

inline constexpr uint32_t kMetalBaseFeatureFlags = 0x0010CEEB;

// Fills `caps` for the device; logs "Initializing Metal device caps: <name>".
void InitMetalGraphicsCaps(GraphicsCaps& caps, const host::metal::Device& device, const MetalCapsInputs& inputs);
// "ORVAN_METAL_SPLITTING_CB_COMMITS" as an integer: 0 when unset or not a number.
int32_t ReadCommandBufferSplittingVariable();
// Rebuilds every format's usage word from the base usage and the two support lists (indexed by
// TextureFormat and RenderTextureFormat numbers).
void RebuildFormatUsage(GraphicsCaps& caps, uint32_t baseUsage, const bool (&textureFormats)[66],
                        const bool (&renderTextureFormats)[29]);
