/*
 * Translates between the engine's numeric texture formats and Metal pixel formats, and answers
 * whether a pixel format can be rendered to or blended. The answers come from fixed switches on
 * the arguments: no state is kept and the device is not asked. Uploads go from an engine format to
 * a pixel format plus the layout the bytes must be in; read-back goes the other way. The blend
 * test builds on the colour-renderable list, so a format removed from that list stops blending as
 * well.
 */
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"

// A caller has to look at both results: pixelFormat names the texture to make, and when
// uploadFormat differs from the format passed in, the data must be converted first. Format 2 gives
// ABGR4Unorm with upload format 13, for example, while 13 gives the same pixel format with no
// conversion.
MetalUploadFormat MetalPixelFormatForTextureFormat(int32_t format, bool sRGB)
{
    // Cases that do not go through this helper ignore sRGB: format 17 is RGBA16Float either way.
    const auto pick = [sRGB](host::metal::PixelFormat linear, host::metal::PixelFormat srgb) { return sRGB ? srgb : linear; };
    switch (format)
    {
    case 1: return {host::metal::kPixelFormatA8Unorm, format};
    case 2: return {host::metal::kPixelFormatABGR4Unorm, 13};
    case 13: return {host::metal::kPixelFormatABGR4Unorm, format};
    // These three share the RGBA8 texture of format 4, so their texels are converted to that
    // layout before upload.
    case 3:
    case 5:
    case 8: return {pick(host::metal::kPixelFormatRGBA8Unorm, host::metal::kPixelFormatRGBA8Unorm_sRGB), 4};
    case 4: return {pick(host::metal::kPixelFormatRGBA8Unorm, host::metal::kPixelFormatRGBA8Unorm_sRGB), format};
    case 6:
    case 20: return {host::metal::kPixelFormatRGBA32Float, format};
    case 7: return {host::metal::kPixelFormatB5G6R5Unorm, format};
    case 9: return {host::metal::kPixelFormatR16Unorm, format};
    case 14: return {pick(host::metal::kPixelFormatBGRA8Unorm, host::metal::kPixelFormatBGRA8Unorm_sRGB), format};
    case 15: return {host::metal::kPixelFormatR16Float, format};
    case 16: return {host::metal::kPixelFormatRG16Float, format};
    case 17: return {host::metal::kPixelFormatRGBA16Float, format};
    case 18: return {host::metal::kPixelFormatR32Float, format};
    case 19: return {host::metal::kPixelFormatRG32Float, format};
    case 21: return {host::metal::kPixelFormatGBGR422, format};
    case 22: return {host::metal::kPixelFormatRGB9E5Float, format};
    case 30: return {pick(host::metal::kPixelFormatPVRTC_RGB_2BPP, host::metal::kPixelFormatPVRTC_RGB_2BPP_sRGB), format};
    case 31: return {pick(host::metal::kPixelFormatPVRTC_RGBA_2BPP, host::metal::kPixelFormatPVRTC_RGBA_2BPP_sRGB), format};
    case 32: return {pick(host::metal::kPixelFormatPVRTC_RGB_4BPP, host::metal::kPixelFormatPVRTC_RGB_4BPP_sRGB), format};
    case 33: return {pick(host::metal::kPixelFormatPVRTC_RGBA_4BPP, host::metal::kPixelFormatPVRTC_RGBA_4BPP_sRGB), format};
    case 34:
    case 45: return {pick(host::metal::kPixelFormatETC2_RGB8, host::metal::kPixelFormatETC2_RGB8_sRGB), format};
    case 41: return {host::metal::kPixelFormatEAC_R11Unorm, format};
    case 42: return {host::metal::kPixelFormatEAC_R11Snorm, format};
    case 43: return {host::metal::kPixelFormatEAC_RG11Unorm, format};
    case 44: return {host::metal::kPixelFormatEAC_RG11Snorm, format};
    case 46: return {pick(host::metal::kPixelFormatETC2_RGB8A1, host::metal::kPixelFormatETC2_RGB8A1_sRGB), format};
    case 47: return {pick(host::metal::kPixelFormatEAC_RGBA8, host::metal::kPixelFormatEAC_RGBA8_sRGB), format};
    case 62: return {pick(host::metal::kPixelFormatRG8Unorm, host::metal::kPixelFormatRG8Unorm_sRGB), format};
    case 63: return {pick(host::metal::kPixelFormatR8Unorm, host::metal::kPixelFormatR8Unorm_sRGB), format};
    default: break;
    }
    if (format >= 48 && format <= 59)
    {
        // 48-53 and 54-59 are the same six block sizes.
        const int32_t size = (format - 48) % 6;
        // Relies on the ASTC enumerators running in block-size order as linear/sRGB pairs. Format
        // 56 has size index (56 - 48) % 6 = 2, so it lands 4 past the 4x4 linear value, or 5 past
        // it with sRGB; format 50 gives the same pixel formats.
        return {static_cast<host::metal::PixelFormat>(host::metal::kPixelFormatASTC_4x4_LDR + size * 2 + (sRGB ? 1 : 0)), format};
    }
    // uploadFormat still holds the source format here, so failure shows only in pixelFormat.
    return {host::metal::kPixelFormatInvalid, format};
}

