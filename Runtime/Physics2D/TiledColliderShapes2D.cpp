/*
 * Turns outlines authored for a sprite at its own size into the outlines of the sprite as drawn
 * sliced or tiled. The caller's thread cuts the outline along the slice lines into nine
 * region-local parts. One job invocation per laid-out cell then maps its region's paths into each
 * tile, and the completion step appends the results to the output and frees the shared TilingJob.
 * The hook functions at the end wait on the fence and copy the result over.
 */
#include "Runtime/Physics2D/TiledColliderShapes2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Physics2D/TiledColliderMapping2D.h"
#include "Runtime/Physics2D/TiledColliderOutline2D.h"

namespace orvan::physics2d::tiled
{
// Points this close count as one while splitting (1e-5 apart).
constexpr float kSamePointDistanceSquared = 9.9999994e-11f;

// The pivot, a fraction of the size, becomes the origin. With width 100, pivot.x 0.5, border.x 10
// and border.z 20, left is 10 - 50 = -40, right is 100 - 20 - 50 = 30, and the sprite spans -50 to
// 50.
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

// Band 0 reaches down to infinity, band 2 up to it; band 1 lies between the lines.
float ClampIntoBand(float value, int band, float low, float high)
{
    if (band == 0)
        return std::min(value, low);
    if (band == 1)
        return ClampBetween(value, low, high);
    return std::max(value, high);
}

// A point already in the region stays as it is; others go to the nearest border line, so a
// crossing recorded for a region the edge misses lands on that region's side or corner.
Vector2f ClampIntoRegion(const SliceLines& lines, int region, const Vector2f& p)
{
    return Vector2f(ClampIntoBand(p.x, region % 3, lines.left, lines.right), ClampIntoBand(p.y, region / 3, lines.bottom, lines.top));
}

// Checks the last point and also the first, because the path is closed and its end must not repeat
// its start. Points in between may recur.
void AppendDistinct(TiledColliderPath& path, const Vector2f& point)
{
    if (!path.empty() && (SqrMagnitude(path.back() - point) <= kSamePointDistanceSquared ||
                             SqrMagnitude(path.front() - point) <= kSamePointDistanceSquared))
        return;
    path.push_back(point);
}

// Fills up to k with empty paths for input paths that did not touch the region, so numbers match
// the input's. Growing can move the paths, which invalidates references returned earlier.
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
    // The finite test is needed too: a NaN size would pass both comparisons with 0.
    if (!IsUsable(property) || property.oldSize.x <= 0.0f || property.oldSize.y <= 0.0f)
        return 0;
    SlicedSpriteSource sprite;
    sprite.rect = Rectf(0.0f, 0.0f, property.oldSize.x, property.oldSize.y);
    sprite.border = property.border;
    sprite.pivot = property.pivot;
    sprite.pixelsToUnits = 1.0f;
    return LayoutSpriteSliceCells(sprite, property.newSize, cells);
}

// Adaptive tiling shares the cell out among its tiles: 24 units with a count of 2 give tiles of
// 12, a scale of 1.2 for a region 10 wide. Continuous tiling keeps the region's size, so the scale
// is 1 and the last tile may be cut.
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

// The drawn share of one tile: with a count of 2.5, tiles 0 and 1 give 1 and tile 2 gives 0.5.
float Fraction(const CellTiling& tiling, float count, int index)
{
    return count - float(index) > 1.0f || !tiling.cuts ? 1.0f : count - float(index);
}

// 2.5 gives 3; zero, negative and NaN counts give 0 and skip the conversion to int.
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
    // With source 10, tile 20 and scale 2, p = 2 maps to 10 + 2 * (2 - 5) = 4. A negative p at a
    // closed near side is scaled the same way.
    if ((p >= 0.0f && p <= source) || (p < 0.0f && !openLow))
        return centre + scale * fromMiddle;
    // With the same numbers p = 13 lies 3 beyond and maps to 10 + (10 + 3) = 23, still 3 past the
    // tile's edge; p = -3 at an open near side stays -3.
    const float beyond = std::fabs(fromMiddle) - source * 0.5f;
    return fromMiddle < 0.0f ? centre - (centre + beyond) : centre + (centre + beyond);
}

// Compares with every kept point, unlike AppendDistinct, so a corner reached twice stays once, at
// its first place in the order.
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
        // Room for the point itself and a crossing with each of the two cut lines; box mode needs
        // two at most.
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
            // The point is past the cut, but the region has an open far side. With source 10 and
            // clip 4, overhang at 12 moves back with the edge to 12 - 6 = 6, still 2 beyond it; a
            // point at 7, between cut and edge, goes onto the cut at 4.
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
        // A box corner past the cut becomes a corner of the clipped box, so crossings are not
        // needed. For a corner within the cut this repeats the first candidate, which AppendMerged
        // drops.
        if (mapping.boxMode)
            taken[count++] = clampClosed(p);
        else
        {
            Vector2f crossing;
            // Only an edge with its ends on different sides crosses; a point exactly on the cut
            // line counts as inside.
            if (!open.right && (previous.x > clip.x) != (p.x > clip.x) &&
                IntersectSegmentLine2D(previous, p, Vector2f(clip.x, 0.0f), Vector2f(clip.x, 1.0f), &crossing))
                taken[count++] = clampClosed(crossing);
            if (!open.top && (previous.y > clip.y) != (p.y > clip.y) &&
                IntersectSegmentLine2D(previous, p, Vector2f(0.0f, clip.y), Vector2f(1.0f, clip.y), &crossing))
                taken[count++] = clampClosed(crossing);
        }
        // The point was collected first, yet the edge coming from previous meets a cut line before
        // it reaches p. Sorting by distance from previous restores the order along the edge.
        std::stable_sort(taken, taken + count,
            [&](const Vector2f& a, const Vector2f& b) { return SqrMagnitude(a - previous) < SqrMagnitude(b - previous); });
        for (int t = 0; t < count; ++t)
            AppendMerged(out, at + taken[t], mapping.mergeDistanceSquared);
    }
}

