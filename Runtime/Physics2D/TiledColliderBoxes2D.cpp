// A box collider's box as the sliced or tiled sprite draws it: one rectangle, or a grid of them
// when the box reaches into the repeating centre.
#include "Runtime/Physics2D/TiledColliderShapes2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Physics2D/TiledColliderMapping2D.h"

namespace orvan::physics2d::tiled
{
namespace
{
// Boxes classify their corners with the border lines (low, high) of one axis, but a line on the
// sprite's far edge does not start a band of its own: 2 from the high line on, 1 from the low
// line on (or always, when the low line lies on the near edge), else 0.
int BoxBandOf(float value, float low, float high, float nearEdge, float farEdge)
{
    if (value >= high && !(std::fabs(high - farEdge) <= kLineTolerance))
        return 2;
    if ((value >= low && !(std::fabs(low - farEdge) <= kLineTolerance)) || low <= nearEdge + kLineTolerance)
        return 1;
    return 0;
}

// How far a box from `from` to `to` reaches into the band between the lines, from each end.
void BandFractions(float from, float to, float low, float high, float& lowFraction, float& highFraction)
{
    lowFraction = 0.0f;
    highFraction = 0.0f;
    const float extent = high - low;
    if (std::fabs(extent) <= kLineTolerance)
        return;
    if (from >= low && from <= high)
        lowFraction = (from - low) / extent;
    if (to >= low && to <= high)
        highFraction = (high - to) / extent;
}

// A corner mapped into every tile of its cell: one point per tile, row by row.
struct CornerTiles
{
    int cell = -1;
    int columns = 0;
    int rows = 0;
    std::vector<Vector2f> points;
    bool valid = true;

