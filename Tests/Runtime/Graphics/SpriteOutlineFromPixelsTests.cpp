// Sprite outlines traced from texture alpha: which pixels are read, where the pivot puts the
// points, the extrude and detail rules, and unreadable textures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteOutline.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace orvan::test
{
inline namespace sprite_outline_pixel_tests
{
using Paths = std::vector<dynamic_array<Vector2f>>;

TEST(SpriteOutlinePixelRect, TheRectangleIsWidenedToWholePixelsAndClampedByOnePixelAtMost)
{
    struct Case
    {
        Rectf rect;
        bool accepted;
        SpriteOutlinePixelRect expected;
    };
    const float nan = std::nanf("");
    // The low edge is rounded down and the high edge up: x from 10.5 to 42.5 becomes 10 to 43, so
    // 33 pixels. With a texture 64 wide, a right edge at 65 is one pixel over and is cut back to
    // 64, leaving 24, but 66 is refused. On the left, -0.5 rounds down to -1 and is refused too,
    // as are an empty width and a value that is not a number.
    const Case cases[] = {
        {Rectf(10.5f, 20.25f, 32, 32), true, {10, 20, 33, 33}},
        {Rectf(40, 0, 25, 10), true, {40, 0, 24, 10}},
        {Rectf(40, 0, 26, 10), false, {}},
        {Rectf(-0.5f, 0, 8, 8), false, {}},
        {Rectf(0, 0, 0, 8), false, {}},
        {Rectf(nan, 0, 8, 8), false, {}},
    };
    for (const Case& c : cases)
    {
        SpriteOutlinePixelRect area;
        ASSERT_EQ(ComputeSpriteOutlinePixelRect(c.rect, 64, 64, area), c.accepted) << c.rect.x << " " << c.rect.width;
        if (!c.accepted)
            continue;
        EXPECT_EQ(area.x0, c.expected.x0);
        EXPECT_EQ(area.y0, c.expected.y0);
        EXPECT_EQ(area.width, c.expected.width);
        EXPECT_EQ(area.height, c.expected.height);
    }
}

// An 8 x 8 readable texture, transparent but for an opaque 4 x 4 block at (2, 2), under a sprite
// covering all of it at 2 pixels per unit.
class SpriteOutlineFromPixels : public testing::Test
{
protected:
    SpriteOutlineFromPixels()
    {
        EnsureObjectSystemStarted();
        m_Texture = CreateObject<Texture2D>();
        m_Texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1);
        ImageReference image;
        m_Texture->GetWritableImage(image, 0, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                uint8_t* texel = image.data + y * image.rowBytes + x * 4;
                texel[0] = texel[1] = texel[2] = 255;
                // Colour is white in every texel, so alpha alone separates the block from its
                // surroundings.
                texel[3] = x >= 2 && x < 6 && y >= 2 && y < 6 ? 255 : 0;
            }
        m_Sprite = CreateObject<Sprite>(kMemResource);
        m_Sprite->m_Rect = Rectf(0, 0, 8, 8);
        m_Sprite->m_PixelsToUnits = 2.0f;
        // The sprite refers to its texture by instance ID, not by pointer.
        m_Sprite->GetRenderData().texture = m_Texture->GetInstanceID();
    }
    ~SpriteOutlineFromPixels() override
    {
        DeleteObject(m_Sprite);
        DeleteObject(m_Texture);
    }

    Paths Outline(int extrude = 0, float detail = 0.25f)
    {
        Paths paths;
        // The extrude is passed on unclamped; limits and the meaning of a negative value are left
        // to the sprite.
        m_Sprite->GenerateOutline(200, true, paths, extrude, detail);
        return paths;
    }

    static std::vector<Vector2f> Points(const Paths& paths)
    {
        std::vector<Vector2f> points;
        for (const dynamic_array<Vector2f>& path : paths)
            points.insert(points.end(), path.begin(), path.end());
        return points;
    }

    Texture2D* m_Texture = nullptr;
    Sprite* m_Sprite = nullptr;
};

TEST_F(SpriteOutlineFromPixels, TheOpaqueBlockIsOutlinedInLocalUnitsAroundThePivot)
{
    const Paths paths = Outline();
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_GE(paths[0].size(), 4u);
    // The bounds start inverted and far outside the sprite, so the first point replaces all four.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vector2f& point : paths[0])
    {
        // Whole pixels from the pivot (the rectangle's centre), halved.
        EXPECT_EQ(point.x * 2.0f, std::floor(point.x * 2.0f));
        EXPECT_EQ(point.y * 2.0f, std::floor(point.y * 2.0f));
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    // The block spans -1..1 units; grown by the one-pixel extrude and the outward push, at most
    // three pixels more on each side.
    EXPECT_LE(minX, -1.0f);
    EXPECT_GE(maxX, 1.0f);
    EXPECT_LE(minY, -1.0f);
    EXPECT_GE(maxY, 1.0f);
    // The block reaches 2 pixels from the pivot; 3 more make 5 pixels, which is 2.5 units at 2
    // pixels per unit.
    EXPECT_GE(minX, -2.5f);
    EXPECT_LE(maxX, 2.5f);
}

TEST_F(SpriteOutlineFromPixels, TheOffsetAndAPartialFirstPixelMoveEveryPoint)
{
    const std::vector<Vector2f> centred = Points(Outline());
    struct Case
    {
        Rectf rect;
        Vector2f offset;
        Vector2f shift; // in units
    };
    // The offset is in pixels and moves the points the opposite way: (2, -4) at 2 pixels per unit
    // shifts them by (-1, 2). In the second row half a pixel becomes 0.25 units.
    const Case cases[] = {
        {Rectf(0, 0, 8, 8), Vector2f(2, -4), Vector2f(-1.0f, 2.0f)},
        // Pixels 0..8 are still read; the pivot sits half a pixel left of their centre.
        {Rectf(0.5f, 0, 7.5f, 8), Vector2f(0, 0), Vector2f(0.25f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        // Both fields are set for each case, so nothing of the previous one carries over.
        m_Sprite->m_Rect = c.rect;
        m_Sprite->m_Offset = c.offset;
        const std::vector<Vector2f> moved = Points(Outline());
        // The same pixels are traced, so the points must match one to one; the loop below indexes
        // both lists and relies on equal lengths.
        ASSERT_EQ(moved.size(), centred.size());
        for (size_t i = 0; i < moved.size(); ++i)
        {
            EXPECT_FLOAT_EQ(moved[i].x, centred[i].x + c.shift.x) << i;
            EXPECT_FLOAT_EQ(moved[i].y, centred[i].y + c.shift.y) << i;
        }
    }
}

TEST_F(SpriteOutlineFromPixels, ExtrudeCountsFromOneToThirtyTwoAndANegativeOneTakesTheSpritesOwn)
{
    const std::vector<Vector2f> one = Points(Outline(1));
    // An extrude of 0 is raised to 1, and -1 falls back to the sprite's own value, set to 2 here.
    EXPECT_EQ(Points(Outline(0)), one);
    EXPECT_NE(Points(Outline(2)), one);
    m_Sprite->m_Extrude = 2;
    EXPECT_EQ(Points(Outline(-1)), Points(Outline(2)));
    // A 40-pixel texture so that 32 and 100 both stay inside it.
    m_Texture->InitTexture(40, 40, kTexFormatRGBA32, 0, 1);
    // The texture was set up again at a new size, so its image has to be fetched anew. Alpha is
    // the one channel written, leaving a single opaque pixel at (20, 20).
    ImageReference image;
    ASSERT_TRUE(m_Texture->GetWritableImage(image, 0, 0));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            image.data[y * image.rowBytes + x * 4 + 3] = x == 20 && y == 20 ? 255 : 0;
    m_Sprite->m_Rect = Rectf(0, 0, 40, 40);
    EXPECT_EQ(Points(Outline(100)), Points(Outline(32)));
    // Equality of 100 and 32 would also hold if the cap were lower; a different result for 31
    // shows that 32 is the cap.
    EXPECT_NE(Points(Outline(31)), Points(Outline(32)));
}

TEST_F(SpriteOutlineFromPixels, UnreadablePixelsAreReportedAndAMissingTextureIsNot)
{
    // The texture object stays and its pixels go, which is the case that gets a message. The block
    // around the capture ends it before the second one starts listening.
    m_Texture->ReleaseTexData();
    {
        LogCapture log;
        EXPECT_TRUE(Outline().empty());
        EXPECT_EQ(log.Messages(),
            std::vector<std::string>{"Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?"});
    }
    // With no texture assigned there is nothing to trace, so the outline is empty without a
    // message.
    m_Sprite->GetRenderData().texture = 0;
    LogCapture quiet;
    EXPECT_TRUE(Outline().empty());
    EXPECT_EQ(quiet.Count(), 0u);
}
}
}
