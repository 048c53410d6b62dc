/*
 * Converts colour channels between gamma and linear, computes a light's colour from its
 * temperature, parses HTML colour texts and reports the active colour space. The conversions, the
 * temperature formula and the parser depend on their arguments and constant tables alone. The one
 * piece of shared state is an atomic function pointer: the setter installs it and the getter calls
 * it on every request, caching nothing, so the answer follows whatever query is installed.
 */
#include "Runtime/Math/ColorUtility.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string_view>

namespace
{
std::atomic<ActiveColorSpaceQuery> s_ActiveColorSpaceQuery{ nullptr };

// NaN fails both comparisons and comes back as NaN.
float Clamp01(float v) { return v < 0.0f ? 0.0f : std::min(v, 1.0f); }

struct NamedColor
{
    const char* name;
    ColorRGBA32 color;
};

// Searched in this order; the first match wins.
const NamedColor kNamedColors[] = {
    { "red", ColorRGBA32(255, 0, 0, 255) },
    { "cyan", ColorRGBA32(0, 255, 255, 255) },
    { "blue", ColorRGBA32(0, 0, 255, 255) },
    { "darkblue", ColorRGBA32(0, 0, 160, 255) },
    { "lightblue", ColorRGBA32(173, 216, 230, 255) },
    { "purple", ColorRGBA32(128, 0, 128, 255) },
    { "yellow", ColorRGBA32(255, 255, 0, 255) },
    { "lime", ColorRGBA32(0, 255, 0, 255) },
    { "fuchsia", ColorRGBA32(255, 0, 255, 255) },
    { "white", ColorRGBA32(255, 255, 255, 255) },
    { "silver", ColorRGBA32(192, 192, 192, 255) },
    { "grey", ColorRGBA32(128, 128, 128, 255) },
    { "black", ColorRGBA32(0, 0, 0, 255) },
    { "orange", ColorRGBA32(255, 165, 0, 255) },
    { "brown", ColorRGBA32(165, 42, 42, 255) },
    { "maroon", ColorRGBA32(128, 0, 0, 255) },
    { "green", ColorRGBA32(0, 128, 0, 255) },
    { "olive", ColorRGBA32(128, 128, 0, 255) },
    { "navy", ColorRGBA32(0, 0, 128, 255) },
    { "teal", ColorRGBA32(0, 128, 128, 255) },
    { "aqua", ColorRGBA32(0, 255, 255, 255) },
    { "magenta", ColorRGBA32(255, 0, 255, 255) },
    { "transparent", ColorRGBA32(0, 0, 0, 0) },
};

// ASCII only: colour names must not depend on the process locale.
char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Lowers the case of text alone, so each entry in kNamedColors has to be spelled in lower case to
// be found.
bool EqualsIgnoringCase(std::string_view text, std::string_view name)
{
    if (text.size() != name.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (ToLowerAscii(text[i]) != name[i])
            return false;
    return true;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}

ColorSpace GetActiveColorSpace()
{
    // Loaded once into a local, so the null test and the call use the same pointer even if another
    // thread swaps the query in between. The acquire pairs with the release in the setter.
    const ActiveColorSpaceQuery query = s_ActiveColorSpaceQuery.load(std::memory_order_acquire);
    return query != nullptr ? query() : kUninitializedColorSpace;
}

void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query)
{
    s_ActiveColorSpaceQuery.store(query, std::memory_order_release);
}

ColorRGBAf ColorTemperatureToRGB(float kelvin)
{
    // The formulas take thousands of kelvin, limited to 1 to 40: 500 K evaluates as 1.0 and 6500 K
    // as 6.5.
    const float t = kelvin < 1000.0f ? 1.0f : std::min(kelvin, 40000.0f) / 1000.0f;
    const float t2 = t * t;
    float red, green, blue;
    // Below 6.57 red is saturated and green follows one rational fit; from 6.57 on red falls and
    // green uses another. Blue is the mirror case, computed up to and including 6.57 and saturated
    // above it.
    if (t < 6.57f)
    {
        red = 1.0f;
        green = Clamp01((414.271f * t - 399.809f + 111.543f * t2) / (164.143f * t + 2779.24f + 84.7356f * t2));
    }
    else
    {
        red = Clamp01((0.216422f * t + 1.35651f + 0.000633715f * t2) / (0.918711f * t - 3.24223f));
        green = Clamp01((734.616f * t + 1370.38f + 0.689955f * t2) / (1699.87f * t - 4625.69f));
    }
    if (t > 6.57f)
        blue = 1.0f;
    else
        blue = Clamp01((348.963f - 523.53f * t + 183.62f * t2) / (2848.82f - 214.52f * t + 78.8614f * t2));
    return ColorRGBAf(red, green, blue, 1.0f);
}

bool TryParseHtmlColor(const core::string& string, ColorRGBA32& color)
{
    const std::string_view text(string.data(), string.size());
    // Written before any parsing, so every failing return below leaves white behind.
    color = ColorRGBA32(255, 255, 255, 255);
    if (text.empty() || text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
        {
            if (EqualsIgnoringCase(text, named.name))
            {
                color = named.color;
                return true;
            }
        }
        return false;
    }

    // Keeps the digits within the eight entries of the array: '#' plus at most eight.
    if (text.size() > 9)
        return false;
    int digits[8];
    const size_t digitCount = text.size() - 1;
    for (size_t i = 0; i < digitCount; ++i)
    {
        digits[i] = HexDigitValue(text[i + 1]);
        if (digits[i] < 0)
            return false;
    }

    // Alpha stays 255 when the text has three or six digits.
    uint8_t channels[4] = { 255, 255, 255, 255 };
    if (digitCount == 3 || digitCount == 4)
    {
        // "#f80" gives 15 * 17 = 255, 8 * 17 = 136 and 0.
        for (size_t i = 0; i < digitCount; ++i)
            channels[i] = (uint8_t)(digits[i] * 17); // one digit d reads as the pair dd
    }
    else if (digitCount == 6 || digitCount == 8)
    {
        // "#FF8000" gives 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and 0.
        for (size_t i = 0; i < digitCount / 2; ++i)
            channels[i] = (uint8_t)(digits[2 * i] * 16 + digits[2 * i + 1]);
    }
    else
        return false;
    color = ColorRGBA32(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

float GammaToLinearSpace(float value)
{
    // Negative values also take this linear piece and keep their sign.
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    // Values above 1 use a plain power: 2.0 becomes about 4.59. LinearToGammaSpace undoes it with
    // the exponent 1 / 2.2.
    return std::pow(value, 2.2f);
}

float LinearToGammaSpace(float value)
{
    // Negative input becomes 0 here, so a negative value does not survive a round trip through
    // both conversions.
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 0.4166667f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 0.45454547f);
}
