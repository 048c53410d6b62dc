#pragma once
// The shapes the level's sprites show, drawn texel by texel: discs, rounded boxes, the L of the L body, outlines of
// the trigger zones, the rings of the tap target and the buttons with a mark of their own (a digit's tile is a button
// marked with its digit). Each is filled with its
// colour inside a darker rim, its edge smoothed over one texel, transparent outside.
#include <cstdint>
#include <vector>

namespace orvan::sample
{
enum class LevelShape
{
    Disc,
    Box,
    LShape,       // a square without its top-right quarter
    Outline,      // a box's rim only, the inside faintly filled
    RingOutline,  // a disc's rim only, the inside faintly filled
    Target,       // a disc with rings round its filled centre
    Button,       // a rounded box with a light mark in the middle
};

// The marks of the buttons: what each one's tap does, at a glance.
enum class ButtonMark
{
    None,
    Cross,
    Bars1,
    Bars2,
    Bars4,
    Bars6,
    Ring,
    Dot,
    Triangle,
    TwoTriangles,
    // The digits 0 to 9 in seven segments, in order.
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
};

struct Rgba
{
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba&) const = default;
};

struct LevelSpriteLook
{
    LevelShape shape = LevelShape::Box;
    float width = 1.0f;    // world units
    float height = 1.0f;
    Rgba fill;
    ButtonMark mark = ButtonMark::None;
};

// Texels per world unit of every level sprite.
inline constexpr int kLevelSpritePixelsPerUnit = 32;

// The texture's size in texels for a look.
int LevelShapeTexelsWide(const LevelSpriteLook& look);
int LevelShapeTexelsHigh(const LevelSpriteLook& look);
// RGBA8 texels, the bottom row first (as textures store them).
std::vector<uint8_t> DrawLevelShape(const LevelSpriteLook& look);
// The colour of the mark on a button.
Rgba LevelButtonMarkColour();
}
