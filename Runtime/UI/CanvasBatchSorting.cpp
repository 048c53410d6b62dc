#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/UI/CanvasBatches.h"
#include "Runtime/UI/CanvasHelpers.h"
#include "Runtime/UI/CanvasRunCheck.h"

namespace UI
{
namespace
{
constexpr float kClipRectTolerance = 0.000001f;
// Beyond this many grid cells an instruction gets a depth of its own: a huge rectangle on a tiny
// cell would otherwise fill the grid with millions of cells.
constexpr int64_t kMaxCellsPerInstruction = 4096;
}

bool ClipRectsEqual(const Rectf& a, const Rectf& b)
{
    const float da[4] = {a.x - b.x, a.y - b.y, a.width - b.width, a.height - b.height};
    for (float d : da)
        if (!(std::fabs(d) <= kClipRectTolerance))
            return false;
    return true;
}

void FillDrawInstruction(CanvasDrawInstruction& instruction, const CanvasRenderElement& element, int32_t slot, bool cullDegenerateRects)
{
    int32_t noneKnown = 0;
    FillDrawInstruction(instruction, element, slot, cullDegenerateRects, noneKnown);
    if (instruction.drawn && !instruction.isNestedCanvas)
        element.meshData->AddRef();
}

void FillDrawInstruction(CanvasDrawInstruction& instruction, const CanvasRenderElement& element, int32_t slot, bool cullDegenerateRects,
    int32_t& lastLiveMaterial)
{
    if (element.isNestedCanvas)
    {
        instruction.materialId = 0;
        instruction.subMesh = CanvasSubMeshRange();
        instruction.meshData = element.meshData;
        instruction.canvasMatrix = element.canvasMatrix;
        instruction.canvasBounds = element.canvasBounds;
        instruction.color = element.color;
        instruction.inheritedAlpha = element.inheritedAlpha;
        instruction.isNestedCanvas = 1;
        instruction.isFlat = 0;
        instruction.drawn = 1;
        return;
    }
    instruction.drawn = 0;
    CanvasDrawRecord record;
    if (!FillDrawRecord(record, element, 0, slot, cullDegenerateRects, lastLiveMaterial))
        return;
    const CanvasSubMeshRange& range = element.subMeshes[slot];
    instruction.subMesh = range;
    instruction.materialId = element.materialIds[slot];
    instruction.textureId = element.textureId;
    instruction.alphaTextureId = element.alphaTextureId;
    instruction.texelSize = element.texelSize;
    instruction.alphaOnlyTexture = element.alphaOnlyTexture;
    instruction.canvasMatrix = element.canvasMatrix;
    instruction.rectLow = element.rectLow;
    instruction.rectHigh = element.rectHigh;
    instruction.canvasBounds = element.canvasBounds;
    instruction.color = element.color;
    instruction.inheritedAlpha = element.inheritedAlpha;
    instruction.clipEnabled = element.clipEnabled;
    instruction.clipRect = element.clipRect;
    instruction.isFlat = element.isFlat;
    instruction.isNestedCanvas = 0;
    instruction.meshData = element.meshData;
    instruction.drawn = 1;
}

namespace
{
template<class Record>
int32_t BreakReasonOf(const Record& earlier, const Record& later)
{
    if (&earlier == &later)
        return 0;
    if (!later.isFlat)
        return 1;
    if (later.isNestedCanvas)
        return 2;
    if (earlier.materialId != later.materialId)
        return 4;
    if (earlier.clipEnabled != later.clipEnabled)
        return 8;
    if (earlier.textureId != later.textureId)
        return 16;
    if (earlier.alphaOnlyTexture != later.alphaOnlyTexture)
        return 32;
    if (!earlier.clipEnabled && !later.clipEnabled)
        return 0;
    return ClipRectsEqual(earlier.clipRect, later.clipRect) ? 0 : 64;
}
}

int32_t BatchBreakReason(const CanvasDrawInstruction& earlier, const CanvasDrawInstruction& later)
{
    return BreakReasonOf(earlier, later);
}

int32_t ComputeSortCellSize(const MinMaxBox& bounds, float bucketSize, int32_t minCell)
{
    const bool empty = (bounds.m_Min.x == INFINITY && bounds.m_Min.y == INFINITY && bounds.m_Min.z == INFINITY) ||
        (bounds.m_Max.x == -INFINITY && bounds.m_Max.y == -INFINITY && bounds.m_Max.z == -INFINITY);
    int64_t cell = 120;
    if (!empty)
    {
        const float extent = std::max(bounds.m_Max.x - bounds.m_Min.x, bounds.m_Max.y - bounds.m_Min.y);
        cell = SortCellIndex(extent, bucketSize);
    }
    return static_cast<int32_t>(std::max<int64_t>({cell, minCell, 1}));
}

// The working memory of the depth sort, kept from one sort to the next so that steady rebuilds allocate nothing.
struct CanvasSortScratch
{
    struct GridEntry
    {
        float xmin, ymin, xmax, ymax;
        int32_t position;
        int32_t depth;
        int32_t next;
    };
    struct CellSpan
    {
        int64_t xmin, xmax, ymin, ymax;

