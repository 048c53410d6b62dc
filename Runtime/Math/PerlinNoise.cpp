/*
 * Evaluates gradient noise at a 2D point: it finds the unit cell holding the point, hashes the
 * four corners through a permutation table, and blends the corner gradients with smoothed weights.
 * No state is kept, so equal inputs give equal results. The cell index is taken modulo 256, so the
 * pattern repeats every 256 units along each axis, and the absolute values mirror it about both
 * axes.
 */
#include "Runtime/Math/PerlinNoise.h"

#include <cmath>

namespace
{
// Ken Perlin's reference permutation, stored twice so corner hashes never wrap.
const unsigned char kPermutation[512] = {
#define ORVAN_PERLIN_PERMUTATION \
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37, 240, \
    21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177, 33, 88, \
    237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, \
    83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63, 161, 1, \
    216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, \
    186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, \
    58, 17, 182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, \
    172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97, 228, 251, 34, \
    242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31, 181, 199, \
    106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114, 67, 29, 24, 72, \
    243, 141, 128, 195, 78, 66, 215, 61, 156, 180
    ORVAN_PERLIN_PERMUTATION, ORVAN_PERLIN_PERMUTATION
#undef ORVAN_PERLIN_PERMUTATION
};

// First and second derivatives are 0 at t = 0 and t = 1, which hides the cell borders. Fade(0.5) =
// 0.125 * (0.5 * -12 + 10) = 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Lerp(float t, float a, float b) { return a + t * (b - a); }

// Perlin's gradient of the hashed corner, dotted with the offset (x, y, 0).
float Gradient(int hash, float x, float y)
{
    // Sixteen cases from four bits: h = 0 gives x + y, h = 5 gives -x.
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : 0.0f);
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}

// Integer cell (modulo 256) and offset inside it of a non-negative coordinate.
void SplitCoordinate(float v, int& cell, float& offset)
{
    const float whole = std::floor(v);
    // The remainder is taken in float because the floor of a large coordinate may not fit an int.
    cell = (int)std::fmod(whole, 256.0f);
    offset = v - whole;
}
}

float PerlinNoise2D(float x, float y)
{
    // The noise is taken on the absolute values; an infinite or NaN coordinate has no cell.
    x = std::fabs(x);
    y = std::fabs(y);
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.0f;
    int X, Y;
    // x is both input and output; this works because SplitCoordinate takes v by value.
    SplitCoordinate(x, X, x);
    SplitCoordinate(y, Y, y);
    const float u = Fade(x);
    const float v = Fade(y);
    const unsigned char* p = kPermutation;
    // A is at most 255 + 255 = 510, so p[A + 1] reaches at most 511, the last entry.
    const int A = p[X] + Y;
    const int AA = p[A];
    const int AB = p[A + 1];
    const int B = p[X + 1] + Y;
    const int BA = p[B];
    const int BB = p[B + 1];
    return Lerp(v, Lerp(u, Gradient(p[AA], x, y), Gradient(p[BA], x - 1.0f, y)),
                   Lerp(u, Gradient(p[AB], x, y - 1.0f), Gradient(p[BB], x - 1.0f, y - 1.0f)));
}
