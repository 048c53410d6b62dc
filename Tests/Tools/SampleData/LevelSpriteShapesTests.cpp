// The level's drawn shapes: each texel is the fill inside the rim, transparent outside the shape, and the L lacks
// its top-right quarter with the texture's bottom row first, as the L body's collider does.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Tools/SampleData/LevelSpriteShapes.h"

namespace orvan::sample
{
namespace
{
// The texel at (x, y) world units from the sprite's middle, y up.
Rgba TexelAt(const LevelSpriteLook& look, const std::vector<uint8_t>& texels, float x, float y)
{
    // Texels are stored row by row from the bottom, four bytes each, so y up needs no flip here.
    // The texture's size comes from the same functions the drawing is checked against.
    const int wide = LevelShapeTexelsWide(look), high = LevelShapeTexelsHigh(look);
    // Adding half the width moves the origin from the sprite's middle to its left edge. Floor,
    // unlike a plain cast, turns a point just left of the edge into column -1, so the range check
    // reports it instead of taking it for column 0.
    const int column = int(std::floor((x + look.width / 2.0f) * float(kLevelSpritePixelsPerUnit)));
    const int row = int(std::floor((y + look.height / 2.0f) * float(kLevelSpritePixelsPerUnit)));
    const size_t at = (size_t(row) * size_t(wide) + size_t(column)) * 4;
    EXPECT_TRUE(column >= 0 && column < wide && row >= 0 && row < high);
    return {texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
}

TEST(LevelSpriteShapes, ShapesAreFilledInsideTransparentOutsideAndTheLLacksItsTopRight)
{
    const Rgba fill{200, 100, 50, 255};
    const Rgba clear{0, 0, 0, 0};
    struct Case
    {
        const char* what;
        LevelSpriteLook look;
        float x, y;
        Rgba expected;
        // Set for points outside the shape, where the colour under a zero alpha does not matter to
        // the test.
        bool alphaOnly = false;    // compare the alpha only
    };
    // The corner probe (0.48, 0.48) is about 0.68 from the middle, beyond the radius of 0.5 yet
    // still inside the square texture.
    const LevelSpriteLook disc{LevelShape::Disc, 1.0f, 1.0f, fill};
    // At 2 by 2 units, probes at plus or minus 0.5 hit the middle of each quarter. A texture
    // stored top row first would swap the two right-hand results.
    const LevelSpriteLook l{LevelShape::LShape, 2.0f, 2.0f, fill};
    // Half the height is 0.25, so the probe at y = 0.23 lies 0.02 below the top edge, on the rim.
    // The inside keeps the fill's colour at alpha 60.
    const LevelSpriteLook outline{LevelShape::Outline, 2.0f, 0.5f, fill};
    const LevelSpriteLook target{LevelShape::Target, 1.0f, 1.0f, fill};
    const LevelSpriteLook button{LevelShape::Button, 1.0f, 1.0f, fill, ButtonMark::Dot};
    const Case cases[] = {
        {"the disc's centre", disc, 0.0f, 0.0f, fill},
        {"the disc's corner", disc, 0.48f, 0.48f, clear, true},
        {"the L's bottom right", l, 0.5f, -0.5f, fill},
        {"the L's top left", l, -0.5f, 0.5f, fill},
        {"the L's bottom left", l, -0.5f, -0.5f, fill},
        {"the L's missing top right", l, 0.5f, 0.5f, clear, true},
        {"the outline's inside", outline, 0.0f, 0.0f, Rgba{fill.r, fill.g, fill.b, 60}},
        {"the outline's rim", outline, 0.0f, 0.23f, fill},
        {"the target's centre", target, 0.0f, 0.0f, fill},
        {"the button's mark", button, 0.0f, 0.0f, LevelButtonMarkColour()},
        {"the button beside its mark", button, 0.3f, 0.0f, fill},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> texels = DrawLevelShape(c.look);
        // Checked before any texel is read, because the index arithmetic relies on this exact
        // size.
        ASSERT_EQ(texels.size(), size_t(LevelShapeTexelsWide(c.look)) * size_t(LevelShapeTexelsHigh(c.look)) * 4) << c.what;
        const Rgba texel = TexelAt(c.look, texels, c.x, c.y);
        if (c.alphaOnly)
            EXPECT_EQ(texel.a, c.expected.a) << c.what;
        else
            EXPECT_EQ(texel, c.expected) << c.what << ": " << int(texel.r) << " " << int(texel.g) << " " << int(texel.b)
                                         << " " << int(texel.a);
    }
}
}
}
