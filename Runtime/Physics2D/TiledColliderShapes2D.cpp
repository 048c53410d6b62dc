#include "Runtime/Physics2D/TiledColliderShapes2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Physics2D/TiledColliderOutline2D.h"

namespace
{
// Points this close count as one while splitting (1e-5 apart).
constexpr float kSamePointDistanceSquared = 9.9999994e-11f;
constexpr float kLineTolerance = 1e-6f;

// The border lines and edges of the sprite in the space the outlines were authored in.
struct SliceLines
{
    float left, right, bottom, top;
    float spriteLeft, spriteRight, spriteBottom, spriteTop;

    Vector2f RegionOrigin(int region) const
    {
        const float columns[3] = {spriteLeft, left, right};
        const float rows[3] = {spriteBottom, bottom, top};
        return Vector2f(columns[region % 3], rows[region / 3]);
    }
    int ColumnOf(float x) const { return x >= right ? 2 : (x >= left ? 1 : 0); }
    int RowOf(float y) const { return y >= top ? 2 : (y >= bottom ? 1 : 0); }
    int RegionOf(const Vector2f& p) const { return ColumnOf(p.x) + 3 * RowOf(p.y); }
};

SliceLines MakeSliceLines(const SpriteTilingProperty& property)
{
    const float w = property.oldSize.x;
    const float h = property.oldSize.y;
    const float px = property.pivot.x * w;
    const float py = property.pivot.y * h;
    SliceLines lines;
    lines.left = property.border.x - px;
    lines.right = w - property.border.z - px;
    lines.bottom = property.border.y - py;
    lines.top = h - property.border.w - py;
    lines.spriteLeft = -px;
    lines.spriteRight = w - px;
    lines.spriteBottom = -py;
    lines.spriteTop = h - py;
    return lines;
}

// Outer sides of the outer regions reach to infinity.
struct OpenSides
{
    bool left, right, bottom, top;
};

OpenSides OpenSidesOf(int region)
{
    const int column = region % 3;
    const int row = region / 3;
    return OpenSides{column == 0, column == 2, row == 0, row == 2};
}

float ClampBetween(float value, float low, float high)
{
    return std::max(low, std::min(value, high));
}

// Band 0 reaches down to infinity, band 2 up to it; band 1 lies between the lines.
float ClampIntoBand(float value, int band, float low, float high)
{
    if (band == 0)
        return std::min(value, low);
    if (band == 1)
        return ClampBetween(value, low, high);
    return std::max(value, high);
}

Vector2f ClampIntoRegion(const SliceLines& lines, int region, const Vector2f& p)
{
    return Vector2f(ClampIntoBand(p.x, region % 3, lines.left, lines.right), ClampIntoBand(p.y, region / 3, lines.bottom, lines.top));
}

void AppendDistinct(TiledColliderPath& path, const Vector2f& point)
{
    if (!path.empty() && (SqrMagnitude(path.back() - point) <= kSamePointDistanceSquared ||
                             SqrMagnitude(path.front() - point) <= kSamePointDistanceSquared))
        return;
    path.push_back(point);
}

TiledColliderPath& PathOfRegion(TiledColliderPaths& region, size_t k)
{
    if (region.size() < k + 1)
        region.resize(k + 1);
    return region[k];
}

bool IsFinite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool IsUsable(const SpriteTilingProperty& property)
{
    return IsFinite(property.oldSize) && IsFinite(property.newSize) && IsFinite(property.pivot) && std::isfinite(property.border.x) &&
           std::isfinite(property.border.y) && std::isfinite(property.border.z) && std::isfinite(property.border.w);
}

int LayoutCells(const SpriteTilingProperty& property, SpriteSliceCell cells[9])
{
    if (!IsUsable(property) || property.oldSize.x <= 0.0f || property.oldSize.y <= 0.0f)
        return 0;
    SlicedSpriteSource sprite;
    sprite.rect = Rectf(0.0f, 0.0f, property.oldSize.x, property.oldSize.y);
    sprite.border = property.border;
    sprite.pivot = property.pivot;
    sprite.pixelsToUnits = 1.0f;
    return LayoutSpriteSliceCells(sprite, property.newSize, cells);
}

// How a cell repeats its region: tile size, tile counts (fractional for continuous tiling) and
// the scale from the region's size to one tile.
struct CellTiling
{
    Vector2f tile;
    Vector2f count;
    Vector2f scale;
    bool cuts; // continuous tiling cuts the last column and row
};

CellTiling TilingOf(const SpriteSliceCell& cell, const SpriteTilingProperty& property)
{
    CellTiling tiling;
    const bool tiled = property.drawMode == kSpriteDrawModeTiled;
    tiling.count = SpriteSliceTileCounts(cell, property.drawMode, property.adaptiveTiling, property.adaptiveTilingThreshold, false);
    if (!tiled)
        tiling.tile = cell.destinationSize;
    else if (property.adaptiveTiling)
        tiling.tile = Vector2f(cell.destinationSize.x / tiling.count.x, cell.destinationSize.y / tiling.count.y);
    else
        tiling.tile = cell.sourceSize;
    tiling.scale = Vector2f(tiling.tile.x / cell.sourceSize.x, tiling.tile.y / cell.sourceSize.y);
    tiling.cuts = tiled && !property.adaptiveTiling;
    return tiling;
}

float Fraction(const CellTiling& tiling, float count, int index)
{
    return count - float(index) > 1.0f || !tiling.cuts ? 1.0f : count - float(index);
}

int WholeTileCount(float count)
{
    return count > 0.0f ? int(std::ceil(count)) : 0;
}

// One point of a whole tile, one axis: inside the region it scales about the centre; beyond the
// far side or an open near side it keeps its distance from the nearer edge.
float MapWholeAxis(float p, float source, float tile, float scale, bool openLow)
{
    const float centre = tile * 0.5f;
    const float fromMiddle = p - source * 0.5f;
    if ((p >= 0.0f && p <= source) || (p < 0.0f && !openLow))
        return centre + scale * fromMiddle;
    const float beyond = std::fabs(fromMiddle) - source * 0.5f;
    return fromMiddle < 0.0f ? centre - (centre + beyond) : centre + (centre + beyond);
}

struct TileMapping
{
    float mergeDistanceSquared;
    bool boxMode;
};

void AppendMerged(TiledColliderPath& path, const Vector2f& point, float mergeDistanceSquared)
{
    for (const Vector2f& kept : path)
        if (SqrMagnitude(kept - point) <= mergeDistanceSquared)
            return;
    path.push_back(point);
}

// A cut tile keeps region-local coordinates (tile size equals the region's), clipped to the
// part of the tile that is drawn.
void MapCutTile(const TiledColliderPath& path, const OpenSides& open, const Vector2f& source, const Vector2f& clip, const Vector2f& at,
    const TileMapping& mapping, TiledColliderPath& out)
{
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2f p = path[i];
        const Vector2f previous = path[(i + n - 1) % n];
        Vector2f taken[3];
        int count = 0;
        if (p.x <= clip.x && p.y <= clip.y)
        {
            Vector2f q = p;
            if (!open.left)
                q.x = std::max(q.x, 0.0f);
            if (!open.bottom)
                q.y = std::max(q.y, 0.0f);
            taken[count++] = q;
        }
        else if (open.right || open.top)
        {
            Vector2f q = p;
            for (int axis = 0; axis < 2; ++axis)
            {
                float& c = axis == 0 ? q.x : q.y;
                const float s = axis == 0 ? source.x : source.y;
                const float e = axis == 0 ? clip.x : clip.y;
                if (c > s)
                    c += std::min(0.0f, e - s);
                else if (c > e)
                    c = e;
            }
            taken[count++] = q;
        }
        auto clampClosed = [&](Vector2f q) {
            if (!open.left)
                q.x = std::max(q.x, 0.0f);
            if (!open.right)
                q.x = std::min(q.x, clip.x);
            if (!open.bottom)
                q.y = std::max(q.y, 0.0f);
            if (!open.top)
                q.y = std::min(q.y, clip.y);
            return q;
        };
        if (mapping.boxMode)
            taken[count++] = clampClosed(p);
        else
        {
            Vector2f crossing;
            if (!open.right && (previous.x > clip.x) != (p.x > clip.x) &&
                IntersectSegmentLine2D(previous, p, Vector2f(clip.x, 0.0f), Vector2f(clip.x, 1.0f), &crossing))
                taken[count++] = clampClosed(crossing);
            if (!open.top && (previous.y > clip.y) != (p.y > clip.y) &&
                IntersectSegmentLine2D(previous, p, Vector2f(0.0f, clip.y), Vector2f(1.0f, clip.y), &crossing))
                taken[count++] = clampClosed(crossing);
        }
        std::stable_sort(taken, taken + count,
            [&](const Vector2f& a, const Vector2f& b) { return SqrMagnitude(a - previous) < SqrMagnitude(b - previous); });
        for (int t = 0; t < count; ++t)
            AppendMerged(out, at + taken[t], mapping.mergeDistanceSquared);
    }
}