        bool Empty() const { return xmin > xmax || ymin > ymax; }
        int64_t Area() const { return Empty() ? 0 : (xmax - xmin + 1) * (ymax - ymin + 1); }
    };
    // An instruction's cells, inclusive, or none when it cannot be placed (not finite, or too many cells).
    struct PlacedSpan
    {
        CellSpan cells;
        bool placed;
    };
    // What decides whether a later instruction may share an earlier one's batch.
    struct BreakKey
    {
        int32_t materialId;
        int32_t textureId;
        uint8_t clipEnabled;
        uint8_t alphaOnlyTexture;
        Rectf clipRect;
    };
    // A cell's list: its first entry (-1 for none), the highest depth in it, the first entry's batch key, and
    // whether every entry has that key.
    struct Slot
    {
        int32_t head;
        int32_t maxDepth;
        int32_t mixed;
        BreakKey key;
    };
    // Depth, material and texture in the high word and the gathered position in the low one, ordered as one
    // unsigned 128-bit number: the sort's order.
    struct Key
    {
        uint64_t high;
        uint64_t low;
    };

    std::vector<uint8_t> placed;
    std::vector<PlacedSpan> spans;
    std::vector<Slot> slots;
    std::vector<GridEntry> entries;
    std::unordered_map<uint64_t, uint32_t> cellOf;
    std::vector<uint32_t> usedSlots;
    std::vector<uint32_t> touched;
    std::vector<Key> keys;
};

CanvasSortScratch* CreateCanvasSortScratch()
{
    return ORVAN_NEW(CanvasSortScratch, kMemDynamicArray);
}

void DestroyCanvasSortScratch(CanvasSortScratch* scratch)
{
    ORVAN_DELETE(scratch, kMemDynamicArray);
}

namespace
{
using SortGridEntry = CanvasSortScratch::GridEntry;
using SortCellSpan = CanvasSortScratch::CellSpan;
using SortSlot = CanvasSortScratch::Slot;
using SortBreakKey = CanvasSortScratch::BreakKey;

template<class Record>
SortBreakKey BreakKeyOf(const Record& d)
{
    return SortBreakKey{d.materialId, d.textureId, d.clipEnabled, d.alphaOnlyTexture, d.clipRect};
}

// The same batch key: whatever comes later breaks against both alike.
template<class Record>
bool SameBreakKey(const SortBreakKey& a, const Record& b)
{
    if (a.materialId != b.materialId || a.clipEnabled != b.clipEnabled || a.textureId != b.textureId || a.alphaOnlyTexture != b.alphaOnlyTexture)
        return false;
    return !a.clipEnabled || std::memcmp(&a.clipRect, &b.clipRect, sizeof(Rectf)) == 0;
}

// BatchBreakReason (earlier, later) != 0 for an earlier instruction of this key (never later itself).
template<class Record>
bool KeyBreaks(const SortBreakKey& earlier, const Record& later)
{
    if (!later.isFlat || later.isNestedCanvas)
        return true;
    if (earlier.materialId != later.materialId || earlier.clipEnabled != later.clipEnabled || earlier.textureId != later.textureId ||
        earlier.alphaOnlyTexture != later.alphaOnlyTexture)
        return true;
    if (!earlier.clipEnabled && !later.clipEnabled)
        return false;
    return !ClipRectsEqual(earlier.clipRect, later.clipRect);
}

// The cells that give each placed instruction its depth: the highest depth among the placed rectangles it
// overlaps, one more when one of those at that depth may not share its batch. Any two overlapping
// rectangles share a cell, so the answer does not depend on how the cells are kept, only on finding every
// overlapping rectangle. The cells the instructions can reach are known before the first is placed, so a
// cell is a slot of one array, not a key to look up (a reach too wide for an array falls back to a map).
// With the array, small rectangles also go into finer cells (a quarter of a cell's side, or a half), so
// that a small rectangle scans only its neighbours: a small one scans the fine cells and the large ones of
// its cells; a large one scans its cells' small and large ones. A rectangle of no width or height may touch
// a cell but no fine cell: it counts as large, or later small ones would never meet it. A list whose entries all lie at its base
// depth with one batch key the new instruction shares answers without a scan.
template<class Record>
class CanvasDepthGrid
{
public:
    CanvasDepthGrid(const Record* const* instructions, int32_t cell, size_t count, CanvasSortScratch& scratch)
        : m_Instructions(instructions), m_Cell(cell), m_Count(count), m_Placed(scratch.placed), m_Spans(scratch.spans), m_Slots(scratch.slots),
          m_EntryPool(scratch.entries), m_CellOf(scratch.cellOf), m_UsedSlots(scratch.usedSlots), m_Touched(scratch.touched)
    {
        m_Slots.clear();
        m_EntryPool.clear();
        m_CellOf.clear();
        m_UsedSlots.clear();
        m_Placed.resize(count);
        const double reciprocal = 1.0 / m_Cell;
        for (size_t i = 0; i < count; ++i)
            m_Placed[i] = uint8_t(PlacedAt(*instructions[i], m_Cell, reciprocal));
    }

