/*
 * Checks how Polygon2D builds and replaces its list of paths: directly by index or count, or
 * generated as an ellipse, a default square or the shape of a sprite. A rule checked across
 * several tests is that paths carry the memory label of the polygon, whatever label their source
 * had. FakeSprite stands in for the sprite and records the arguments it receives, so a test can
 * tell which of its two shapes was used.
 */
#include "Runtime/Geometry/Polygon2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Tests/Support/LogCapture.h"

namespace
{
using Path = Polygon2D::Path;

// The label belongs to the temporary path, so passing one that differs from the polygon's shows
// whether the label is replaced on copying.
Path MakePath(std::vector<Vector2f> points, MemLabelId label = kMemDefault)
{
    Path path(label);
    for (const Vector2f& p : points)
        path.push_back(p);
    return path;
}

std::vector<Vector2f> Points(const Path& path)
{
    return std::vector<Vector2f>(path.begin(), path.end());
}

const char* const kOutOfBounds = "Failed setting path. Index is out of bounds.";

TEST(Polygon2D, SetPathCreatesPathZeroAndRefusesOtherIndicesOutOfRange)
{
    Polygon2D polygon(kMemPhysics2D);
    const Path points = MakePath({{1, 2}, {3, 4}});
    {
        orvan::test::LogCapture log;
        // Index 0 is accepted on an empty polygon, but index 1 would leave a gap. It is logged as
        // an error and the polygon stays empty.
        polygon.SetPath(1, points);
        EXPECT_EQ(polygon.GetPathCount(), 0u);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, kOutOfBounds);
        EXPECT_EQ(log.Entries()[0].mode, kError);
    }
    polygon.SetPath(0, points);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(Points(polygon.GetPath(0)), Points(points));
    // The copy carries the polygon's label, not the source's.
    EXPECT_EQ(polygon.GetPath(0).get_memory_label(), kMemPhysics2D);
    {
        orvan::test::LogCapture log;
        polygon.SetPath(-1, points);
        EXPECT_TRUE(log.HasMessage(kOutOfBounds));
        EXPECT_EQ(polygon.GetPathCount(), 1u);
    }
}

TEST(Polygon2D, SetPathWithItsOwnPathEmptiesIt)
{
    Polygon2D polygon(kMemPhysics2D);
    polygon.SetPath(0, MakePath({{1, 2}, {3, 4}}));
    // The source is the very path being replaced, so its points are lost and even its storage is
    // released. A caller who wants to keep the points has to pass a copy.
    polygon.SetPath(0, polygon.GetPath(0));
    EXPECT_TRUE(polygon.GetPath(0).empty());
    EXPECT_EQ(polygon.GetPath(0).capacity(), 0u);
}

TEST(Polygon2D, SetPathCountAddsEmptyLabelledPathsAndDropsTheRest)
{
    Polygon2D polygon(kMemPhysics2D);
    polygon.SetPathCount(3);
    ASSERT_EQ(polygon.GetPathCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(polygon.GetPath(i).empty());
        EXPECT_EQ(polygon.GetPath(i).get_memory_label(), kMemPhysics2D);
    }
    // Index 2 is the last valid one after SetPathCount(3). Shrinking to 1 then drops this filled
    // path along with the empty one before it.
    polygon.SetPath(2, MakePath({{5, 5}}));
    polygon.SetPathCount(1);
    EXPECT_EQ(polygon.GetPathCount(), 1u);
}

