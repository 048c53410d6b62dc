// The force fields' noise: its constants, the floor that lands integral values of 0 and below one cell low, the
// kit's own gradient rows, and values of both noises and their octave sums at chosen points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Game/EffectScripts/FieldNoise.h"

namespace {

using Game::FieldNoise;
using Game::FieldNoiseB;
namespace Math = Game::FieldNoiseMath;

TEST(FieldNoiseTest, ConstantsFloorAndTableAreThePinnedOnes) {
    EXPECT_EQ(FieldNoise::skewFactor, 0.33333334f);
    EXPECT_EQ(FieldNoise::unskewFactor, 0.16666667f);
    EXPECT_EQ(FieldNoiseB::skewFactor, FieldNoise::skewFactor);

    struct FloorCase { float v; int32_t floor; };
    const FloorCase floors[] = {
        {0.0f, -1}, {-2.0f, -3}, {-0.5f, -1}, {0.5f, 0}, {1.0f, 1}, {3.7f, 3}, {-3.7f, -4},
        // Out of range the managed conversion saturates instead of being undefined; NaN converts to 0.
        {1e10f, INT32_MAX}, {NAN, -1},
    };
    for (const FloorCase& c : floors) EXPECT_EQ(FieldNoise::FastFloor(c.v), c.floor) << c.v;

    // Every entry of 0..255 once in each half, the halves equal.
    const uint8_t* p = Math::Permutation();
    int seen[256] = {};
    for (int i = 0; i < 256; ++i) ++seen[p[i]];
    for (int v = 0; v < 256; ++v) ASSERT_EQ(seen[v], 1) << v;
    EXPECT_EQ(std::memcmp(p, p + 256, 256), 0);
}

TEST(FieldNoiseTest, TheGradientRowsAreTheKitsOwn) {
    // At (1, 2, 4) each row gives a distinct sum; rows 5 and 6 are zero; the hash is taken mod 16.
    const float rows[16] = {3, 1, -1, -3, 2, 0, 0, -2, 3, -1, 1, -3, 6, -1, 1, -6};
    for (int h = 0; h < 16; ++h) {
        EXPECT_EQ(Math::Grad(h, 1.0f, 2.0f, 4.0f), rows[h]) << h;
        EXPECT_EQ(Math::Grad(h + 32, 1.0f, 2.0f, 4.0f), rows[h]) << h + 32;
    }
    EXPECT_EQ(Math::Fade(0.0f), 0.0f);
    EXPECT_EQ(Math::Fade(0.5f), 0.5f);
    EXPECT_EQ(Math::Fade(1.0f), 1.0f);
}

TEST(FieldNoiseTest, NoiseValuesAtChosenPoints) {
    struct Case { float x, y, z; float perlin; };
    const Case perlin[] = {
        // Integral points: every offset into the cell is 0, or 1 in a cell one low, and every row is 0 there.
        {1, 2, 3, 0.0f}, {0, 0, 0, 0.0f}, {-2, -3, -1, 0.0f}, {255, 256, 1000, 0.0f},
        // y and z integral and above 0: only the x edge counts. Hashes of rows 4 and 9: 0.936 x lerp(0.5, 2 x 0.5,
        // -0.5 - 0) = 0.234; rows 6 and 8: 0.936 x lerp(0.5, 0, -0.5) = -0.234.
        {0.5f, 4, 1, 0.234f}, {0.5f, 2, 1, -0.234f},
        {0.25f, 0.5f, 0.75f, 0.164265244f}, {-1.3f, 2.6f, 0.1f, 0.206794599f}, {10.5f, -3.25f, 7.75f, 0.400346878f},
    };
    for (const Case& c : perlin) {
        EXPECT_NEAR(FieldNoise::Perlin(c.x, c.y, c.z), c.perlin, 2e-6f) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(FieldNoiseB::Perlin(c.x, c.y, c.z), FieldNoise::Perlin(c.x, c.y, c.z));
    }
    const Case simplex[] = {
        // The origin skews into the cell one low on every axis; only the far corner is in reach, at offset 0.
        {0, 0, 0, 0.0f},
        {0.25f, 0.5f, 0.75f, -0.366246875f}, {-1.3f, 2.6f, 0.1f, -0.247151432f}, {10.5f, -3.25f, 7.75f, -0.223661458f},
    };
    for (const Case& c : simplex)
        EXPECT_NEAR(FieldNoise::Simplex(c.x, c.y, c.z), c.perlin, 4e-6f) << c.x << " " << c.y << " " << c.z;
}

TEST(FieldNoiseTest, OctaveSumsAreNormalisedByTheirWeights) {
    const float x = 0.3f, y = -1.7f, z = 2.2f, f = 1.5f;
    for (int32_t octaves : {-1, 0, 1}) {
        EXPECT_EQ(FieldNoise::FractalPerlin(octaves, x, y, z, f, 2.0f, 0.5f), FieldNoise::Perlin(x * f, y * f, z * f));
        EXPECT_EQ(FieldNoise::FractalSimplex(octaves, x, y, z, f, 2.0f, 0.5f), FieldNoise::Simplex(x * f, y * f, z * f));
    }
    const float two = (FieldNoise::Perlin(x * f, y * f, z * f) + 0.5f * FieldNoise::Perlin(x * 2 * f, y * 2 * f, z * 2 * f)) / 1.5f;
    EXPECT_NEAR(FieldNoise::FractalPerlin(2, x, y, z, f, 2.0f, 0.5f), two, 1e-6f);
    const float three = (FieldNoise::Simplex(x * f, y * f, z * f) + 0.25f * FieldNoise::Simplex(x * 3 * f, y * 3 * f, z * 3 * f) +
                         0.0625f * FieldNoise::Simplex(x * 9 * f, y * 9 * f, z * 9 * f)) / 1.3125f;
    EXPECT_NEAR(FieldNoise::FractalSimplex(3, x, y, z, f, 3.0f, 0.25f), three, 1e-6f);
    // Far beyond the 32-bit range the floor saturates (undefined for a plain cast, which the sanitizer reports);
    // in range the noise stays finite.
    (void)FieldNoise::Perlin(3e9f, -3e9f, 1e20f);
    (void)FieldNoise::Simplex(3e9f, -3e9f, 1e20f);
    EXPECT_TRUE(std::isfinite(FieldNoise::Perlin(1e6f + 0.5f, -1e6f, 4096.25f)));
}

}  // namespace