    // Whether the instruction goes into a grid of that cell side (finite, flat, not nested, within the cap).
    static bool PlacedAt(const Record& instruction, int32_t cell, double reciprocal)
    {
        const int quick = QuickPlaced(instruction, reciprocal);
        if (quick >= 0)
            return quick != 0;
        SortCellSpan cells;
        return PlacedInGrid(instruction) && CellRange(instruction, cell, reciprocal, cells) && cells.Area() <= kMaxCellsPerInstruction;
    }

    bool Placed(size_t i) const { return m_Placed[i] != 0; }
    int32_t BaseDepth() const { return m_BaseDepth; }

private:
    // Whether the instruction goes into the grid when that is plain from its size: 1 or 0, else -1 (its cell
    // range decides). A finite rectangle well inside the numbered cells whose quotient sides, plus the
    // cells two partial ends may add, cover well under the cap is placed.
    static int QuickPlaced(const Record& instruction, double reciprocal)
    {
        if (!PlacedInGrid(instruction))
            return 0;
        // xmin, ymin, xmax, ymax in four lanes; a lane minus itself is 0 only when finite.
        const __m128 sides = _mm_xor_ps(_mm_loadu_ps(&instruction.rectLow.x), _mm_set_ps(-0.0f, -0.0f, 0.0f, 0.0f));
        if (_mm_movemask_ps(_mm_cmpeq_ps(_mm_sub_ps(sides, sides), _mm_setzero_ps())) != 0xF)
            return 0;
        // The quotients in doubles, each exactly as a scalar product: (x0, y0) and (x1, y1).
        const __m128d r = _mm_set1_pd(reciprocal);
        const __m128d low = _mm_mul_pd(_mm_cvtps_pd(sides), r), high = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(sides, sides)), r);
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
        const __m128d limit = _mm_set1_pd(0x1p30);
        const __m128d inside = _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(low, magnitude), limit), _mm_cmplt_pd(_mm_and_pd(high, magnitude), limit));
        if (_mm_movemask_pd(inside) != 3)
            return -1;
        const __m128d size = _mm_sub_pd(high, low);
        if (_mm_movemask_pd(_mm_cmpge_pd(size, _mm_setzero_pd())) != 3)
            return -1;
        const __m128d padded = _mm_add_pd(size, _mm_set1_pd(2.5));
        return _mm_cvtsd_f64(_mm_mul_sd(padded, _mm_unpackhi_pd(padded, padded))) <= 4000.0 ? 1 : -1;
    }

    // The placed instructions' cells and the grid's layout, once the grid is first used.
    void Prepare()
    {
        m_Prepared = true;
        m_Spans.resize(m_Count);
        const double reciprocal = 1.0 / m_Cell;
        SortCellSpan reach{INT64_MAX, INT64_MIN, INT64_MAX, INT64_MIN};
        for (size_t i = 0; i < m_Count; ++i)
        {
            CanvasSortScratch::PlacedSpan& span = m_Spans[i];
            span.placed = m_Placed[i] != 0 && CellRange(*m_Instructions[i], m_Cell, reciprocal, span.cells);
            if (!span.placed || span.cells.Empty())
                continue;
            reach.xmin = std::min(reach.xmin, span.cells.xmin);
            reach.xmax = std::max(reach.xmax, span.cells.xmax);
            reach.ymin = std::min(reach.ymin, span.cells.ymin);
            reach.ymax = std::max(reach.ymax, span.cells.ymax);
        }
        m_EntryPool.reserve(m_Count);
        const int64_t limit = std::max<int64_t>(4096, 4 * static_cast<int64_t>(m_Count));
        const int64_t area = reach.Area();
        if (area == 0 || area > limit)
            return;
        m_Dense = true;
        m_Reach = reach;
        m_Width = reach.xmax - reach.xmin + 1;
        m_Area = area;
        for (int32_t split : {4, 2})
            if (area * split * split <= limit)
            {
                m_Split = split;
                m_FineCell = static_cast<double>(m_Cell) / m_Split;
                m_FineReciprocal = 1.0 / m_FineCell;
                break;
            }
        m_Slots.assign(static_cast<size_t>(2 * area + area * m_Split * m_Split), SortSlot{-1, 0, 0, {}});
    }