// The path mapped into tile (j, k) of the cell.
void MapPathIntoTile(const TiledColliderPath& path, const SpriteSliceCell& cell, const CellTiling& tiling, int j, int k,
    const TileMapping& mapping, TiledColliderPath& out)
{
    const OpenSides open = OpenSidesOf(cell.index);
    const Vector2f at(cell.destinationPosition.x + float(j) * tiling.tile.x, cell.destinationPosition.y + float(k) * tiling.tile.y);
    const float fx = Fraction(tiling, tiling.count.x, j);
    const float fy = Fraction(tiling, tiling.count.y, k);
    if (fx < 1.0f || fy < 1.0f)
    {
        MapCutTile(path, open, cell.sourceSize, Vector2f(tiling.tile.x * fx, tiling.tile.y * fy), at, mapping, out);
        return;
    }
    for (const Vector2f& p : path)
    {
        const Vector2f q(MapWholeAxis(p.x, cell.sourceSize.x, tiling.tile.x, tiling.scale.x, open.left),
            MapWholeAxis(p.y, cell.sourceSize.y, tiling.tile.y, tiling.scale.y, open.bottom));
        AppendMerged(out, at + q, mapping.mergeDistanceSquared);
    }
}

struct TilingJob
{
    SpriteSliceCell cells[9];
    int cellCount = 0;
    TiledColliderPaths regions[9];
    SpriteTilingProperty property;
    Polygon2D* output = nullptr;
    float mergeDistance = 0.0f;
    size_t minimumPoints = 3;
    TiledColliderPaths regionOutputs[9];
    Vector2f lowerLeft{0.0f, 0.0f};
    Vector2f upperRight{0.0f, 0.0f};
};