TEST(Polygon2D, EllipseStartsAtTheTopAndRunsCounterClockwise)
{
    Polygon2D polygon;
    polygon.SetPath(0, MakePath({{9, 9}}));
    // Two paths are set up first to show that generating an ellipse replaces the whole list, not
    // just path 0.
    polygon.SetPathCount(2);
    polygon.GenerateEllipse(4, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    // Four points are 90 degrees apart, starting at the centre plus the vertical radius. They are
    // compared with a tolerance because sine and cosine do not give exact zeros in floating point.
    const std::vector<Vector2f> expected = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    ASSERT_EQ(polygon.GetPath(0).size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(polygon.GetPath(0)[i].x, expected[i].x, 1e-6f);
        EXPECT_NEAR(polygon.GetPath(0)[i].y, expected[i].y, 1e-6f);
    }
    polygon.GenerateEllipse(5, Vector2f(2, 3), Vector2f(10, 20));
    ASSERT_EQ(polygon.GetPath(0).size(), 5u);
    // The first point is the centre (10, 20) raised by the vertical radius 3.
    EXPECT_EQ(polygon.GetPath(0)[0], Vector2f(10, 23));
}

TEST(Polygon2D, SanitizeReplacesOnlyNonFinitePoints)
{
    Polygon2D polygon;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad component discards the whole point, so the 3 next to the NaN is lost as well. The
    // value 1e38 is finite but its square overflows a float, so a test based on the vector's
    // length would wrongly reject it.
    polygon.SetPath(0, MakePath({{nan, 3}, {1e38f, 3}, {2, -inf}, {4, 5}}));
    polygon.SanitizePoints();
    EXPECT_EQ(Points(polygon.GetPath(0)), (std::vector<Vector2f>{{0, 0}, {1e38f, 3}, {0, 0}, {4, 5}}));
}

TEST(Polygon2D, DefaultShapeKeepsPathZeroAndAppendsTheSquare)
{
    const std::vector<Vector2f> square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    Polygon2D empty;
    empty.SetDefaultShape();
    ASSERT_EQ(empty.GetPathCount(), 1u);
    EXPECT_EQ(Points(empty.GetPath(0)), square);

    Polygon2D polygon;
    polygon.SetPathCount(2);
    polygon.SetPath(0, MakePath({{7, 7}}));
    // The extra path is removed, but the point already in path 0 stays in front of the four
    // corners, giving five points.
    polygon.SetDefaultShape();
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    std::vector<Vector2f> expected = {{7, 7}};
    expected.insert(expected.end(), square.begin(), square.end());
    EXPECT_EQ(Points(polygon.GetPath(0)), expected);
}

class FakeSprite : public SpriteShapeSource
{
public:
    // Left empty unless a test fills it, which is what makes GenerateFromSprite fall back to
    // GenerateOutline.
    const Paths& GetPhysicsShape() const override { return physicsShape; }
    void GenerateOutline(int alphaTolerance, int holeDetection, Paths& paths, int extrusion, float detail) const override
    {
        lastCall = {alphaTolerance, holeDetection, extrusion};
        lastDetail = detail;
        paths.clear();
        for (const Path& path : outline)
            paths.push_back(path);
    }

    Paths physicsShape{kMemDefault};
    Paths outline{kMemDefault};
    // Mutable because GenerateOutline is const. It stays empty until the first call, so emptiness
    // proves that no outline was requested.
    mutable std::vector<int> lastCall;
    mutable float lastDetail = 0.0f;
};

TEST(Polygon2D, GeneratesFromTheOutlineWhenTheSpriteHasNoPhysicsShape)
{
    FakeSprite sprite;
    sprite.outline.push_back(MakePath({{0.5f, 0.25f}, {1, 2}}));
    sprite.outline.push_back(MakePath({{3, 3}}));
    Polygon2D polygon(kMemPhysics2D);
    polygon.SetPathCount(5);
    polygon.GenerateFromSprite(sprite, Vector2f(0, 0), 200, 1, 0.25f);
    // The recorded order is alpha tolerance, hole detection, extrusion. The caller passes no
    // extrusion, and the sprite receives 0.
    EXPECT_EQ(sprite.lastCall, (std::vector<int>{200, 1, 0}));
    EXPECT_EQ(sprite.lastDetail, 0.25f);
    // The five paths from before are gone and only the two from the sprite remain.
    ASSERT_EQ(polygon.GetPathCount(), 2u);
    EXPECT_EQ(Points(polygon.GetPath(0)), (std::vector<Vector2f>{{0.5f, 0.25f}, {1, 2}}));
    EXPECT_EQ(polygon.GetPath(1).get_memory_label(), kMemPhysics2D);
}

TEST(Polygon2D, PhysicsShapeWinsAndAnyNonZeroOffsetApplies)
{
    FakeSprite sprite;
    sprite.physicsShape.push_back(MakePath({{1, 1}, {2, 2}}));
    sprite.outline.push_back(MakePath({{9, 9}}));
    Polygon2D polygon;
    polygon.GenerateFromSprite(sprite, Vector2f(0.5f, -1), 200, 1, 0.25f);
    EXPECT_TRUE(sprite.lastCall.empty());
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    // The offset is added to each point: (1, 1) becomes (1.5, 0) and (2, 2) becomes (2.5, 1).
    EXPECT_EQ(Points(polygon.GetPath(0)), (std::vector<Vector2f>{{1.5f, 0}, {2.5f, 1}}));

    // NaN compares unequal to zero, so this offset counts as non-zero and is added, which turns
    // the x coordinates into NaN.
    polygon.GenerateFromSprite(sprite, Vector2f(std::numeric_limits<float>::quiet_NaN(), 0), 200, 1, 0.25f);
    EXPECT_TRUE(std::isnan(polygon.GetPath(0)[0].x));
}
}  // namespace