public:

    void Reset(int32_t baseDepth)
    {
        for (uint32_t slot : m_UsedSlots)
            m_Slots[slot].head = -1;
        m_UsedSlots.clear();
        m_EntryPool.clear();
        m_CellOf.clear();
        m_BaseDepth = baseDepth;
    }

    int32_t Place(size_t i)
    {
        if (!m_Prepared)
            Prepare();
        const Record& instruction = *m_Instructions[i];
        const SortCellSpan& cells = m_Spans[i].cells;
        if (cells.Empty())
            return m_BaseDepth;
        m_Touched.clear();
        int32_t g = 0;
        if (!m_Dense)
        {
            for (int64_t x = cells.xmin; x <= cells.xmax; ++x)
                for (int64_t y = cells.ymin; y <= cells.ymax; ++y)
                {
                    const uint32_t slot = MappedSlot(x, y);
                    g = std::max(g, ListDepth(slot, instruction));
                    m_Touched.push_back(slot);
                }
            return Add(i, g);
        }
        SortCellSpan fine;
        const bool small = m_Split > 1 && CellRange(instruction, m_FineCell, m_FineReciprocal, fine) &&
            !fine.Empty() && fine.Area() <= kMaxFineCellsOfSmall;
        for (int64_t x = cells.xmin; x <= cells.xmax; ++x)
            for (int64_t y = cells.ymin; y <= cells.ymax; ++y)
            {
                const uint32_t cell = static_cast<uint32_t>((y - m_Reach.ymin) * m_Width + (x - m_Reach.xmin));
                const uint32_t large = cell, smallOnes = static_cast<uint32_t>(m_Area) + cell;
                g = std::max(g, ListDepth(large, instruction));
                if (!small)
                    g = std::max(g, ListDepth(smallOnes, instruction));
                m_Touched.push_back(small ? smallOnes : large);
            }
        if (small)
        {
            const int64_t fineWidth = m_Width * m_Split, fineX0 = m_Reach.xmin * m_Split, fineY0 = m_Reach.ymin * m_Split;
            const int64_t fineHeight = (m_Reach.ymax - m_Reach.ymin + 1) * m_Split;
            for (int64_t x = fine.xmin; x <= fine.xmax; ++x)
                for (int64_t y = fine.ymin; y <= fine.ymax; ++y)
                {
                    // Rounding may put a fine cell just outside the reach: it then belongs to the edge.
                    const int64_t fx = std::clamp<int64_t>(x - fineX0, 0, fineWidth - 1);
                    const int64_t fy = std::clamp<int64_t>(y - fineY0, 0, fineHeight - 1);
                    const uint32_t slot = static_cast<uint32_t>(2 * m_Area + fy * fineWidth + fx);
                    g = std::max(g, ListDepth(slot, instruction));
                    m_Touched.push_back(slot);
                }
        }
        return Add(i, g);
    }