void MapCell(void* data, uint32_t index)
{
    TilingJob& job = *static_cast<TilingJob*>(data);
    const SpriteSliceCell& cell = job.cells[index];
    const TiledColliderPaths& input = job.regions[cell.index];
    TiledColliderPaths& output = job.regionOutputs[cell.index];
    const CellTiling tiling = TilingOf(cell, job.property);
    const TileMapping mapping{job.mergeDistance * job.mergeDistance, false};
    for (int k = 0; float(k) < tiling.count.y; ++k)
    {
        for (int j = 0; float(j) < tiling.count.x; ++j)
        {
            for (const TiledColliderPath& path : input)
            {
                TiledColliderPath out;
                MapPathIntoTile(path, cell, tiling, j, k, mapping, out);
                if (out.size() >= job.minimumPoints)
                    output.push_back(std::move(out));
            }
        }
    }
}

void AppendPath(Polygon2D& output, const TiledColliderPath& path)
{
    Polygon2D::Path points(output.GetMemoryLabel());
    points.assign(path.data(), path.data() + path.size());
    const size_t index = output.GetPathCount();
    output.SetPathCount(static_cast<uint32_t>(index + 1));
    output.SetPath(static_cast<int32_t>(index), points);
}

void CompleteTiling(void* data)
{
    TilingJob* job = static_cast<TilingJob*>(data);
    for (int c = 0; c < job->cellCount; ++c)
        for (const TiledColliderPath& path : job->regionOutputs[job->cells[c].index])
            if (!path.empty())
                AppendPath(*job->output, path);
    ORVAN_DELETE(job, kMemTempJobAlloc);
}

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

TilingJob* NewTilingJob(const SpriteTilingProperty& property, Polygon2D& output, float mergeDistance, size_t minimumPoints)
{
    TilingJob* job = ORVAN_NEW(TilingJob, kMemTempJobAlloc);
    if (job == nullptr)
        return nullptr;
    job->property = property;
    job->output = &output;
    job->mergeDistance = mergeDistance;
    job->minimumPoints = minimumPoints;
    job->cellCount = LayoutCells(property, job->cells);
    return job;
}

// The colliders' outlines live in the thread-local temporary allocator; the completion step may run
// on a worker, so the paths are made under the job label and copied over on the caller's thread.
bool CopyGenerated(const Polygon2D& generated, Polygon2D& target)
{
    target.SetPathCount(static_cast<uint32_t>(generated.GetPathCount()));
    for (size_t i = 0; i < generated.GetPathCount(); ++i)
        target.SetPath(static_cast<int32_t>(i), generated.GetPath(i));
    return target.GetPathCount() > 0;
}

bool TiledRectangle(const SpriteTilingProperty& property, const Vector2f& min, const Vector2f& max, float tolerance, Polygon2D& quads)
{
    Polygon2D generated(kMemTempJobAlloc);
    JobGroupHandle fence;
    GenerateTiledColliderBoxes(fence, property, min, max, generated, tolerance);
    SyncJobGroup(fence);
    return CopyGenerated(generated, quads);
}

