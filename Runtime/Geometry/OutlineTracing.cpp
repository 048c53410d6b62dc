/*
 * Turns the alpha channel of an image into closed outlines on the grid of pixel corners.
 * BuildCornerMask thresholds and grows the opaque pixels, then marks their corners.
 * TraceNextOutline finds the next set corner in the working mask, walks round the shape, and lets
 * ParityFill take that shape out of the mask. The fill also sets the corners inside holes, so
 * later calls on the same generator and searchFrom find those as outlines of their own.
 */
#include "Runtime/Geometry/OutlineTracing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Geometry/OutlineDirections.h"

using namespace outline_detail;

namespace
{
bool BuildPixelMask(PixelBitMask& mask, const uint8_t* pixels, int32_t width, int32_t height, uint8_t alphaThreshold)
{
    if (!mask.Create(width, height))
        return false;
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int32_t x = 0; x < width; ++x)
        {
            // Pixels are four bytes with alpha last. The comparison is strict, so a threshold of
            // 255 selects nothing.
            if (row[static_cast<size_t>(x) * 4 + 3] > alphaThreshold)
                mask.Set(x, y);
        }
    }
    return true;
}

// Sets every pixel within Manhattan distance `dilation` of a set pixel (two-pass distance map).
bool Dilate(PixelBitMask& mask, uint32_t dilation)
{
    const int32_t width = mask.GetWidth();
    const int32_t height = mask.GetHeight();
    if (dilation == 0 || width == 0 || height == 0)
        return true;
    dynamic_array<int64_t> distance(kMemTempAlloc);
    if (!distance.resize_uninitialized(static_cast<size_t>(width) * static_cast<size_t>(height), true))
        return false;
    auto at = [&](int32_t x, int32_t y) -> int64_t& { return distance[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)]; };
    // Larger than any distance within the grid: in a 4 x 3 mask the farthest pixels are 5 apart
    // and far is 7.
    const int64_t far = static_cast<int64_t>(width) + height;
    // This pass carries distances from above and from the left, the next one from below and from
    // the right. In a single row of 5 with pixel 2 set, it leaves 6, 6, 0, 1, 2 and the next makes
    // that 2, 1, 0, 1, 2; a dilation of 1 then sets pixels 1 to 3.
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            int64_t d = mask.Get(x, y) ? 0 : far;
            if (y >= 1)
                d = std::min(d, at(x, y - 1) + 1);
            if (x >= 1)
                d = std::min(d, at(x - 1, y) + 1);
            at(x, y) = d;
        }
    }
    for (int32_t y = height - 1; y >= 0; --y)
    {
        for (int32_t x = width - 1; x >= 0; --x)
        {
            int64_t d = at(x, y);
            if (y + 1 < height)
                d = std::min(d, at(x, y + 1) + 1);
            if (x + 1 < width)
                d = std::min(d, at(x + 1, y) + 1);
            at(x, y) = d;
            // Setting bits during the pass is harmless because it reads distances and no longer
            // the mask.
            if (d <= static_cast<int64_t>(dilation))
                mask.Set(x, y);
        }
    }
    return true;
}

struct GridPoint
{
    int32_t x, y;
    bool operator==(const GridPoint& other) const { return x == other.x && y == other.y; }
};

// The span is half open and may lie on either side of the anchor. Toggling it twice restores it.
void ToggleSpan(PixelBitMask& mask, int32_t y, int32_t x, int32_t anchor)
{
    for (int32_t column = std::min(x, anchor); column < std::max(x, anchor); ++column)
        mask.Toggle(column, y);
}

// Removes the walked outline from the working mask and sets the corners inside its holes, so
// that they are traced next, as holes.
void ParityFill(PixelBitMask& mask, const dynamic_array<OutlineVertex>& walk)
{
    // The walk must hold at least one vertex. Each row crossing toggles from the shared anchor
    // column to the crossing: with the anchor at 5, crossings at 3 and 7 toggle 3 to 4 and 5 to 6,
    // which together invert the inside of the shape on that row.
    const size_t count = walk.size();
    const int32_t anchor = static_cast<int32_t>(walk[0].position.x);
    float c = walk[count - 1].position.y;
    size_t i = 0;
    while (i < count)
    {
        Vector2f current = walk[i].position;
        size_t j = i + 1;
        // A run of vertices on one row counts as one crossing. The row before the run and the step
        // direction decide which of its columns is used.
        for (; j < count && walk[j].position.y == current.y; ++j)
        {
            const Vector2f following = walk[j].position;
            const int code = DirectionCode(current.x - following.x, current.y - following.y);
            if ((code == 1 && c < current.y) || (code == 5 && c > current.y))
                current = following;
        }
        const int32_t row = static_cast<int32_t>(current.y);
        const int32_t column = static_cast<int32_t>(current.x);
        ToggleSpan(mask, row, column, anchor);
        // The outline turns back to the row it came from: the span is crossed twice.
        if (j < count && c != current.y && walk[j].position.y == c)
            ToggleSpan(mask, row, column, anchor);
        c = current.y;
        i = j;
    }
    // Clearing comes last, because the toggles may have left walked corners in either state.
    for (size_t k = 0; k < count; ++k)
        mask.Clear(static_cast<int32_t>(walk[k].position.x), static_cast<int32_t>(walk[k].position.y));
}

