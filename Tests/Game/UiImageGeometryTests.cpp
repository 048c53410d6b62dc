// The image graphic's layouts as geometry: rounding and saturation, aspect keeping, border fitting, repeat tile
// planning (the vertex cap, empty and non-finite regions, cut last tiles) and the progress fills' pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Managed/UI/UiImageGeometry.h"

namespace GameTests {
namespace {

namespace ImgGeo = Managed::OrvanEngine::UI::image_geometry;
using GeoRect = Managed::OrvanEngine::Rect;
using GeoV2 = Managed::OrvanEngine::Vector2;
using GeoV3 = Managed::OrvanEngine::Vector3;
using GeoV4 = Managed::OrvanEngine::Vector4;

TEST(UiImageGeometry, RoundingGoesToEvenAndConversionsSaturate)
{
    struct Case { float in; float out; };
    for (const Case c : {Case{0.5f, 0.0f}, {1.5f, 2.0f}, {2.5f, 2.0f}, {-2.5f, -2.0f}, {2.4f, 2.0f}, {2.6f, 3.0f}})
        EXPECT_EQ(ImgGeo::RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(ImgGeo::RoundHalfEven(std::nanf("")), 0.0f);
    EXPECT_EQ(ImgGeo::SaturatingCeil(1e30), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ImgGeo::SaturatingFloor(-1e30), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ImgGeo::SaturatingCeil(std::nan("")), 0);
    EXPECT_EQ(ImgGeo::SaturatingCeil(2.1), 3);
}

TEST(UiImageGeometry, PreservingAspectShrinksTheLongSideAroundThePivot)
{
    // 200 x 100 in 100 x 100, pivot in the middle: 100 x 50, centred vertically.
    const GeoRect wide = ImgGeo::PreserveAspect(GeoRect{-50, -50, 100, 100}, GeoV2{200, 100}, GeoV2{0.5f, 0.5f});
    EXPECT_FLOAT_EQ(wide.m_Width, 100.0f);
    EXPECT_FLOAT_EQ(wide.m_Height, 50.0f);
    EXPECT_FLOAT_EQ(wide.m_YMin, -25.0f);
    EXPECT_FLOAT_EQ(wide.m_XMin, -50.0f);
    // A tall sprite with the pivot at the left keeps the left edge.
    const GeoRect tall = ImgGeo::PreserveAspect(GeoRect{0, 0, 100, 100}, GeoV2{50, 100}, GeoV2{0.0f, 0.5f});
    EXPECT_FLOAT_EQ(tall.m_Width, 50.0f);
    EXPECT_FLOAT_EQ(tall.m_XMin, 0.0f);
}

TEST(UiImageGeometry, DrawingDimensionsLeaveThePaddingOut)
{
    ImgGeo::SpriteSlices s;
    s.size = GeoV2{10, 20};
    s.padding = GeoV4{1, 2, 3, 4};
    const GeoV4 v = ImgGeo::DrawingDimensions(s, GeoRect{0, 0, 100, 100}, false, GeoV2{0.5f, 0.5f});
    EXPECT_FLOAT_EQ(v.x, 10.0f);
    EXPECT_FLOAT_EQ(v.y, 10.0f);
    EXPECT_FLOAT_EQ(v.z, 70.0f);
    EXPECT_FLOAT_EQ(v.w, 80.0f);
}

TEST(UiImageGeometry, BordersFollowTheSnappedRectAndShrinkWhereTheyWouldOverlap)
{
    struct Case { GeoV4 border; GeoRect snapped; GeoRect own; GeoV4 expected; };
    const Case cases[] = {
        {{10, 10, 10, 10}, {0, 0, 100, 100}, {0, 0, 100, 100}, {10, 10, 10, 10}},  // fits: unchanged
        {{30, 5, 10, 5}, {0, 0, 20, 100}, {0, 0, 20, 100}, {15, 5, 5, 5}},         // 40 wide in 20: halved
        {{10, 10, 10, 10}, {0, 0, 102, 100}, {0, 0, 100, 100}, {10.2f, 10, 10.2f, 10}},  // snapped larger
        {{10, 0, 10, 0}, {0, 0, 50, 50}, {0, 0, 0, 50}, {10, 0, 10, 0}},           // an empty own rect is not divided by
    };
    for (const Case& c : cases) {
        const GeoV4 b = ImgGeo::AdjustedBorders(c.border, c.snapped, c.own);
        for (int32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(b[i], c.expected[i]) << "component " << i;
    }
}

std::vector<ImgGeo::QuadCorners> NineSliceQuads(GeoRect r, bool fillCentre)
{
    ImgGeo::SpriteSlices s;
    s.size = GeoV2{32, 32};
    s.border = GeoV4{8, 8, 8, 8};
    s.outer = GeoV4{0, 0, 1, 1};
    s.inner = GeoV4{0.25f, 0.25f, 0.75f, 0.75f};
    std::vector<ImgGeo::QuadCorners> quads;
    ImgGeo::EmitNineSlice(s, r, r, 1.0f, fillCentre, [&](const ImgGeo::QuadCorners& q) { quads.push_back(q); });
    return quads;
}

TEST(UiImageGeometry, NineSliceKeepsBordersAndShrinksThemInANarrowRect)
{
    const auto full = NineSliceQuads(GeoRect{-50, -20, 100, 40}, true);
    ASSERT_EQ(full.size(), 9u);
    EXPECT_FLOAT_EQ(full[0].posMin.x, -50.0f);
    EXPECT_FLOAT_EQ(full[0].posMax.x, -42.0f);  // the left border keeps its 8 units
    EXPECT_FLOAT_EQ(full[8].posMin.x, 42.0f);
    EXPECT_FLOAT_EQ(full[4].uvMin.x, 0.25f);    // the centre samples the inner uvs
    EXPECT_FLOAT_EQ(full[4].uvMax.y, 0.75f);
    EXPECT_EQ(NineSliceQuads(GeoRect{0, 0, 100, 40}, false).size(), 8u);
    // 10 wide with 16 of borders: 5 and 5, no centre column width.
    const auto narrow = NineSliceQuads(GeoRect{0, 0, 10, 40}, true);
    EXPECT_FLOAT_EQ(narrow[0].posMax.x, 5.0f);
    EXPECT_FLOAT_EQ(narrow[3].posMin.x, 5.0f);
    EXPECT_FLOAT_EQ(narrow[3].posMax.x, 5.0f);
}

TEST(UiImageGeometry, RepeatTilesAreCappedAndEmptyOrNonFiniteRegionsHaveNone)
{
    const ImgGeo::RepeatTiles capped = ImgGeo::PlanRepeatTiles(1000, 1000, 1, 1, false, true);
    EXPECT_TRUE(capped.capped);
    EXPECT_EQ(capped.columns, 127);
    EXPECT_EQ(capped.rows, 127);
    EXPECT_EQ(capped.columns * capped.rows * 4, 64516);
    EXPECT_FLOAT_EQ(capped.tileWidth, 1000.0f / 127.0f);

    const ImgGeo::RepeatTiles fits = ImgGeo::PlanRepeatTiles(10, 5, 3, 3, true, true);
    EXPECT_FALSE(fits.capped);
    EXPECT_EQ(fits.columns, 4);
    EXPECT_EQ(fits.rows, 2);

    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float w, h, tw, th; };
    for (const Case c : {Case{0, 0, 0, 0}, {0, 10, 0, 5}, {nan, 10, nan, 5}, {inf, 10, 2, 5}, {10, 10, 0, 0}}) {
        const ImgGeo::RepeatTiles none = ImgGeo::PlanRepeatTiles(c.w, c.h, c.tw, c.th, true, true);
        EXPECT_EQ(none.columns, 0) << c.w << " x " << c.h;
        EXPECT_EQ(none.rows, 0) << c.w << " x " << c.h;
    }
    EXPECT_EQ(ImgGeo::PlanRepeatTiles(10, 10, 1, 1, false, false).columns, 0);
    // Border strips only: (nW + nH + 2) x 8 vertices over the cap shrink the counts.
    const ImgGeo::RepeatTiles strips = ImgGeo::PlanRepeatTiles(10000, 10000, 1, 1, true, false);
    EXPECT_TRUE(strips.capped);
    EXPECT_LE(static_cast<double>(strips.columns + strips.rows + 2) * 8.0, ImgGeo::kMaxRepeatVertices);
}

TEST(UiImageGeometry, RepeatCutsTheLastTilesAndTheirUvs)
{
    ImgGeo::RepeatInput in;
    in.sprite.size = GeoV2{4, 4};
    in.sprite.inner = GeoV4{0, 0, 1, 1};
    in.sprite.outer = GeoV4{0, 0, 1, 1};
    in.snapped = GeoRect{100, 200, 10, 4};
    in.own = in.snapped;
    std::vector<ImgGeo::QuadCorners> quads;
    EXPECT_FALSE(ImgGeo::EmitRepeat(in, [&](const ImgGeo::QuadCorners& q) { quads.push_back(q); }));
    ASSERT_EQ(quads.size(), 3u);  // 4 + 4 + 2
    EXPECT_FLOAT_EQ(quads[2].posMin.x, 108.0f);
    EXPECT_FLOAT_EQ(quads[2].posMax.x, 110.0f);
    EXPECT_FLOAT_EQ(quads[2].uvMax.x, 0.5f);
    EXPECT_FLOAT_EQ(quads[2].posMin.y, 200.0f);

    // A texture that repeats draws one quad whose uvs span the tile count.
    in.textureRepeats = true;
    quads.clear();
    ImgGeo::EmitRepeat(in, [&](const ImgGeo::QuadCorners& q) { quads.push_back(q); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].uvMax.x, 2.5f);

    // A zero-size rect and zero-size sprite tile nothing.
    in.textureRepeats = false;
    in.sprite.size = GeoV2{0, 0};
    in.snapped = GeoRect{0, 0, 0, 0};
    in.own = in.snapped;
    quads.clear();
    ImgGeo::EmitRepeat(in, [&](const ImgGeo::QuadCorners& q) { quads.push_back(q); });
    EXPECT_TRUE(quads.empty());
}

struct ProgressPiece {
    GeoV3 xy[4];
    GeoV3 uv[4];
};

std::vector<ProgressPiece> ProgressPieces(int32_t shape, float amount, int32_t origin, bool clockwise)
{
    ImgGeo::ProgressInput in;
    in.dims = GeoV4{0, 0, 100, 100};
    in.outer = GeoV4{0, 0, 1, 1};
    in.shape = shape;
    in.amount = amount;
    in.origin = origin;
    in.clockwise = clockwise;
    std::vector<ProgressPiece> pieces;
    ImgGeo::EmitProgress(in, [&](const GeoV3 (&xy)[4], const GeoV3 (&uv)[4]) {
        ProgressPiece p;
        for (int32_t i = 0; i < 4; ++i) {
            p.xy[i] = xy[i];
            p.uv[i] = uv[i];
        }
        pieces.push_back(p);
    });
    return pieces;
}

TEST(UiImageGeometry, ProgressFillsDrawTheRightPieces)
{
    for (int32_t shape = 0; shape <= 4; ++shape) {
        EXPECT_TRUE(ProgressPieces(shape, 0.0005f, 0, true).empty()) << shape;
        const auto whole = ProgressPieces(shape, 1.0f, 0, true);
        ASSERT_EQ(whole.size(), 1u) << shape;
        EXPECT_FLOAT_EQ(whole[0].xy[2].x, 100.0f);
        EXPECT_FLOAT_EQ(whole[0].xy[2].y, 100.0f);
    }
    EXPECT_TRUE(ProgressPieces(5, 0.5f, 0, true).empty());

    // Horizontal from the right: the right 30 with the matching uvs.
    const auto right = ProgressPieces(0, 0.3f, 1, true);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_FLOAT_EQ(right[0].xy[0].x, 70.0f);
    EXPECT_FLOAT_EQ(right[0].uv[0].x, 0.7f);

    // A quarter of the full circle from the bottom, clockwise: the bottom-left quadrant whole, nothing else.
    const auto quarter = ProgressPieces(4, 0.25f, 0, true);
    ASSERT_EQ(quarter.size(), 1u);
    EXPECT_FLOAT_EQ(quarter[0].xy[0].x, 0.0f);
    EXPECT_FLOAT_EQ(quarter[0].xy[0].y, 0.0f);
    EXPECT_FLOAT_EQ(quarter[0].xy[2].x, 50.0f);
    EXPECT_FLOAT_EQ(quarter[0].xy[2].y, 50.0f);
    EXPECT_FLOAT_EQ(quarter[0].uv[2].x, 0.5f);

    // Half a semicircle: one side of the two, cut to its diagonal.
    const auto halfArc = ProgressPieces(3, 0.25f, 0, true);
    ASSERT_EQ(halfArc.size(), 1u);
    // The quadrant at 45 degrees: a cut point lies on the diagonal of the piece.
    const auto arc90 = ProgressPieces(2, 0.5f, 0, true);
    ASSERT_EQ(arc90.size(), 1u);
    bool onDiagonal = false;
    for (const GeoV3& p : arc90[0].xy)
        if (std::fabs(p.x - 100.0f) < 1e-3f && std::fabs(p.y - 100.0f) < 1e-3f) onDiagonal = true;
    EXPECT_TRUE(onDiagonal);
}

}  // namespace
}  // namespace GameTests