bool TiledPaths(const SpriteTilingProperty& property, const Polygon2D& outline, float tolerance, Polygon2D& tiled)
{
    Polygon2D generated(kMemTempJobAlloc);
    JobGroupHandle fence;
    GenerateTiledColliderPaths(fence, property, outline, generated, tolerance);
    SyncJobGroup(fence);
    return CopyGenerated(generated, tiled);
}
}

void SplitTiledColliderOutline(const SpriteTilingProperty& property, const Polygon2D& paths, TiledColliderPaths regions[9])
{
    for (int r = 0; r < 9; ++r)
        regions[r].clear();
    const SliceLines lines = MakeSliceLines(property);
    struct Crossing
    {
        float distance;
        Vector2f point;
    };
    std::vector<Crossing> recorded[9];
    for (size_t k = 0; k < paths.GetPathCount(); ++k)
    {
        const Polygon2D::Path& path = paths.GetPath(k);
        const size_t n = path.size();
        for (size_t i = 0; i < n; ++i)
        {
            const Vector2f a = path[(i + n - 1) % n];
            const Vector2f b = path[i];
            const int from = lines.RegionOf(a);
            AppendDistinct(PathOfRegion(regions[from], k), a - lines.RegionOrigin(from));
            const int to = lines.RegionOf(b);
            if (to == from)
                continue;
            for (auto& list : recorded)
                list.clear();
            auto record = [&](const Vector2f& crossing, int region) {
                recorded[region].push_back(Crossing{SqrMagnitude(crossing - a), ClampIntoRegion(lines, region, crossing)});
            };
            const int rowFrom = from / 3, rowTo = to / 3, columnFrom = from % 3, columnTo = to % 3;
            for (int row = std::min(rowFrom, rowTo); row < std::max(rowFrom, rowTo); ++row)
            {
                const float y = row == 0 ? lines.bottom : lines.top;
                Vector2f crossing;
                if (!IntersectSegmentLine2D(a, b, Vector2f(0.0f, y), Vector2f(1.0f, y), &crossing))
                    continue;
                for (int column = 0; column < 3; ++column)
                {
                    record(crossing, column + 3 * row);
                    record(crossing, column + 3 * (row + 1));
                }
            }
            for (int column = std::min(columnFrom, columnTo); column < std::max(columnFrom, columnTo); ++column)
            {
                const float x = column == 0 ? lines.left : lines.right;
                Vector2f crossing;
                if (!IntersectSegmentLine2D(a, b, Vector2f(x, 0.0f), Vector2f(x, 1.0f), &crossing))
                    continue;
                for (int row = 0; row < 3; ++row)
                {
                    record(crossing, column + 3 * row);
                    record(crossing, column + 1 + 3 * row);
                }
            }
            for (int region = 0; region < 9; ++region)
            {
                std::stable_sort(recorded[region].begin(), recorded[region].end(),
                    [](const Crossing& x, const Crossing& y) { return x.distance < y.distance; });
                for (const Crossing& crossing : recorded[region])
                    AppendDistinct(PathOfRegion(regions[region], k), crossing.point - lines.RegionOrigin(region));
            }
        }
    }
    for (int region = 0; region < 9; ++region)
    {
        const bool outline =
            std::any_of(regions[region].begin(), regions[region].end(), [](const TiledColliderPath& path) { return path.size() > 1; });
        if (!outline)
            regions[region].clear();
    }
}

void GenerateTiledColliderPaths(JobGroupHandle& fence, const SpriteTilingProperty& property, const Polygon2D& paths, Polygon2D& output,
    float mergeDistance)
{
    TilingJob* job = NewTilingJob(property, output, mergeDistance, 3);
    if (job == nullptr)
        return;
    if (job->cellCount == 0)
    {
        CompleteTiling(job);
        return;
    }
    SplitTiledColliderOutline(property, paths, job->regions);
    ScheduleJobForEach(fence, &MapCell, job, job->cellCount, &CompleteTiling);
}

void GenerateTiledColliderBoxes(JobGroupHandle& fence, const SpriteTilingProperty& property, const Vector2f& lowerLeft,
    const Vector2f& upperRight, Polygon2D& output, float mergeDistance)
{
    TilingJob* job = NewTilingJob(property, output, mergeDistance, 1);
    if (job == nullptr)
        return;
    job->lowerLeft = lowerLeft;
    job->upperRight = upperRight;
    ScheduleJob(fence, &RunBoxJob, job);
}

void InstallTiledColliderShapes()
{
    SetTiledColliderOutlineHooks(TiledColliderOutlineHooks{&TiledRectangle, &TiledPaths});
}

void RemoveTiledColliderShapes()
{
    SetTiledColliderOutlineHooks(TiledColliderOutlineHooks{});
}
