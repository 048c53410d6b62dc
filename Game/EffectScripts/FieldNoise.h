// The coherent noise the particle force fields sample: 3D Perlin and simplex noise and their octave sums, over one
// 512-entry permutation table. Two classes of the same code exist for the two field kits.
#pragma once
#include <cstdint>

#include "Game/EffectScripts/TwinClass.h"
#include "Zorbel/Runtime.h"

namespace Game {

namespace FieldNoiseMath {
inline constexpr float kSkewFactor = 1.0f / 3.0f;
inline constexpr float kUnskewFactor = 1.0f / 6.0f;
// A permutation of 0..255 written twice, so that sums of two entries index it without masking.
const uint8_t* Permutation();
int32_t FastFloor(float v);
float Fade(float t);
float Grad(int32_t hash, float x, float y, float z);
float Perlin(float x, float y, float z);
float Simplex(float x, float y, float z);
float FractalPerlin(int32_t octaves, float x, float y, float z, float frequency, float lacunarity, float persistence);
float FractalSimplex(int32_t octaves, float x, float y, float z, float frequency, float lacunarity, float persistence);
}  // namespace FieldNoiseMath

// Kit selects the registered class: 0 FieldNoise, 1 FieldNoiseB. Both read the same table.
template <int Kit>
class FieldNoiseOf final : public Managed::System::Object {
    ZORBEL_CLASS(FieldNoiseOf, Managed::System::Object)
    static inline float skewFactor = FieldNoiseMath::kSkewFactor;
    static inline float unskewFactor = FieldNoiseMath::kUnskewFactor;

    static int32_t FastFloor(float v) { return FieldNoiseMath::FastFloor(v); }
    static float Perlin(float x, float y, float z) { return FieldNoiseMath::Perlin(x, y, z); }
    static float Simplex(float x, float y, float z) { return FieldNoiseMath::Simplex(x, y, z); }
    static float FractalPerlin(int32_t octaves, float x, float y, float z, float frequency, float lacunarity,
                               float persistence) {
        return FieldNoiseMath::FractalPerlin(octaves, x, y, z, frequency, lacunarity, persistence);
    }
    static float FractalSimplex(int32_t octaves, float x, float y, float z, float frequency, float lacunarity,
                                float persistence) {
        return FieldNoiseMath::FractalSimplex(octaves, x, y, z, frequency, lacunarity, persistence);
    }
};

using FieldNoise = FieldNoiseOf<0>;
using FieldNoiseB = FieldNoiseOf<1>;
TWIN_CLASS_DECL(FieldNoise)
TWIN_CLASS_DECL(FieldNoiseB)

void RegisterFieldNoise(zorbel::ImageBuilder& b);

}  // namespace Game
