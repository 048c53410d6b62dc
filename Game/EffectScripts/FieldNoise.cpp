/*
 * Computes repeatable 3D gradient noise from a permutation table built at compile time, with no
 * state that changes between calls. Perlin and Simplex both find the cell with FastFloor, hash its
 * corners through the table and turn each hash into a slope with Grad; Perlin blends the corners
 * with Fade, while Simplex sums fading contributions. The fractal functions add several octaves of
 * either one. Two registered classes forward to this same code, so equal arguments give equal
 * results from both.
 */
#include "Game/EffectScripts/FieldNoise.h"

#include <array>

#include "Game/EffectScripts/TwinClass.h"
#include "Game/GameImage.h"
#include "Zorbel/Convert.h"

namespace Game {

namespace FieldNoiseMath {

namespace {

// Our own permutation: 0..255 shuffled by a fixed linear congruential sequence, then repeated.
constexpr std::array<uint8_t, 512> MakePermutation() {
    // A Fisher-Yates shuffle: only swaps are made, so each value from 0 to 255 stays in the table
    // exactly once. Changing the seed, a constant or the loop direction changes the pattern of all
    // noise drawn from it.
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
    uint32_t state = 0x2545F491u;
    for (int i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        // The low eight bits are dropped because the low bits of such a generator repeat with
        // short periods. The modulus i + 1 lets an entry stay in place.
        const int j = static_cast<int>((state >> 8) % static_cast<uint32_t>(i + 1));
        const uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    std::array<uint8_t, 512> doubled{};
    // The largest index used is 255 + 1 + 255 = 511, in Simplex, so 512 entries are just enough.
    for (int i = 0; i < 512; ++i) doubled[i] = p[i & 255];
    return doubled;
}

constexpr std::array<uint8_t, 512> kPermutation = MakePermutation();

// The blend factor comes first here, unlike in Mathf::Lerp, and it is not clamped.
float Lerp(float t, float a, float b) { return a + t * (b - a); }

template <float (*Noise)(float, float, float)>
float Fractal(int32_t octaves, float x, float y, float z, float frequency, float lacunarity, float persistence) {
    // One octave, zero or a negative count all give a single plain sample, so the division below
    // never meets a weight from an empty loop.
    if (octaves < 2) return Noise(x * frequency, y * frequency, z * frequency);
    float total = 0.0f, weight = 0.0f, amplitude = 1.0f, f = frequency;
    for (int32_t i = 0; i < octaves; ++i) {
        total += amplitude * Noise(x * f, y * f, z * f);
        weight += amplitude;
        f *= lacunarity;
        amplitude *= persistence;
    }
    // Dividing by the summed amplitudes keeps the range of a single sample whatever the octave
    // count: three octaves at persistence 0.5 weigh 1 + 0.5 + 0.25 = 1.75.
    return total / weight;
}

}  // namespace

const uint8_t* Permutation() { return kPermutation.data(); }

// Integral values of 0 and below land one cell low (fraction 1.0 there); kept, the noise is pinned to it. The
// managed conversion saturates far out, and the managed subtraction wraps.
int32_t FastFloor(float v) {
    // Truncation goes towards zero, so values not above zero need one less: 2.7 gives 2, -1.3
    // gives -1 - 1 = -2, and 0 gives -1.
    const int32_t truncated = zorbel::ConvertToInt32(v);
    return v > 0.0f ? truncated : static_cast<int32_t>(static_cast<uint32_t>(truncated) - 1u);
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero slope and curvature at both ends, so neighbouring
// cells meet without a visible crease.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Not the twelve-direction set: rows 5 and 6 are zero and rows 4-13 are the kit's own.
float Grad(int32_t hash, float x, float y, float z) {
    // Only the low four bits choose the row, so hash 20 uses row 4. Every row is zero at zero
    // offset, which makes Perlin zero at the lattice points.
    switch (hash & 15) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x + x;
        case 5: return 0.0f;
        case 6: return 0.0f;
        case 7: return -x - x;
        case 8: return x + y;
        case 9: return x - y;
        case 10: return -x + y;
        case 11: return -x - y;
        case 12: return y + z;
        case 13: return x - y;
        case 14: return -x + y;
        default: return -y - z;
    }
}

float Perlin(float x, float y, float z) {
    const uint8_t* p = Permutation();
    // At x = 0 the cell is -1 and the fraction 1. Fade then gives full weight to the upper corner,
    // which is lattice point 0 with offset 0, so the result does not jump there.
    const int32_t X = FastFloor(x), Y = FastFloor(y), Z = FastFloor(z);
    const float fx = x - static_cast<float>(X), fy = y - static_cast<float>(Y), fz = z - static_cast<float>(Z);
    // x is the outermost lookup, z the innermost.
    auto g = [&](int dx, int dy, int dz) {
        // Masking after the corner step wraps 256 to 0 and -1 to 255, so the noise repeats every
        // 256 units on each axis.
        const int h = p[((X + dx) & 255) + p[((Y + dy) & 255) + p[(Z + dz) & 255]]];
        return Grad(h, fx - static_cast<float>(dx), fy - static_cast<float>(dy), fz - static_cast<float>(dz));
    };
    const float u = Fade(fx), v = Fade(fy), w = Fade(fz);
    return 0.936f * Lerp(u, Lerp(v, Lerp(w, g(0, 0, 0), g(0, 0, 1)), Lerp(w, g(0, 1, 0), g(0, 1, 1))),
                         Lerp(v, Lerp(w, g(1, 0, 0), g(1, 0, 1)), Lerp(w, g(1, 1, 0), g(1, 1, 1))));
}

float Simplex(float x, float y, float z) {
    const uint8_t* p = Permutation();
    // Skewing turns the tetrahedral grid into unit cubes so that FastFloor can find the cell; t
    // undoes it for the cell's origin. For (0.5, 0.5, 0.5), s is 0.5, the cell is (1, 1, 1), t is
    // 0.5 and the offset is 0.
    const float s = (x + y + z) * kSkewFactor;
    const int32_t i = FastFloor(x + s), j = FastFloor(y + s), k = FastFloor(z + s);
    const float t = static_cast<float>(i + j + k) * kUnskewFactor;
    const float x0 = x - (static_cast<float>(i) - t), y0 = y - (static_cast<float>(j) - t),
                z0 = z - (static_cast<float>(k) - t);
    // Ranks the offsets to pick one of six tetrahedra: the first step goes along the largest axis,
    // the second adds the next largest. Offsets (0.3, 0.1, 0.2) give steps (1, 0, 0) and then (1,
    // 0, 1).
    int i1, j1, k1, i2, j2, k2;
    if (x0 >= y0) {
        if (y0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
        else if (x0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 0; k2 = 1; }
        else { i1 = 0; j1 = 0; k1 = 1; i2 = 1; j2 = 0; k2 = 1; }
    } else {
        if (y0 < z0) { i1 = 0; j1 = 0; k1 = 1; i2 = 0; j2 = 1; k2 = 1; }
        else if (x0 < z0) { i1 = 0; j1 = 1; k1 = 0; i2 = 0; j2 = 1; k2 = 1; }
        else { i1 = 0; j1 = 1; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
    }
    const float G = kUnskewFactor;
    const float corners[4][3] = {
        {x0, y0, z0},
        {x0 - static_cast<float>(i1) + G, y0 - static_cast<float>(j1) + G, z0 - static_cast<float>(k1) + G},
        {x0 - static_cast<float>(i2) + 2.0f * G, y0 - static_cast<float>(j2) + 2.0f * G, z0 - static_cast<float>(k2) + 2.0f * G},
        {x0 - 1.0f + 3.0f * G, y0 - 1.0f + 3.0f * G, z0 - 1.0f + 3.0f * G},
    };
    const int ii = i & 255, jj = j & 255, kk = k & 255;
    const int hashes[4] = {
        p[ii + p[jj + p[kk]]],
        p[ii + i1 + p[jj + j1 + p[kk + k1]]],
        p[ii + i2 + p[jj + j2 + p[kk + k2]]],
        p[ii + 1 + p[jj + 1 + p[kk + 1]]],
    };
    float sum = 0.0f;
    for (int c = 0; c < 4; ++c) {
        const float* v = corners[c];
        const float tc = 0.6f - v[0] * v[0] - v[1] * v[1] - v[2] * v[2];
        // The skip is required, not just quicker: the even power below would turn a negative tc
        // into a positive contribution from a corner out of reach.
        if (tc < 0.0f) continue;
        sum += tc * tc * tc * tc * Grad(hashes[c], v[0], v[1], v[2]);
    }
    return 32.0f * sum;
}

float FractalPerlin(int32_t octaves, float x, float y, float z, float frequency, float lacunarity, float persistence) {
    return Fractal<Perlin>(octaves, x, y, z, frequency, lacunarity, persistence);
}

float FractalSimplex(int32_t octaves, float x, float y, float z, float frequency, float lacunarity, float persistence) {
    return Fractal<Simplex>(octaves, x, y, z, frequency, lacunarity, persistence);
}

}  // namespace FieldNoiseMath

// One list serves both classes, so their registered members stay alike. The two factor fields are
// copies: the noise reads the constants, and writing to a field does not change it.
#define FIELD_NOISE_MEMBERS                                            \
    ZORBEL_STATIC_FIELD(skewFactor, zorbel::kPublic)                   \
    ZORBEL_STATIC_FIELD(unskewFactor, zorbel::kPublic)                 \
    ZORBEL_METHOD(FastFloor, zorbel::kPrivate)                         \
    ZORBEL_METHOD(Perlin, zorbel::kPublic)                             \
    ZORBEL_METHOD(Simplex, zorbel::kPublic)                            \
    ZORBEL_METHOD(FractalPerlin, zorbel::kPublic)                      \
    ZORBEL_METHOD(FractalSimplex, zorbel::kPublic)

TWIN_CLASS_BEGIN(FieldNoise, "FieldNoise", GameImage)
    FIELD_NOISE_MEMBERS
ZORBEL_CLASS_END()

TWIN_CLASS_BEGIN(FieldNoiseB, "FieldNoiseB", GameImage)
    FIELD_NOISE_MEMBERS
ZORBEL_CLASS_END()

void RegisterFieldNoise(zorbel::ImageBuilder& b) {
    b.Add<FieldNoise>();
    b.Add<FieldNoiseB>();
}

}  // namespace Game