void Reverse(dynamic_array<OutlineVertex>& vertices)
{
    std::reverse(vertices.begin(), vertices.end());
}
}  // namespace

bool BuildCornerMask(PixelBitMask& corners, const uint8_t* pixels, int32_t width, int32_t height, uint8_t alphaThreshold, uint32_t dilation)
{
    PixelBitMask opaque;
    if (!BuildPixelMask(opaque, pixels, width, height, alphaThreshold) || !Dilate(opaque, dilation))
        return false;
    if (!corners.Create(width + 1, height + 1))
        return false;
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            if (!opaque.Get(x, y))
                continue;
            // Pixel (2,3) sets corners (2,3), (3,3), (2,4) and (3,4), which is why this mask is
            // one larger each way.
            corners.Set(x, y);
            corners.Set(x + 1, y + 1);
            corners.Set(x, y + 1);
            corners.Set(x + 1, y);
        }
    }
    return true;
}

bool TraceNextOutline(AlphaOutlineGenerator& generator, size_t& searchFrom, TracedOutline& traced)
{
    PixelBitMask& working = generator.workingMask;
    traced.vertices.clear();
    traced.signedArea = 0.0f;

    GridPoint start;
    if (!working.FindFirstSet(searchFrom, start.x, start.y))
        return false;
    // Every corner before the start is clear, and the fill of this walk touches none of them.
    searchFrom = static_cast<size_t>(start.x) + static_cast<size_t>(start.y) * static_cast<size_t>(working.GetWidth());
    // A start that is set here but clear in the reference mask was set by an earlier fill, so it
    // lies in a hole.
    traced.kind = generator.referenceMask.Get(start.x, start.y) ? kOutlineOuter : kOutlineHole;

    // Moore-neighbour walk. A walk visits each corner from at most eight sides, which bounds it
    // even on a mask the fill has left in an unexpected state.
    const size_t maxSteps = static_cast<size_t>(working.GetWidth()) * static_cast<size_t>(working.GetHeight()) * 8 + 8;
    // The walk begins as if it had arrived from the left. This point serves for the direction
    // alone and may have x = -1.
    GridPoint previous{start.x - 1, start.y};
    GridPoint current = start;
    float signedArea = 0.0f;
    for (size_t step = 0; step < maxSteps; ++step)
    {
        OutlineVertex* vertex = traced.vertices.emplace_back_uninitialized();
        if (vertex == nullptr)
            break;
        std::memset(static_cast<void*>(vertex), 0, sizeof(OutlineVertex));
        vertex->position = Vector2f(static_cast<float>(current.x), static_cast<float>(current.y));

        const int code = DirectionCode(static_cast<float>(previous.x - current.x), static_cast<float>(previous.y - current.y));
        if (code < 0)
            break;
        bool found = false;
        GridPoint next{};
        // Probing starts one step past the corner just left and reaches that corner last, at k =
        // 8, so a dead end turns back on itself. With code 6 the order is 7, 0, 1, 2, 3, 4, 5, 6.
        // Probes can leave the grid, so the walk depends on Get reporting such corners as clear.
        for (int k = 1; k <= 8 && !found; ++k)
        {
            const int neighbour = (code + k) & 7;
            next = GridPoint{current.x + kNeighbourX[neighbour], current.y + kNeighbourY[neighbour]};
            found = working.Get(next.x, next.y);
        }
        if (!found)
            break;
        // One shoelace term per step. The unit square from (0,0) through (1,0), (1,1) and (0,1)
        // adds 0, 0.5, 0.5 and 0, an area of 1.
        signedArea += static_cast<float>(int64_t{current.x} * next.y - int64_t{current.y} * next.x) / 2.0f;
        previous = current;
        current = next;
        // The start is not stored a second time; the list is implicitly closed.
        if (current == start)
            break;
    }

    // Must run before small outlines are dropped, or the next call would find the same start
    // again, and before Reverse, because it follows the walk order from the start corner.
    ParityFill(working, traced.vertices);

    if (std::fabs(signedArea) < 4.0f)
    {
        traced.vertices.clear();
        traced.signedArea = 0.0f;
        return true;
    }
    if ((traced.kind == kOutlineOuter && signedArea < 0.0f) || (traced.kind == kOutlineHole && signedArea > 0.0f))
    {
        Reverse(traced.vertices);
        signedArea = -signedArea;
    }
    traced.signedArea = signedArea;
    return true;
}
