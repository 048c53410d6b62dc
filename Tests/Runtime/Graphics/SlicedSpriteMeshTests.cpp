/*
 * Checks how a bordered sprite is cut into cells and filled as stretched or tiled quads, and what
 * comes out when that cannot be done. The layout cases call the cell function directly. The mesh
 * cases go through a job, so they need a running job system and a wait before vertices are read.
 * Expected tile counts and coordinates follow from arithmetic on the width and the borders.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A 3 x 1 pixel sprite at 1 pixel per unit whose texture is exactly its rect, so u runs 0..1 across
// it; left and right borders of 1 pixel leave a centre column 1 unit wide.
class SlicedSprite
{
public:
    SlicedSprite()
    {
        // Scale 1 and offset 1.5 carry x from -1.5..1.5 to 0..3 texels, which a texture 3 wide
        // turns into u 0..1; the borders meet the centre at u 1/3 and 2/3.
        renderData.uvTransform = Vector4f(1, 1.5f, 1, 0.5f);
        renderData.textureRect = Rectf(0, 0, 3, 1);
        source.rect = Rectf(0, 0, 3, 1);
        source.border = Vector4f(1, 0, 1, 0);
        source.pivot = Vector2f(0.5f, 0.5f);
        source.pixelsToUnits = 1;
        source.renderData = &renderData;
        source.textureWidth = 3;
        source.textureHeight = 1;
    }
    // Builds the mesh into `out` and waits for the fill.
    bool Generate(SpriteRenderData& out, Vector2f size, int drawMode, bool adaptive, float threshold)
    {
        JobGroupHandle fence;
        const bool scheduled = GenerateSlicedMesh(fence, out, size, drawMode, adaptive, source, threshold);
        // The fill runs as a job, so this wait must come before a caller reads the vertices. It
        // also runs when scheduling was refused.
        SyncJobGroup(fence);
        return scheduled;
    }

    SpriteRenderData renderData;
    SlicedSpriteSource source;
};

float PositionX(const SpriteRenderData& data, uint32_t vertex) { return data.GetVertices()[vertex].x; }
float U(const SpriteRenderData& data, uint32_t vertex) { return data.GetUV()[vertex].x; }
}

TEST(SlicedSpriteMesh, CellLayoutCases)
{
    SlicedSprite sprite;
    SpriteSliceCell cells[9];
    // No borders: the centre alone.
    sprite.source.border = Vector4f(0, 0, 0, 0);
    ASSERT_EQ(LayoutSpriteSliceCells(sprite.source, Vector2f(3, 1), cells), 1);
    // Cells are numbered row by row in a 3 x 3 grid, so 4 is the centre and 3 and 5 are its left
    // and right neighbours.
    EXPECT_EQ(cells[0].index, 4);

    // Borders of 1.5 units each at a width of 2: scaled by 2/3 to 1 unit each, no centre column.
    sprite.source.border = Vector4f(1.5f, 0, 1.5f, 0);
    ASSERT_EQ(LayoutSpriteSliceCells(sprite.source, Vector2f(2, 1), cells), 2);
    EXPECT_EQ(cells[0].index, 3);
    EXPECT_EQ(cells[1].index, 5);
    EXPECT_FLOAT_EQ(cells[0].destinationSize.x, 1.0f);
    EXPECT_FLOAT_EQ(cells[1].destinationSize.x, 1.0f);
    EXPECT_FLOAT_EQ(cells[0].destinationPosition.x, -1.0f);
    EXPECT_FLOAT_EQ(cells[1].destinationPosition.x, 0.0f);

    // A negative size shifts the layout by that component.
    sprite.source.border = Vector4f(1, 0, 1, 0);
    sprite.source.pivot = Vector2f(0, 0);
    SpriteSliceCell flipped[9];
    ASSERT_EQ(LayoutSpriteSliceCells(sprite.source, Vector2f(4.5f, 1), cells), 3);
    // The placement moves but the source positions stay equal, so a negative width does not mirror
    // the sprite.
    ASSERT_EQ(LayoutSpriteSliceCells(sprite.source, Vector2f(-4.5f, 1), flipped), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(flipped[i].destinationPosition.x, cells[i].destinationPosition.x - 4.5f) << i;
        EXPECT_FLOAT_EQ(flipped[i].sourcePosition.x, cells[i].sourcePosition.x) << i;
    }
}

TEST(SlicedSpriteMesh, SlicedAndTiledMeshes)
{
    orvan::test::JobSystemScope jobs;
    SlicedSprite sprite;
    struct Case
    {
        const char* name;
        int drawMode;
        bool adaptive;
        float threshold;
        uint32_t vertices;
        uint32_t lastCentreTile; // first vertex of the last centre tile
        float lastTileRight;     // x of that tile's lower-right vertex
        float lastTileRightU;
    };
    // A width of 4.5 less two 1-unit borders leaves a centre of 2.5, from -1.25 to 1.25, for tiles
    // 1 wide. Continuous tiling makes 1 + 1 + 0.5, the half tile ending at u 1/3 + 1/6 = 0.5.
    // Adaptive tiling stretches whole tiles: the leftover 0.5 does not exceed a threshold of 0.5,
    // so two remain at 1.25 each, but it exceeds 0.4, so a third is added.
    const Case cases[] = {
        {"sliced", kSpriteDrawModeSliced, false, 0.5f, 12, 4, 1.25f, 2.0f / 3.0f},
        {"continuous: the last tile is cut in half", kSpriteDrawModeTiled, false, 0.5f, 20, 12, 1.25f, 0.5f},
        {"adaptive 0.5: two stretched tiles", kSpriteDrawModeTiled, true, 0.5f, 16, 8, 1.25f, 2.0f / 3.0f},
        {"adaptive 0.4: three stretched tiles", kSpriteDrawModeTiled, true, 0.4f, 20, 12, 1.25f, 2.0f / 3.0f},
    };
    for (const Case& c : cases)
    {
        SpriteRenderData out;
        ASSERT_TRUE(sprite.Generate(out, Vector2f(4.5f, 1), c.drawMode, c.adaptive, c.threshold)) << c.name;
        const SharedMeshData& mesh = out.GetMesh();
        EXPECT_EQ(mesh.vertexData.GetVertexCount(), c.vertices) << c.name;
        EXPECT_EQ(mesh.GetIndexCount(), c.vertices / 4 * 6) << c.name;
        ASSERT_EQ(mesh.m_SubMeshes.size(), 1u);
        EXPECT_EQ(mesh.m_SubMeshes[0].indexCount, c.vertices / 4 * 6) << c.name;
        // The left border takes vertices 0 to 3, so centre tiles start at 4 and a third one at 4 +
        // 2 * 4 = 12.
        EXPECT_NEAR(PositionX(out, c.lastCentreTile + 1), c.lastTileRight, 1e-5f) << c.name;
        EXPECT_NEAR(U(out, c.lastCentreTile + 1), c.lastTileRightU, 1e-5f) << c.name;
        EXPECT_EQ(PositionX(out, 0), -2.25f) << c.name;
        const std::vector<uint16_t> triangles = out.GetTriangles();
        EXPECT_EQ(std::vector<uint16_t>(triangles.begin(), triangles.begin() + 6), (std::vector<uint16_t>{0, 2, 1, 0, 3, 2})) << c.name;
    }
    // Adaptive 0.4 tiles are 5/6 wide.
    SpriteRenderData adaptive;
    sprite.Generate(adaptive, Vector2f(4.5f, 1), kSpriteDrawModeTiled, true, 0.4f);
    EXPECT_NEAR(PositionX(adaptive, 5) - PositionX(adaptive, 4), 5.0f / 6.0f, 1e-5f);
}

TEST(SlicedSpriteMesh, LimitsAndSizesGiveTheFallbackQuad)
{
    orvan::test::JobSystemScope jobs;
    SlicedSprite sprite;
    struct Case
    {
        const char* name;
        Vector2f size;
        std::vector<std::string> messages;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At a width of 1e6 the centre holds 999998 tiles; with two borders that is 1000000 quads,
    // hence 4000000 vertices and 6000000 indices, far past what 16-bit indices can address. At
    // 1e30 the reported counts stop at the largest signed 32-bit integer instead of wrapping.
    const Case cases[] = {
        {"too many tiles", Vector2f(1e6f, 1),
            {"Cannot generate 9 slice most likely because the size is too big. Requires 4000000 vertices and 6000000 indices"}},
        {"beyond every integer", Vector2f(1e30f, 1e30f),
            {"Cannot generate 9 slice most likely because the size is too big. Requires 2147483647 vertices and 2147483647 indices"}},
        {"zero size", Vector2f(0, 0), {}},
        {"not a number", Vector2f(nan, 1), {}},
    };
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        SpriteRenderData out;
        EXPECT_FALSE(sprite.Generate(out, c.size, kSpriteDrawModeTiled, false, 0.5f)) << c.name;
        EXPECT_EQ(log.FirstLines(), c.messages) << c.name;
        EXPECT_EQ(out.GetMesh().vertexData.GetVertexCount(), 4u) << c.name;
        // The fallback quad has its own index order, unlike the 0, 2, 1, 0, 3, 2 of the sliced
        // quads.
        EXPECT_EQ(out.GetTriangles(), (std::vector<uint16_t>{0, 1, 3, 1, 2, 3})) << c.name;
        EXPECT_EQ(out.GetUV()[2].x, 1.0f) << c.name;
    }
}
