#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"

using namespace host::metal;

MetalUploadFormat MetalPixelFormatForTextureFormat(int32_t format, bool sRGB)
{
    const auto pick = [sRGB](PixelFormat linear, PixelFormat srgb) { return sRGB ? srgb : linear; };
    switch (format)
    {
    case 1: return {kPixelFormatA8Unorm, format};
    case 2: return {kPixelFormatABGR4Unorm, 13};
    case 13: return {kPixelFormatABGR4Unorm, format};
    case 3:
    case 5:
    case 8: return {pick(kPixelFormatRGBA8Unorm, kPixelFormatRGBA8Unorm_sRGB), 4};
    case 4: return {pick(kPixelFormatRGBA8Unorm, kPixelFormatRGBA8Unorm_sRGB), format};
    case 6:
    case 20: return {kPixelFormatRGBA32Float, format};
    case 7: return {kPixelFormatB5G6R5Unorm, format};
    case 9: return {kPixelFormatR16Unorm, format};
    case 14: return {pick(kPixelFormatBGRA8Unorm, kPixelFormatBGRA8Unorm_sRGB), format};
    case 15: return {kPixelFormatR16Float, format};
    case 16: return {kPixelFormatRG16Float, format};
    case 17: return {kPixelFormatRGBA16Float, format};
    case 18: return {kPixelFormatR32Float, format};
    case 19: return {kPixelFormatRG32Float, format};
    case 21: return {kPixelFormatGBGR422, format};
    case 22: return {kPixelFormatRGB9E5Float, format};
    case 30: return {pick(kPixelFormatPVRTC_RGB_2BPP, kPixelFormatPVRTC_RGB_2BPP_sRGB), format};
    case 31: return {pick(kPixelFormatPVRTC_RGBA_2BPP, kPixelFormatPVRTC_RGBA_2BPP_sRGB), format};
    case 32: return {pick(kPixelFormatPVRTC_RGB_4BPP, kPixelFormatPVRTC_RGB_4BPP_sRGB), format};
    case 33: return {pick(kPixelFormatPVRTC_RGBA_4BPP, kPixelFormatPVRTC_RGBA_4BPP_sRGB), format};
    case 34:
    case 45: return {pick(kPixelFormatETC2_RGB8, kPixelFormatETC2_RGB8_sRGB), format};
    case 41: return {kPixelFormatEAC_R11Unorm, format};
    case 42: return {kPixelFormatEAC_R11Snorm, format};
    case 43: return {kPixelFormatEAC_RG11Unorm, format};
    case 44: return {kPixelFormatEAC_RG11Snorm, format};
    case 46: return {pick(kPixelFormatETC2_RGB8A1, kPixelFormatETC2_RGB8A1_sRGB), format};
    case 47: return {pick(kPixelFormatEAC_RGBA8, kPixelFormatEAC_RGBA8_sRGB), format};
    case 62: return {pick(kPixelFormatRG8Unorm, kPixelFormatRG8Unorm_sRGB), format};
    case 63: return {pick(kPixelFormatR8Unorm, kPixelFormatR8Unorm_sRGB), format};
    default: break;
    }
    if (format >= 48 && format <= 59)
    {
        // 48-53 and 54-59 are the same six block sizes.
        const int32_t size = (format - 48) % 6;
        return {static_cast<PixelFormat>(kPixelFormatASTC_4x4_LDR + size * 2 + (sRGB ? 1 : 0)), format};
    }
    return {kPixelFormatInvalid, format};
}
