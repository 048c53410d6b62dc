/*
 * Compares small colour, half-float, noise and lighting helpers with fixed expected results,
 * including malformed, clamped and non-finite input. Most helpers are plain functions that can be
 * tested in any order. Two depend on shared state: the colour space query is a global that its
 * test must put back, and the half-float table has to be built before it is read. The lighting
 * tests number their 27 coefficients from 0 to 26, so the expected vectors show which coefficient
 * went where.
 */
#include <bit>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/HalfFloatTable.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Tests/Support/FakeShaderVectorProperties.h"

namespace
{
void ExpectColor(const ColorRGBA32& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.r(), r);
    EXPECT_EQ(c.g(), g);
    EXPECT_EQ(c.b(), b);
    EXPECT_EQ(c.a(), a);
}
}

TEST(HtmlColor, ParsesHexForms)
{
    // In the short forms each digit is doubled, so A becomes AA, which is 170, and 8 becomes 88,
    // which is 136. Forms without alpha digits give an alpha of 255.
    const struct
    {
        const char* text;
        int r, g, b, a;
    } cases[] = {
        { "#F0A", 255, 0, 170, 255 },
        { "#f0a8", 255, 0, 170, 136 },
        { "#ff000080", 255, 0, 0, 128 },
        { "#12aBcD", 0x12, 0xab, 0xcd, 255 },
        { "#00000000", 0, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        ColorRGBA32 color(0u);
        EXPECT_TRUE(TryParseHtmlColor(core::string(c.text), color)) << c.text;
        ExpectColor(color, c.r, c.g, c.b, c.a);
    }
}

TEST(HtmlColor, RejectsMalformedTextsAndLeavesWhite)
{
    // Covers wrong digit counts (0, 2, 5, 7 and 9), characters that are not hex digits, and names
    // that do not match exactly. Trailing spaces are not trimmed, and "gray" is refused although
    // "grey" is a known name.
    for (const char* text : { "#12345", "#1234567", "#12", "#", "#ff00zz", "#ff000080ff", "#f 0", "gray", "", "red " })
    {
        // Starts from a colour that is not white, so the check below proves that a failed parse
        // writes white instead of leaving the output alone.
        ColorRGBA32 color(0x01020304u);
        EXPECT_FALSE(TryParseHtmlColor(core::string(text), color)) << text;
        ExpectColor(color, 255, 255, 255, 255);
    }
}

TEST(HtmlColor, NamesMatchInAnyCase)
{
    // These values belong to the parser's own list and can differ from the web's: darkblue is 0,
    // 0, 160 here, while CSS has 0, 0, 139.
    const struct
    {
        const char* text;
        int r, g, b, a;
    } cases[] = {
        { "RED", 255, 0, 0, 255 },     { "Grey", 128, 128, 128, 255 }, { "aqua", 0, 255, 255, 255 },
        { "LightBlue", 173, 216, 230, 255 }, { "transparent", 0, 0, 0, 0 }, { "brown", 165, 42, 42, 255 },
        { "darkblue", 0, 0, 160, 255 }, { "Magenta", 255, 0, 255, 255 },
    };
    for (const auto& c : cases)
    {
        ColorRGBA32 color(0u);
        EXPECT_TRUE(TryParseHtmlColor(core::string(c.text), color)) << c.text;
        ExpectColor(color, c.r, c.g, c.b, c.a);
    }
}

TEST(ColorTemperature, FollowsTheFitOnBothSidesAndClampsTheRange)
{
    const ColorRGBAf warm = ColorTemperatureToRGB(6500.0f);
    EXPECT_EQ(warm.r, 1.0f);
    EXPECT_NEAR(warm.g, 0.94336247f, 1e-5f);
    EXPECT_NEAR(warm.b, 0.98279035f, 1e-5f);
    EXPECT_EQ(warm.a, 1.0f);

    // On the hot side blue saturates at 1 and red falls; on the side of 6500 it is red that
    // saturates.
    const ColorRGBAf cold = ColorTemperatureToRGB(20000.0f);
    EXPECT_NEAR(cold.r, 0.39244250f, 1e-5f);
    EXPECT_NEAR(cold.g, 0.55627275f, 1e-5f);
    EXPECT_EQ(cold.b, 1.0f);

    const ColorRGBAf low = ColorTemperatureToRGB(1000.0f);
    EXPECT_NEAR(low.g, 0.04161165f, 1e-5f);
    EXPECT_NEAR(low.b, 0.00333670f, 1e-5f);

    // Compares bytes, since a temperature outside 1000 to 40000 must give exactly the result of
    // the nearest limit.
    auto same = [](const ColorRGBAf& a, const ColorRGBAf& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_TRUE(same(ColorTemperatureToRGB(500.0f), ColorTemperatureToRGB(1000.0f)));
    EXPECT_TRUE(same(ColorTemperatureToRGB(50000.0f), ColorTemperatureToRGB(40000.0f)));
    // At exactly 6570 K red and green take the upper fit while blue still takes the lower one.
    const ColorRGBAf edge = ColorTemperatureToRGB(6570.0f);
    EXPECT_NEAR(edge.g, 0.95172043f, 1e-5f);
    EXPECT_NEAR(edge.b, 0.99831563f, 1e-5f);
}

TEST(ActiveColorSpace, IsUninitializedWithoutPlayerSettings)
{
    EXPECT_EQ(GetActiveColorSpace(), kUninitializedColorSpace);
    SetActiveColorSpaceQuery([] { return kLinearColorSpace; });
    EXPECT_EQ(GetActiveColorSpace(), kLinearColorSpace);
    // The query is global, so it is cleared again; otherwise later tests would see a linear colour
    // space.
    SetActiveColorSpaceQuery(nullptr);
    EXPECT_EQ(GetActiveColorSpace(), kUninitializedColorSpace);
}

namespace
{
// Float to half through the table: the doubled half bits of the exponent plus the shifted
// mantissa, then halved with rounding.
uint16_t FloatToHalfWithTable(float f)
{
    const uint32_t bits = std::bit_cast<uint32_t>(f);
    // The float's eight exponent bits pick the entry. Its low 16 bits hold twice the half's
    // exponent pattern, and its high 16 bits hold the mantissa shift.
    const uint32_t entry = GetHalfFloatTable()[(bits >> 23) & 0xff];
    const uint32_t mantissa = bits & 0x7fffff;
    // The doubled form keeps one extra mantissa bit for rounding. For 1.0009765625 the mantissa
    // 0x2000 shifted by 12 is 2, giving 0x7802; adding 1 and halving gives 0x3c01.
    const uint32_t doubled = (entry & 0xffff) + (mantissa >> (entry >> 16));
    return (uint16_t)(((doubled + 1) >> 1) | ((bits >> 16) & 0x8000));
}
}

TEST(HalfFloatTable, EntriesConvertFloatsToHalves)
{
    BuildHalfFloatTable();
    // Exponent 127 is that of 1.0: 0x7800 is twice 0x3c00. Entry 0 shifts by 24, which clears the
    // whole 23-bit mantissa and yields zero. Entry 255 starts from twice the half infinity,
    // 0x7c00, and keeps the mantissa so that NaN stays distinct from it.
    EXPECT_EQ(GetHalfFloatTable()[127], 0x7800u | (12u << 16));
    EXPECT_EQ(GetHalfFloatTable()[0], 24u << 16);
    EXPECT_EQ(GetHalfFloatTable()[255], 0xf800u | (12u << 16));
    // Beyond ordinary values, these cover the largest finite half (65504), overflow to infinity,
    // the smallest normal half (0x0400), the smallest subnormal (0x0001) and underflow to zero.
    const struct
    {
        float value;
        uint16_t half;
    } cases[] = {
        { 1.0f, 0x3c00 },     { -2.0f, 0xc000 },        { 0.5f, 0x3800 },         { 65504.0f, 0x7bff },
        { 1e6f, 0x7c00 },     { 6.1035156e-05f, 0x0400 }, { 5.9604645e-08f, 0x0001 }, { 3.0517578e-05f, 0x0200 },
        { 1e-10f, 0x0000 },   { 0.333251953125f, 0x3555 }, { INFINITY, 0x7c00 },     { 1.0009765625f, 0x3c01 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToHalfWithTable(c.value), c.half) << c.value;
    // A zero mantissa under the full exponent would turn NaN into infinity, so at least one bit
    // has to survive the shift.
    EXPECT_GT(FloatToHalfWithTable(NAN) & 0x3ff, 0);
}

TEST(PerlinNoise, MatchesTheReferenceNoiseAtSamplePoints)
{
    const struct
    {
        float x, y, value;
    } cases[] = {
        { 0.5f, 0.5f, -0.25f },
        { 1.25f, 3.75f, -0.20895767f },
        { 10.1f, 0.3f, -0.18400525f },
        { 255.5f, 7.25f, 0.07324219f },
        { 123.456f, 78.9f, -0.21301695f },
        { 3.3f, 300.7f, -0.22874709f },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(PerlinNoise2D(c.x, c.y), c.value, 2e-5f) << c.x << ", " << c.y;
        // The noise depends on the magnitude of each coordinate, so flipping one sign or both
        // gives the identical value.
        EXPECT_EQ(PerlinNoise2D(-c.x, -c.y), PerlinNoise2D(c.x, c.y));
        EXPECT_EQ(PerlinNoise2D(-c.x, c.y), PerlinNoise2D(c.x, c.y));
    }
    // Cells repeat every 256 units, and lattice points are zero.
    EXPECT_EQ(PerlinNoise2D(256.5f, 7.25f), PerlinNoise2D(0.5f, 7.25f));
    EXPECT_EQ(PerlinNoise2D(3.0f, 9.0f), 0.0f);
    EXPECT_EQ(PerlinNoise2D(INFINITY, 1.5f), 0.0f);
    EXPECT_EQ(PerlinNoise2D(NAN, 1.5f), 0.0f);
    // The script version moves and scales the raw noise: -0.25 becomes 0.44 / 1.483, about 0.297.
    EXPECT_FLOAT_EQ(PerlinNoiseForScript(0.5f, 0.5f), (-0.25f + 0.69f) / 1.483f);
    // Huge coordinates still land in a cell.
    EXPECT_EQ(PerlinNoise2D(3.0e9f, 0.5f), PerlinNoise2D(3.0e9f - 256.0f * 1024.0f, 0.5f));
}

TEST(SphericalHarmonics, DirectionalLightProjectsOntoTheNineTerms)
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    sh.AddDirectionalLight(Vector3f(0.0f, 0.6f, 0.8f), ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    // The direction has unit length. Terms 1 and 2 follow y and z, for example 0.6 * 0.470588 =
    // 0.282353. Terms 3, 4 and 7 vanish because x is 0, and term 8 is negative because y outweighs
    // x.
    const float expected[9] = { 0.23529412f, 0.28235293f, 0.37647057f, 0.0f, 0.0f,
                                0.42352935f, 0.06764715f, 0.0f, -0.07941176f };
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(sh.Get(0, i), expected[i], 1e-6f) << i;
        EXPECT_NEAR(sh.Get(1, i), 0.5f * expected[i], 1e-6f) << i;
        EXPECT_EQ(sh.Get(2, i), 0.0f) << i;
    }
}

TEST(SphericalHarmonics, BlackLightAndSumsAndAmbient)
{
    SphericalHarmonicsL2 sh;
    for (int i = 0; i < 27; ++i)
        sh.sh[i] = (float)i;
    const SphericalHarmonicsL2 before = sh;
    // A black light must leave the coefficients bit for bit as they were.
    sh.AddDirectionalLight(Vector3f(0.0f, 0.0f, 1.0f), ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(std::memcmp(&sh, &before, sizeof sh), 0);

    // Ambient light goes into term 0 of each channel and its alpha is ignored. Channels are stored
    // nine apart, so green's term 0 was 9 and becomes 9 + 2 = 11.
    sh.AddAmbient(ColorRGBAf(1.0f, 2.0f, 3.0f, 9.0f));
    EXPECT_EQ(sh.Get(0, 0), 1.0f);
    EXPECT_EQ(sh.Get(1, 0), 11.0f);
    EXPECT_EQ(sh.Get(2, 0), 21.0f);
    EXPECT_EQ(sh.Get(0, 1), 1.0f);

    SphericalHarmonicsL2 sum = before;
    sum.Add(before);
    sum.AddWeighted(before, -0.5f);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(sum.sh[i], 1.5f * i);
}

TEST(SphericalHarmonics, ShaderVectorsPackTheCoefficients)
{
    SphericalHarmonicsL2 sh;
    for (int i = 0; i < 27; ++i)
        sh.sh[i] = (float)i;
    Vector4f v[kSHShaderVectorCount];
    // The linear terms are reordered to x, y, z. Term 6 belongs to 3z^2 - 1, so its constant part
    // is subtracted from term 0 in w, and its z^2 part appears tripled in the quadratic vectors: 6
    // becomes 18 and 24 becomes 72.
    sh.GetShaderConstants(v);
    // Red channel: coefficients 0 to 8; green 9 to 17; blue 18 to 26.
    EXPECT_EQ(v[0], Vector4f(3, 1, 2, 0 - 6));
    EXPECT_EQ(v[1], Vector4f(12, 10, 11, 9 - 15));
    EXPECT_EQ(v[2], Vector4f(21, 19, 20, 18 - 24));
    EXPECT_EQ(v[3], Vector4f(4, 5, 18, 7));
    EXPECT_EQ(v[5], Vector4f(22, 23, 72, 25));
    EXPECT_EQ(v[6], Vector4f(8, 17, 26, 1));
}

TEST(SphericalHarmonics, PropertySheetOverridesTheBuiltinVectors)
{
    Vector4f v[kSHShaderVectorCount];
    // Without a sheet the built-in values are used: zeros, apart from the 1 in the last vector's
    // w.
    GetSHShaderConstantsWithOverrides(nullptr, v);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v[i], Vector4f(0, 0, 0, 0));
    EXPECT_EQ(v[6], Vector4f(0, 0, 0, 1));

    FakeShaderVectorProperties sheet;
    // Property ids 68 to 74 map to vectors 0 to 6. The ids 67, 75 and -1 fall outside that range
    // and must have no effect, and a vector the sheet does not hold keeps its built-in value, as
    // v[1] shows.
    sheet.Add(68, Vector4f(1, 2, 3, 4));
    sheet.Add(74, Vector4f(5, 6, 7, 8));
    sheet.Add(75, Vector4f(9, 9, 9, 9));
    sheet.Add(67, Vector4f(9, 9, 9, 9));
    sheet.Add(-1, Vector4f(9, 9, 9, 9));
    GetSHShaderConstantsWithOverrides(&sheet, v);
    EXPECT_EQ(v[0], Vector4f(1, 2, 3, 4));
    EXPECT_EQ(v[1], Vector4f(0, 0, 0, 0));
    EXPECT_EQ(v[6], Vector4f(5, 6, 7, 8));
}
