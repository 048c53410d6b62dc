#pragma once
// The cells of the effects stage, one table row each: which effect, on a sprite or a UI image, and either the
// one colour its shader gives the cell (a fixed cell draws a flat sprite, or an image of it) or that it animates;
// where each cell sits in the grid, and the cell map the stage writes beside its data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// A sprite drawn through the effect, or a UI image on a screen-space canvas whose own material the effect
// replaces (the image shows the flat sprite or the checker, as the sprite cell would).
enum class EffectCellPath
{
    kSprite,
    kUi,
};

// What a sprite cell shows besides its effect: the flat sprite (fixed cells) or the checker (animated cells); a
// sprite of its own over a 2 x 2 bilinear texture, whose texels the effect's point sampling shows exactly; or the
// checker with the stage's assigned texture in the effect's texture field.
enum class EffectCellSprite
{
    kUsual,
    kOwnTexels,
    kAssignedTexture,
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
    // Effect 92 or 41 given a forced material of the stage (kEffectForcedMaterialLocalID or
    // kEffectOverrideMaterialLocalID), whose stored values it keeps once it took it over.
    bool forcedMaterial = false;
    EffectCellSprite sprite = EffectCellSprite::kUsual;
};

// The texels of the own-texel cells' textures, row 0 first, straight RGBA in whole steps of 1/255.
const std::array<EffectColour, 4>& EffectCellTexels();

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
// path and either "exact" with the expected 8-bit RGBA, "texels" with the four 8-bit RGBA its texels show (every
// sample one of them) or "animates".
// The 8-bit RGBA a fixed cell shows: its look premultiplied over the camera's clear colour, as the effect shaders
// blend.
std::array<uint8_t, 4> EffectCellExpectedBytes(const EffectCell& cell);
// The same for the look of one texel colour.
std::array<uint8_t, 4> EffectCellExpectedBytes(const EffectCell& cell, const EffectColour& texel);
inline constexpr const char* kEffectCellsMapName = "effects-cells.tsv";
std::string EffectCellsMap();
}