bool IsMetalColorRenderableFormat(host::metal::PixelFormat format)
{
    using namespace host::metal;
    switch (format)
    {
    case kPixelFormatR8Unorm: case kPixelFormatR8Unorm_sRGB: case kPixelFormatR16Unorm: case kPixelFormatR16Float:
    case kPixelFormatRG8Unorm: case kPixelFormatRG8Unorm_sRGB: case kPixelFormatB5G6R5Unorm: case kPixelFormatA1BGR5Unorm:
    case kPixelFormatABGR4Unorm: case kPixelFormatR32Sint: case kPixelFormatR32Float: case kPixelFormatRG16Unorm:
    case kPixelFormatRG16Float: case kPixelFormatRGBA8Unorm: case kPixelFormatRGBA8Unorm_sRGB: case kPixelFormatBGRA8Unorm:
    case kPixelFormatBGRA8Unorm_sRGB: case kPixelFormatRGB10A2Unorm: case kPixelFormatRG11B10Float: case kPixelFormatRGB9E5Float:
    case kPixelFormatRG32Sint: case kPixelFormatRG32Float: case kPixelFormatRGBA16Unorm: case kPixelFormatRGBA16Float:
    case kPixelFormatRGBA32Sint: case kPixelFormatRGBA32Float: case kPixelFormatBGR10_XR: case kPixelFormatBGR10_XR_sRGB:
    case kPixelFormatBGRA10_XR: case kPixelFormatBGRA10_XR_sRGB:
        return true;
    default:
        return false;
    }
}

bool IsMetalBlendableFormat(host::metal::PixelFormat format)
{
    using namespace host::metal;
    // R32Float and RG32Float are not excluded, so they count as blendable through the renderable
    // list.
    if (format == kPixelFormatR32Sint || format == kPixelFormatRG32Sint || format == kPixelFormatRGBA32Sint || format == kPixelFormatRGBA32Float)
        return false;
    return IsMetalColorRenderableFormat(format);
}

// Not an exact inverse of the upload mapping: linear and sRGB variants fall together, and formats
// that share a pixel format come back as one. Format 2 was stored as ABGR4Unorm and returns as 13;
// format 6 returns as 20.
int32_t TextureFormatForMetalPixelFormat(host::metal::PixelFormat format)
{
    using namespace host::metal;
    switch (format)
    {
    case kPixelFormatA8Unorm: return 1;
    case kPixelFormatRGBA8Unorm:
    case kPixelFormatRGBA8Unorm_sRGB: return 4;
    case kPixelFormatB5G6R5Unorm: return 7;
    case kPixelFormatR16Unorm: return 9;
    case kPixelFormatABGR4Unorm: return 13;
    case kPixelFormatBGRA8Unorm:
    case kPixelFormatBGRA8Unorm_sRGB: return 14;
    case kPixelFormatR16Float: return 15;
    case kPixelFormatRG16Float: return 16;
    case kPixelFormatRGBA16Float: return 17;
    case kPixelFormatR32Float: return 18;
    case kPixelFormatRG32Float: return 19;
    case kPixelFormatRGBA32Float: return 20;
    case kPixelFormatRG8Unorm:
    case kPixelFormatRG8Unorm_sRGB: return 62;
    case kPixelFormatR8Unorm:
    case kPixelFormatR8Unorm_sRGB: return 63;
    default: return 0;
    }
}