    const Vector2f& At(int column, int row) const
    {
        return points[size_t(std::min(row, rows - 1)) * size_t(columns) + size_t(std::min(column, columns - 1))];
    }
};

CornerTiles MapCorner(const TilingJob& job, const SliceLines& lines, int cell, Vector2f corner, int row, int column)
{
    CornerTiles tiles;
    tiles.cell = cell;
    const SpriteSliceCell& c = job.cells[cell];
    if (row == 1)
        corner.y = ClampBetween(corner.y, lines.bottom, lines.top);
    if (column == 1)
        corner.x = ClampBetween(corner.x, lines.left, lines.right);
    const TiledColliderPath path{corner - lines.RegionOrigin(c.index)};
    const CellTiling tiling = TilingOf(c, job.property);
    tiles.columns = WholeTileCount(tiling.count.x);
    tiles.rows = WholeTileCount(tiling.count.y);
    const TileMapping mapping{job.mergeDistance * job.mergeDistance, true};
    for (int k = 0; k < tiles.rows; ++k)
    {
        for (int j = 0; j < tiles.columns; ++j)
        {
            TiledColliderPath out;
            MapPathIntoTile(path, c, tiling, j, k, mapping, out);
            if (out.empty())
                tiles.valid = false;
            tiles.points.push_back(out.empty() ? Vector2f(0.0f, 0.0f) : out.front());
        }
    }
    tiles.valid = tiles.valid && !tiles.points.empty();
    return tiles;
}

void KeepOnly(CornerTiles& tiles, bool last)
{
    const Vector2f point = last ? tiles.points.back() : tiles.points.front();
    tiles.points.assign(1, point);
    tiles.columns = 1;
    tiles.rows = 1;
}

// Lower or upper bound of tile `index` of a cell along one axis, never past the cell's end.
float TileBound(const TilingJob& job, int cell, int axis, int index, bool upper)
{
    const SpriteSliceCell& c = job.cells[cell];
    const CellTiling tiling = TilingOf(c, job.property);
    const float position = axis == 0 ? c.destinationPosition.x : c.destinationPosition.y;
    const float size = axis == 0 ? c.destinationSize.x : c.destinationSize.y;
    const float tile = axis == 0 ? tiling.tile.x : tiling.tile.y;
    return position + std::min(float(index + (upper ? 1 : 0)) * tile, size);
}

void AppendRectangle(TilingJob& job, float x0, float y0, float x1, float y1)
{
    // Empty or inverted rectangles make no box.
    if (!(x1 > x0 && y1 > y0))
        return;
    job.regionOutputs[0].push_back(TiledColliderPath{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
}

void GenerateBoxes(TilingJob& job)
{
    const SliceLines lines = MakeSliceLines(job.property);
    const float A = job.lowerLeft.x, Bm = job.lowerLeft.y;
    const float C = job.upperRight.x, Bx = job.upperRight.y;

    // How far the box reaches into the centre column and row.
    float Ef, Df, Gf, Ff;
    BandFractions(A, C, lines.left, lines.right, Ef, Df);
    BandFractions(Bm, Bx, lines.bottom, lines.top, Gf, Ff);

    int cellOfRegion[9];
    std::fill(cellOfRegion, cellOfRegion + 9, -1);
    for (int c = job.cellCount - 1; c >= 0; --c)
        cellOfRegion[job.cells[c].index] = c;

    const Vector2f corners[2] = {job.lowerLeft, job.upperRight};
    int rows[2], columns[2], cells[2];
    for (int i = 0; i < 2; ++i)
    {
        rows[i] = BoxBandOf(corners[i].y, lines.bottom, lines.top, lines.spriteBottom, lines.spriteTop);
        columns[i] = BoxBandOf(corners[i].x, lines.left, lines.right, lines.spriteLeft, lines.spriteRight);
        const int region = columns[i] + 3 * rows[i];
        cells[i] = cellOfRegion[region];
        if (cells[i] >= 0)
            continue;
        // An edge or the centre without a cell borrows a neighbour's, in this order.
        static const int kSubstitutes[9][4] = {
            {-1, -1, -1, -1}, {0, 2, -1, -1}, {-1, -1, -1, -1}, {6, 0, -1, -1}, {1, 3, 5, 7}, {8, 2, -1, -1}, {-1, -1, -1, -1},
            {8, 6, -1, -1}, {-1, -1, -1, -1}};
        for (int s = 0; s < 4 && cells[i] < 0 && kSubstitutes[region][s] >= 0; ++s)
            cells[i] = cellOfRegion[kSubstitutes[region][s]];
    }
    // Corners without a cell take the other corner's.
    for (int i = 0; i < 2; ++i)
    {
        const int region = columns[i] + 3 * rows[i];
        if (cells[i] < 0 && (region == 0 || region == 2 || region == 6 || region == 8))
            cells[i] = cells[1 - i];
    }
    if (cells[0] < 0 || cells[1] < 0)
        return;
    if (rows[0] == 1 && rows[1] == 1 && (Bx < lines.bottom || Bm > lines.top))
        return;
    if (columns[0] == 1 && columns[1] == 1 && (C < lines.left || A > lines.right))
        return;

    CornerTiles lower = MapCorner(job, lines, cells[0], corners[0], rows[0], columns[0]);
    CornerTiles upper = MapCorner(job, lines, cells[1], corners[1], rows[1], columns[1]);
    if (!lower.valid || !upper.valid)
        return;
    const bool sliced = job.property.drawMode != kSpriteDrawModeTiled;
    const int fullColumns = std::max(lower.columns, upper.columns);
    const int fullRows = std::max(lower.rows, upper.rows);
    if ((Ef <= 0.0f && Gf <= 0.0f) || sliced)
        KeepOnly(lower, false);
    if ((Df <= 0.0f && Ff <= 0.0f) || sliced)
        KeepOnly(upper, true);

    if (sliced || !(Ef > 0.0f || Gf > 0.0f || Df > 0.0f || Ff > 0.0f))
    {
        AppendRectangle(job, lower.points.front().x, lower.points.front().y, upper.points.back().x, upper.points.back().y);
        return;
    }
    for (int r = 0; r < fullRows; ++r)
    {
        for (int c = 0; c < fullColumns; ++c)
        {
            const float x0 = c < lower.columns ? lower.At(c, r).x : TileBound(job, upper.cell, 0, c, false);
            const float y0 = r < lower.rows ? lower.At(c, r).y : TileBound(job, upper.cell, 1, r, false);
            const float x1 = Df <= 0.0f && c != fullColumns - 1 ? TileBound(job, lower.cell, 0, c, true) : upper.At(c, r).x;
            const float y1 = Ff <= 0.0f && r != fullRows - 1 ? TileBound(job, lower.cell, 1, r, true) : upper.At(c, r).y;
            AppendRectangle(job, x0, y0, x1, y1);
        }
    }
}

void RunBoxJob(void* data)
{
    TilingJob* job = static_cast<TilingJob*>(data);
    GenerateBoxes(*job);
    for (const TiledColliderPath& path : job->regionOutputs[0])
        AppendPath(*job->output, path);
    ORVAN_DELETE(job, kMemTempJobAlloc);
}
}
}

void GenerateTiledColliderBoxes(JobGroupHandle& fence, const SpriteTilingProperty& property, const Vector2f& lowerLeft,
    const Vector2f& upperRight, Polygon2D& output, float mergeDistance)
{
    using namespace orvan::physics2d::tiled;
    TilingJob* job = NewTilingJob(property, output, mergeDistance, 1);
    if (job == nullptr)
        return;
    job->lowerLeft = lowerLeft;
    job->upperRight = upperRight;
    ScheduleJob(fence, &RunBoxJob, job);
}