private:
    // A small rectangle covers at most this many fine cells.
    static constexpr int64_t kMaxFineCellsOfSmall = 16;

    // floor(value / cell) as the division rounds the quotient, by a multiply with the reciprocal: false
    // unless the product lies clearly between two integers (then the quotient lies between the same two).
    static bool QuotientFloor(double value, double reciprocal, int64_t& floorOut)
    {
        const double q = value * reciprocal;
        if (!(std::fabs(q) < 0x1p50))
            return false;
        // Rounded to an integer by the magic constant, then down when that went up.
        constexpr double kRound = 0x1.8p52;
        const double nearest = (q + kRound) - kRound;
        const double f = nearest > q ? nearest - 1.0 : nearest;
        const double fraction = q - f;
        const double margin = std::fabs(q) * 0x1p-44;
        floorOut = static_cast<int64_t>(f);
        return fraction > margin && 1.0 - fraction > margin;
    }

    // False when the rectangle is not finite or its cells cannot be numbered.
    static bool CellRange(const Record& instruction, double cell, double reciprocal, SortCellSpan& span)
    {
        const float xmin = instruction.rectLow.x, ymin = instruction.rectLow.y;
        const float xmax = -instruction.rectLow.z, ymax = -instruction.rectLow.w;
        if (!std::isfinite(xmin) || !std::isfinite(ymin) || !std::isfinite(xmax) || !std::isfinite(ymax))
            return false;
        constexpr int64_t kLimit = 2147483647;
        int64_t x0, x1, y0, y1;
        // Off an integer, ceil(q) - 1 is floor(q).
        if (QuotientFloor(xmin, reciprocal, x0) && QuotientFloor(xmax, reciprocal, x1) && QuotientFloor(ymin, reciprocal, y0) &&
            QuotientFloor(ymax, reciprocal, y1))
        {
            if (std::max({x0, -x0, x1, -x1, y0, -y0, y1, -y1}) > kLimit)
                return false;
            span = SortCellSpan{x0, x1, y0, y1};
            return true;
        }
        const double bounds[4] = {std::floor(xmin / cell), std::ceil(xmax / cell) - 1, std::floor(ymin / cell), std::ceil(ymax / cell) - 1};
        for (double b : bounds)
            if (std::fabs(b) > 2147483647.0)
                return false;
        span = SortCellSpan{static_cast<int64_t>(bounds[0]), static_cast<int64_t>(bounds[1]), static_cast<int64_t>(bounds[2]),
            static_cast<int64_t>(bounds[3])};
        return true;
    }

    int32_t Add(size_t i, int32_t g)
    {
        const Record& instruction = *m_Instructions[i];
        for (uint32_t slot : m_Touched)
        {
            SortSlot& s = m_Slots[slot];
            if (s.head < 0)
            {
                m_UsedSlots.push_back(slot);
                s.maxDepth = g;
                s.mixed = 0;
                s.key = BreakKeyOf(instruction);
            }
            else
            {
                s.maxDepth = std::max(s.maxDepth, g);
                if (!s.mixed && !SameBreakKey(s.key, instruction))
                    s.mixed = 1;
            }
            m_EntryPool.push_back(SortGridEntry{instruction.rectLow.x, instruction.rectLow.y, instruction.rectHigh.x, instruction.rectHigh.y,
                static_cast<int32_t>(i), g, s.head});
            s.head = static_cast<int32_t>(m_EntryPool.size() - 1);
        }
        return g + m_BaseDepth;
    }

    uint32_t MappedSlot(int64_t x, int64_t y)
    {
        const uint64_t key = (uint64_t(uint32_t(int32_t(x))) << 32) | uint32_t(int32_t(y));
        auto [found, added] = m_CellOf.try_emplace(key, uint32_t(m_CellOf.size()));
        if (added && found->second == m_Slots.size())
            m_Slots.push_back(SortSlot{-1, 0, 0, {}});
        return found->second;
    }

    int32_t ListDepth(uint32_t slot, const Record& added) const
    {
        const SortSlot& s = m_Slots[slot];
        if (s.head < 0)
            return 0;
        // One key throughout: every entry breaks against the new one as the first does.
        const bool uniform = !s.mixed;
        const bool uniformBreaks = uniform && KeyBreaks(s.key, added);
        if (uniform && !uniformBreaks && s.maxDepth == 0)
            return 0;
        const float nxmin = added.rectLow.x, nymin = added.rectLow.y, nxmax = added.rectHigh.x, nymax = added.rectHigh.y;
        int32_t highest = -1;
        bool breaks = false;
        for (int32_t at = s.head; at >= 0;)
        {
            const SortGridEntry& e = m_EntryPool[static_cast<size_t>(at)];
            at = e.next;
            const bool overlaps = nxmax > e.xmin && nymax > e.ymin && nxmin < e.xmax && nymin < e.ymax;
            if (!overlaps || e.depth < highest)
                continue;
            const bool breaksHere = uniform ? uniformBreaks : BreakReasonOf(*m_Instructions[e.position], added) != 0;
            if (e.depth > highest)
            {
                highest = e.depth;
                breaks = breaksHere;
            }
            else
                breaks = breaks || breaksHere;
            // Nothing in the list lies higher.
            if (uniform && highest == s.maxDepth)
                break;
        }
        if (highest < 0)
            return 0;
        return breaks ? highest + 1 : highest;
    }

    static bool PlacedInGrid(const Record& instruction)
    {
        return instruction.isFlat && !instruction.isNestedCanvas;
    }

    const Record* const* m_Instructions;
    int32_t m_Cell;
    size_t m_Count;
    int32_t m_BaseDepth = 0;
    bool m_Prepared = false;
    std::vector<uint8_t>& m_Placed;
    std::vector<CanvasSortScratch::PlacedSpan>& m_Spans;
    bool m_Dense = false;
    SortCellSpan m_Reach{0, -1, 0, -1};
    int64_t m_Width = 0, m_Area = 0;
    int32_t m_Split = 1;
    double m_FineCell = 0.0, m_FineReciprocal = 0.0;
    // With the array, the cells' large rectangles, then their small ones, then the fine cells; without it,
    // cells in the order the map numbered them.
    std::vector<SortSlot>& m_Slots;
    std::vector<SortGridEntry>& m_EntryPool;
    std::unordered_map<uint64_t, uint32_t>& m_CellOf;
    std::vector<uint32_t>& m_UsedSlots;
    std::vector<uint32_t>& m_Touched;
};

