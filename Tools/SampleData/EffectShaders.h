#pragma once
// The sprite effects' own shaders, one per effect, made from one table: each row names the properties its effect
// writes (the shader declares exactly those, and the sprite texture), a step on the texture coordinate before the
// sprite is sampled and a step on the sampled colour after. Every shader has a GLSL ES 3.00 and a GLSL ES 1.00
// text over the sprite vertex layout and a Metal form drawing the plain sprite, draws premultiplied like the
// sample sprite shader and takes its colour blend from the effect's blend properties when the effect writes them
// (defaults: addition of the premultiplied colour, shadows off), so an effect that never writes them still draws.
#include <cstdint>
#include <string>
#include <vector>

class PreloadData;
class ScriptMapper;

namespace orvan::sample
{
class SampleFileBuilder;

enum class EffectPropertyKind
{
    kFloat,
    kColour,
    kTexture,
};

struct EffectShaderProperty
{
    const char* name;
    EffectPropertyKind kind;
};

struct EffectShaderRow
{
    int effect;
    // What the effect writes, in its write order; the blend and shadow block is added for blending effects.
    std::vector<EffectShaderProperty> properties;
    bool blending;
    // GLSL run on `highp vec2 uv` before the sprite texture is read, and on `vec4 c` after; FX_TEX(sampler, uv)
    // reads a texture in either language, `_Time` is the engine's time vector.
    const char* uvStep;
    const char* colourStep;
    bool readsTime;
};

// Effects 1 to 24, 72 to 80 and 101 to 104, then 25 to 38 and 97 to 108, then 81 to 96, 110 to 116 and 142 to
// 150, then 39 to 47 and 64 to 71, then 48 to 55 and 125 to 132, then 56 to 63, 117 to 124 and 133 to 141 (36 draws with 35's shader, 109 with 108's).
const std::vector<EffectShaderRow>& EffectShaderRows();
// The effect whose row the effect draws with: its own, or the one whose shader it shares (36 draws with 35's, 109 with 108's).
int EffectShaderRowEffect(int effect);
// "Effects/Sprite" and the effect's number in three digits.
std::string EffectShaderAssetName(int effect);
// The row's program texts.
std::string EffectShaderGles3(const EffectShaderRow& row);
std::string EffectShaderGles2(const EffectShaderRow& row);
// The stored shader.
std::vector<uint8_t> EffectShaderBytes(const EffectShaderRow& row);

// One shader per row at firstLocalID + index in the assets file, each preloaded; false, logged, when one cannot
// be made.
bool AddEffectShaders(SampleFileBuilder& assets, PreloadData& preload, int64_t firstLocalID);
// Lists the shaders AddEffectShaders makes in the assets file of that name under their names.
void MapEffectShaders(SampleFileBuilder& managers, ScriptMapper& mapper, const char* assetsFile, int64_t firstLocalID);
}