void MapPathIntoTile(const TiledColliderPath& path, const SpriteSliceCell& cell, const CellTiling& tiling, int j, int k,
    const TileMapping& mapping, TiledColliderPath& out)
{
    const OpenSides open = OpenSidesOf(cell.index);
    const Vector2f at(cell.destinationPosition.x + float(j) * tiling.tile.x, cell.destinationPosition.y + float(k) * tiling.tile.y);
    const float fx = Fraction(tiling, tiling.count.x, j);
    const float fy = Fraction(tiling, tiling.count.y, k);
    // With tile 10 and a count of 2.5, the third column has fx = 0.5 and is clipped at x = 5. One
    // cut axis is enough to go this way.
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

void MapCell(void* data, uint32_t index)
{
    // index counts laid-out cells, cell.index names the region. An invocation writes only its own
    // region's output, so cells can run in parallel without a lock as long as no two share a
    // region.
    TilingJob& job = *static_cast<TilingJob*>(data);
    const SpriteSliceCell& cell = job.cells[index];
    const TiledColliderPaths& input = job.regions[cell.index];
    TiledColliderPaths& output = job.regionOutputs[cell.index];
    const CellTiling tiling = TilingOf(cell, job.property);
    const TileMapping mapping{job.mergeDistance * job.mergeDistance, false};
    // Comparing as floats takes in the cut last tile: a count of 2.5 runs 0, 1, 2, and a count of
    // 0 maps nothing.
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

// Walks the cells in layout order, so the order of the output does not depend on which invocation
// ended first. The job is freed here, and nobody may touch it afterwards.
void CompleteTiling(void* data)
{
    TilingJob* job = static_cast<TilingJob*>(data);
    for (int c = 0; c < job->cellCount; ++c)
        for (const TiledColliderPath& path : job->regionOutputs[job->cells[c].index])
            if (!path.empty())
                AppendPath(*job->output, path);
    ORVAN_DELETE(job, kMemTempJobAlloc);
}

TilingJob* NewTilingJob(const SpriteTilingProperty& property, Polygon2D& output, float mergeDistance, size_t minimumPoints)
{
    TilingJob* job = ORVAN_NEW(TilingJob, kMemTempJobAlloc);
    if (job == nullptr)
        return nullptr;
    // The property is copied, but output is kept by address and has to live until the completion
    // step has run.
    job->property = property;
    job->output = &output;
    job->mergeDistance = mergeDistance;
    job->minimumPoints = minimumPoints;
    job->cellCount = LayoutCells(property, job->cells);
    return job;
}

}

namespace
{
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
    // The jobs write into the local generated, so the wait must come before the copy and the
    // return.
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

// Each edge runs from the previous point to the current one, starting with the closing edge from
// the last point to point 0. It adds its start and its crossings; its end is added as the start of
// the next edge.
void SplitTiledColliderOutline(const SpriteTilingProperty& property, const Polygon2D& paths, TiledColliderPaths regions[9])
{
    using namespace orvan::physics2d::tiled;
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
                // Recorded for all three rows, not just the one the edge passes through; this
                // gives a region inside the outline its corners. An outline running round the
                // centre crosses left below bottom, and clamped into region 4 that crossing
                // becomes (left, bottom).
                for (int row = 0; row < 3; ++row)
                {
                    record(crossing, column + 3 * row);
                    record(crossing, column + 1 + 3 * row);
                }
            }
            for (int region = 0; region < 9; ++region)
            {
                // Row crossings were recorded before column crossings; the distance from a puts
                // them in the order the edge meets them.
                std::stable_sort(recorded[region].begin(), recorded[region].end(),
                    [](const Crossing& x, const Crossing& y) { return x.distance < y.distance; });
                for (const Crossing& crossing : recorded[region])
                    AppendDistinct(PathOfRegion(regions[region], k), crossing.point - lines.RegionOrigin(region));
            }
        }
    }
    for (int region = 0; region < 9; ++region)
    {
        // A region whose paths all have at most one point was merely touched and is emptied.
        // Otherwise its empty paths stay too, which keeps the numbers matching the input.
        const bool outline =
            std::any_of(regions[region].begin(), regions[region].end(), [](const TiledColliderPath& path) { return path.size() > 1; });
        if (!outline)
            regions[region].clear();
    }
}

void GenerateTiledColliderPaths(JobGroupHandle& fence, const SpriteTilingProperty& property, const Polygon2D& paths, Polygon2D& output,
    float mergeDistance)
{
    using namespace orvan::physics2d::tiled;
    TilingJob* job = NewTilingJob(property, output, mergeDistance, 3);
    if (job == nullptr)
        return;
    // Nothing gets scheduled without cells, so the completion step is called directly, just to
    // free the job.
    if (job->cellCount == 0)
    {
        CompleteTiling(job);
        return;
    }
    // Split before scheduling: the invocations then only read the regions, and paths is not needed
    // once this function returns.
    SplitTiledColliderOutline(property, paths, job->regions);
    ScheduleJobForEach(fence, &MapCell, job, job->cellCount, &CompleteTiling);
}

void InstallTiledColliderShapes()
{
    SetTiledColliderOutlineHooks(TiledColliderOutlineHooks{&TiledRectangle, &TiledPaths});
}

void RemoveTiledColliderShapes()
{
    SetTiledColliderOutlineHooks(TiledColliderOutlineHooks{});
}