// Signed depth and material compare as unsigned once their top bit is flipped; the texture compares
// unsigned as it is; the gathered position breaks ties.
CanvasSortScratch::Key MakeSortKey(int32_t depth, int32_t materialId, int32_t textureId, size_t position)
{
    const uint64_t high = (uint64_t(uint32_t(depth) ^ 0x80000000u) << 32) | (uint32_t(materialId) ^ 0x80000000u);
    const uint64_t low = (uint64_t(uint32_t(textureId)) << 32) | uint32_t(position);
    return CanvasSortScratch::Key{high, low};
}

inline bool SortKeyLess(const CanvasSortScratch::Key& a, const CanvasSortScratch::Key& b)
{
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}
}

namespace
{
template<class Record>
void SortDrawRecordsInOrder(const Record* const* instructions, size_t count, int32_t cell, CanvasSortScratch& scratch, uint32_t* order)
{
    std::vector<CanvasSortScratch::Key>& keys = scratch.keys;
    keys.resize(count);
    CanvasDepthGrid<Record> grid(instructions, std::max(cell, 1), count, scratch);
    grid.Reset(0);
    int32_t depth = 0;
    size_t i = 0;
    // Whether the current grid's instructions were tried as one key.
    bool keysTried = false;
    // Whether every key so far lies at or above the one before it: then the order is the gathered one.
    bool inOrder = true;
    CanvasSortScratch::Key previous{0, 0};
    auto put = [&](size_t at, const CanvasSortScratch::Key& key) {
        if (at != 0 && SortKeyLess(key, previous))
            inOrder = false;
        keys[at] = key;
        previous = key;
    };
    while (i < count)
    {
        const Record& instruction = *instructions[i];
        if (!keysTried && grid.Placed(i))
        {
            keysTried = true;
            // Placed instructions up to the next that stands alone, all of one batch key that none breaks:
            // each overlaps only ones at the grid's base depth it may share a batch with, so all lie at the
            // base depth.
            const SortBreakKey key = BreakKeyOf(instruction);
            size_t end = i;
            while (end < count && grid.Placed(end) && JoinsKeyRun(key, *instructions[end]))
                ++end;
            if (end == count || !grid.Placed(end))
            {
                const int32_t d = grid.BaseDepth();
                depth = std::max(depth, d);
                // One key rising by position: only its first can fall below what came before.
                put(i, MakeSortKey(d, key.materialId, key.textureId, i));
                for (++i; i < end; ++i)
                    keys[i] = MakeSortKey(d, key.materialId, key.textureId, i);
                previous = keys[end - 1];
                continue;
            }
        }
        if (grid.Placed(i))
        {
            const int32_t d = grid.Place(i);
            depth = std::max(depth, d);
            put(i, MakeSortKey(d, instruction.materialId, instruction.textureId, i));
            ++i;
            continue;
        }
        // A run of instructions that each stand alone; the grid starts afresh above them.
        while (i < count)
        {
            if (grid.Placed(i))
                break;
            ++depth;
            put(i, MakeSortKey(depth, 0, 0, i));
            ++i;
        }
        if (i < count)
        {
            ++depth;
            grid.Reset(depth);
            keysTried = false;
        }
    }
    // Canvases that need no reordering (one depth and key, or keys already rising) skip the sort.
    if (inOrder)
    {
        for (size_t k = 0; k < count; ++k)
            order[k] = uint32_t(k);
        return;
    }
    std::sort(keys.begin(), keys.end(), SortKeyLess);
    for (size_t k = 0; k < count; ++k)
        order[k] = uint32_t(keys[k].low);
}
}

void SortCanvasDrawRecords(const CanvasDrawRecord* const* records, size_t count, int32_t cell, CanvasSortScratch& scratch, uint32_t* order)
{
    SortDrawRecordsInOrder(records, count, cell, scratch, order);
}

void AssignDepthsAndSort(const CanvasDrawInstruction* instructions, size_t count, int32_t cell, CanvasDrawInstruction* sorted)
{
    std::vector<const CanvasDrawInstruction*> pointers(count);
    for (size_t i = 0; i < count; ++i)
        pointers[i] = instructions + i;
    std::vector<uint32_t> order(count);
    CanvasSortScratch scratch;
    SortDrawRecordsInOrder(pointers.data(), count, cell, scratch, order.data());
    for (size_t k = 0; k < count; ++k)
        sorted[k] = instructions[order[k]];
}
}
