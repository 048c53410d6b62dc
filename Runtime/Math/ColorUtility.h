#pragma once
// Colour helpers: the active colour space, light colour from a temperature and HTML colour texts.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Math/ColorRGBA.h"

enum ColorSpace
{
    kUninitializedColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

// The colour space the player settings choose; kUninitializedColorSpace without player settings.
// The player settings install their query when they load.
ColorSpace GetActiveColorSpace();
typedef ColorSpace (*ActiveColorSpaceQuery)();
void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query);

// Per-channel colour-space conversions (alpha unchanged).
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

// Linear RGB of a black-body light at the given temperature in kelvin (1000 to 40000), alpha 1.
ColorRGBAf ColorTemperatureToRGB(float kelvin);

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name (any case). On failure the colour is
// left white.
bool TryParseHtmlColor(const core::string& text, ColorRGBA32& color);
