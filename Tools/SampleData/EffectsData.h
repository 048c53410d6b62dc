#pragma once
// The effects stage: every built sprite effect in a cell of one grid under the camera-sprite scene's orthographic
// camera (half-height 1), each cell a sprite drawn through its effect and that effect's own shader. A cell whose
// look is fixed draws a flat-coloured sprite, so the whole cell holds one colour the cell map names; a cell that
// animates draws the sample checker, so its motion shows. Every effect's own shader is in the global assets,
// listed in the ScriptMapper, and so is "Sprites/Default", the sample sprite shader the effects restore when
// disabled; the effects' texture resources are generated 64 x 64 RGBA32 textures in the ResourceManager.
// Adding an effect to the stage is one row of EffectCells().
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Tools/SampleData/BootData.h"

namespace zorbel
{
class Class;
}
namespace Managed::System
{
class Object;
}

namespace orvan::sample
{
// Straight RGBA in 0..1.
using EffectColour = std::array<float, 4>;

// A sprite drawn through the effect, or a UI graphic on a screen-space canvas whose own material the effect
// replaces (its tint stands in for the flat sprite).
enum class EffectCellPath
{
    kSprite,
    kUi,
};

struct EffectCell
{
    int effect;
    const zorbel::Class& (*klass)();
    // The colour the cell shows over a flat sprite of kEffectFlatSpriteColour, as the effect's shader computes it
    // from what the effect writes; null for a cell that animates.
    EffectColour (*exact)(const EffectColour& flat);
    // Sets a constructed instance moving, for the effects that stand still by default.
    void (*setUp)(Managed::System::Object& effect) = nullptr;
    EffectCellPath path = EffectCellPath::kSprite;
};

// The sprite cells in effect order, then the UI cells; one row per cell.
const std::vector<EffectCell>& EffectCells();

// The flat sprite's one texel colour, whole steps of 1/255.
inline constexpr EffectColour kEffectFlatSpriteColour = {200.0f / 255.0f, 150.0f / 255.0f, 100.0f / 255.0f, 1.0f};

// Where cell `index` of `count` sits: its centre in world units and its sprite's side.
struct EffectCellPlace
{
    float x;
    float y;
    float side;
};
EffectCellPlace EffectCellPlacement(size_t index, size_t count);
// The cell's sprite in pixels of the 750 x 1334 frame, top-left origin, x1 and y1 past the last pixel.
struct EffectCellRect
{
    int x0;
    int y0;
    int x1;
    int y1;
};
EffectCellRect EffectCellRectangle(size_t index, size_t count);

// The cell map "effects-cells.tsv" beside the data folder: a header line, then per cell its rectangle, effect,
// path and either "exact" with the expected 8-bit RGBA or "animates".
// The 8-bit RGBA a fixed cell shows: its look premultiplied over the camera's clear colour, as the effect shaders
// blend.
std::array<uint8_t, 4> EffectCellExpectedBytes(const EffectCell& cell);
inline constexpr const char* kEffectCellsMapName = "effects-cells.tsv";
std::string EffectCellsMap();

// The effects' texture resources: the path the effects load and the generated texture's look.
enum class EffectTexturePattern
{
    kNoise,
    kStripes,
    kGradient,
    kSpots,
};
struct EffectTextureResource
{
    const char* path;
    EffectTexturePattern pattern;
};
const std::vector<EffectTextureResource>& EffectTextureResources();
inline constexpr int kEffectTextureSide = 64;
// The texture's RGBA32 texels, row 0 first.
std::vector<uint8_t> EffectTextureTexels(EffectTexturePattern pattern);
// The container key of a resource path: the ResourceManager keeps lower-case paths.
std::string EffectResourceKey(const char* path);

// In globalgamemanagers.assets: the sample sprite shader again under "Sprites/Default", the flat sprite's texture
// and sprite, the texture resources from their first local ID up, then the effect shaders.
inline constexpr int64_t kEffectDefaultShaderLocalID = 38;
inline constexpr int64_t kEffectFlatTextureLocalID = 39;
inline constexpr int64_t kEffectFlatSpriteLocalID = 40;
inline constexpr int64_t kFirstEffectTextureLocalID = 41;
inline constexpr int64_t kFirstEffectShaderLocalID = 100;

// plain: the same cells as plain sample sprites on the sample sprite material, without their effects.
DataFiles MakeEffectsData(SampleDataSession& session, bool plain = false);
}
