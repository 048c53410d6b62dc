/*
 * Picks four decode constants by usage mode; the second function groups the modes as the first
 * does and folds an intensity into the first value where the mode's case uses it.
 */
#include "Runtime/Math/HDRDecodeValues.h"

#include "Runtime/Math/ColorUtility.h"

Vector4f GetTextureHDRDecodeValues(int32_t usageMode, bool linear)
{
    switch (usageMode)
    {
        case 1:
        case 7:
            // 2 raised to 2.2 in linear space.
            return linear ? Vector4f(4.594794f, 1, 0, 0) : Vector4f(2, 1, 0, 0);
        case 2:
        case 5:
        case 9:
            // 5 raised to 2.2 in linear space.
            return linear ? Vector4f(34.493244f, 2.2f, 0, 1) : Vector4f(5, 1, 0, 1);
        case 4:
            return Vector4f(2, 1, -1, 0);
        default:
            return Vector4f(1, 1, 0, 0);
    }
}

Vector4f GetHDRDecodeValuesWithIntensity(int32_t usageMode, bool linear, bool intensityIsSRGB, float intensity)
{
    const float linearIntensity = intensityIsSRGB ? GammaToLinearSpace(intensity) : intensity;
    switch (usageMode)
    {
        // Mode 0 takes the default in GetTextureHDRDecodeValues; here it has its own case so that
        // the intensity reaches the first value.
        case 0:
            return Vector4f(linearIntensity, 1, 0, 0);
        case 1:
        case 7:
            // The doubling comes before the conversion: the gamma curve is not linear, so doubling
            // afterwards would give another factor.
            return Vector4f(linear ? GammaToLinearSpace(2 * intensity) : 2 * intensity, 1, 0, 0);
        case 2:
        case 5:
        case 9:
            return linear ? Vector4f(GammaToLinearSpace(intensity) * 34.493244f, 2.2f, 0, 1) : Vector4f(5 * linearIntensity, 1, 0, 1);
        case 4:
            return Vector4f(2, 1, -1, 0);
        default:
            return Vector4f(1, 1, 0, 0);
    }
}
