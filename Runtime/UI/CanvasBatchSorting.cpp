#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/UI/CanvasBatches.h"
#include "Runtime/UI/CanvasHelpers.h"

namespace UI
{
namespace
{
constexpr float kClipRectTolerance = 0.000001f;
// Beyond this many grid cells an instruction gets a depth of its own: a huge rectangle on a tiny
// cell would otherwise fill the grid with millions of cells.
constexpr int64_t kMaxCellsPerInstruction = 4096;

bool RectIsEmpty(const Vector4f& low, const Vector4f& high)
{
    return low.x >= high.x || low.y >= high.y || low.z >= high.z || low.w >= high.w;
}

bool MaterialIsLive(int32_t instanceID)
{
    return instanceID != 0 && FindLiveObject(instanceID) != nullptr;
}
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
    if (element.cull || element.meshData == nullptr || slot >= element.drawnSubMeshCount || slot >= kMaxCanvasSubMeshes)
        return;
    if (cullDegenerateRects && RectIsEmpty(element.rectLow, element.rectHigh))
        return;
    // NaN alphas are not above 0 either.
    if (!(element.inheritedAlpha > 0.0f) || !(element.color.a > 0.0f))
        return;
    const CanvasSubMeshRange& range = element.subMeshes[slot];
    if (range.vertexCount == 0 || range.indexCount == 0)
        return;
    // Neighbouring elements mostly share a material: one lookup for a run of them.
    if (element.materialIds[slot] != lastLiveMaterial)
    {
        if (!MaterialIsLive(element.materialIds[slot]))
            return;
        lastLiveMaterial = element.materialIds[slot];
    }
    if (element.cullTransparentMesh && IsMeshFullyTransparent(*element.meshData))
        return;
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
    element.meshData->AddRef();
    instruction.meshData = element.meshData;
    instruction.drawn = 1;
}

int32_t BatchBreakReason(const CanvasDrawInstruction& earlier, const CanvasDrawInstruction& later)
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

namespace
{
struct GridEntry
{
    Vector4f rectLow;
    Vector4f rectHigh;
    int32_t index;
    int32_t depth;
};

class CanvasDepthGrid
{
public:
    CanvasDepthGrid(const CanvasDrawInstruction* instructions, int32_t cell, size_t expected) : m_Instructions(instructions), m_Cell(cell)
    {
        m_CellOf.reserve(expected);
    }

    void Reset(int32_t baseDepth)
    {
        for (std::vector<GridEntry>& cell : m_Cells)
            cell.clear();
        m_UsedCells = 0;
        m_CellOf.clear();
        m_BaseDepth = baseDepth;
    }

    // False when the rectangle is not finite or spans too many cells: the caller gives it a depth
    // of its own.
    bool CellRange(const CanvasDrawInstruction& instruction, int64_t range[4]) const
    {
        const float xmin = instruction.rectLow.x, ymin = instruction.rectLow.y;
        const float xmax = -instruction.rectLow.z, ymax = -instruction.rectLow.w;
        if (!std::isfinite(xmin) || !std::isfinite(ymin) || !std::isfinite(xmax) || !std::isfinite(ymax))
            return false;
        const double cell = m_Cell;
        const double bounds[4] = {std::floor(xmin / cell), std::ceil(xmax / cell) - 1, std::floor(ymin / cell), std::ceil(ymax / cell) - 1};
        for (double b : bounds)
            if (std::fabs(b) > 2147483647.0)
                return false;
        for (int i = 0; i < 4; ++i)
            range[i] = static_cast<int64_t>(bounds[i]);
        const int64_t width = std::max<int64_t>(0, range[1] - range[0] + 1);
        const int64_t height = std::max<int64_t>(0, range[3] - range[2] + 1);
        return width * height <= kMaxCellsPerInstruction;
    }

    int32_t Place(const CanvasDrawInstruction& instruction, const int64_t range[4])
    {
        if (range[0] > range[1] || range[2] > range[3])
            return m_BaseDepth;
        m_Touched.clear();
        int32_t g = 0;
        for (int64_t x = range[0]; x <= range[1]; ++x)
            for (int64_t y = range[2]; y <= range[3]; ++y)
            {
                // By position: making a cell may move the others.
                const uint32_t cell = CellAt(x, y);
                m_Touched.push_back(cell);
                g = std::max(g, CellDepth(m_Cells[cell], instruction));
            }
        const GridEntry entry{instruction.rectLow, instruction.rectHigh, instruction.index, g};
        for (uint32_t cell : m_Touched)
            m_Cells[cell].push_back(entry);
        return g + m_BaseDepth;
    }

private:
    uint32_t CellAt(int64_t x, int64_t y)
    {
        const uint64_t key = (uint64_t(uint32_t(int32_t(x))) << 32) | uint32_t(int32_t(y));
        auto [found, added] = m_CellOf.try_emplace(key, uint32_t(m_UsedCells));
        if (added)
        {
            if (m_UsedCells == m_Cells.size())
                m_Cells.emplace_back();
            ++m_UsedCells;
        }
        return found->second;
    }

    int32_t CellDepth(const std::vector<GridEntry>& cell, const CanvasDrawInstruction& added) const
    {
        const float nxmin = added.rectLow.x, nymin = added.rectLow.y, nxmax = added.rectHigh.x, nymax = added.rectHigh.y;
        int32_t highest = -1;
        bool breaks = false;
        for (const GridEntry& e : cell)
        {
            const bool overlaps = nxmax > e.rectLow.x && nymax > e.rectLow.y && nxmin < e.rectHigh.x && nymin < e.rectHigh.y;
            if (!overlaps || e.depth < highest)
                continue;
            const bool breaksHere = BatchBreakReason(m_Instructions[e.index], added) != 0;
            if (e.depth > highest)
            {
                highest = e.depth;
                breaks = breaksHere;
            }
            else
                breaks = breaks || breaksHere;
        }
        if (highest < 0)
            return 0;
        return breaks ? highest + 1 : highest;
    }

    const CanvasDrawInstruction* m_Instructions;
    int32_t m_Cell;
    int32_t m_BaseDepth = 0;
    // Cells by (x, y); the order of the cells never shows in the result, only their contents.
    std::unordered_map<uint64_t, uint32_t> m_CellOf;
    std::vector<std::vector<GridEntry>> m_Cells;
    size_t m_UsedCells = 0;
    std::vector<uint32_t> m_Touched;
};

inline bool SortKeyLess(const CanvasSortKey& a, const CanvasSortKey& b)
{
    if (a.depth != b.depth)
        return a.depth < b.depth;
    if (a.materialId != b.materialId)
        return a.materialId < b.materialId;
    if (a.textureId != b.textureId)
        return static_cast<uint32_t>(a.textureId) < static_cast<uint32_t>(b.textureId);
    return a.index < b.index;
}

bool PlacedInGrid(const CanvasDrawInstruction& instruction)
{
    return instruction.isFlat && !instruction.isNestedCanvas;
}
}

void AssignDepthsAndSort(const CanvasDrawInstruction* instructions, size_t count, int32_t cell, CanvasDrawInstruction* sorted)
{
    std::vector<CanvasSortKey> keys(count);
    CanvasDepthGrid grid(instructions, std::max(cell, 1), count);
    grid.Reset(0);
    int32_t depth = 0;
    size_t i = 0;
    while (i < count)
    {
        const CanvasDrawInstruction& instruction = instructions[i];
        int64_t range[4];
        if (PlacedInGrid(instruction) && grid.CellRange(instruction, range))
        {
            const int32_t d = grid.Place(instruction, range);
            depth = std::max(depth, d);
            keys[i] = CanvasSortKey{instruction.index, d, instruction.materialId, instruction.textureId, instruction.texelSize};
            ++i;
            continue;
        }
        // A run of instructions that each stand alone; the grid starts afresh above them.
        while (i < count)
        {
            const CanvasDrawInstruction& alone = instructions[i];
            if (PlacedInGrid(alone) && grid.CellRange(alone, range))
                break;
            ++depth;
            keys[i] = CanvasSortKey{alone.index, depth, 0, 0, Vector4f(0, 0, 0, 0)};
            ++i;
        }
        if (i < count)
        {
            ++depth;
            grid.Reset(depth);
        }
    }
    std::sort(keys.begin(), keys.end(), [](const CanvasSortKey& a, const CanvasSortKey& b) { return SortKeyLess(a, b); });
    for (size_t k = 0; k < count; ++k)
        sorted[k] = instructions[keys[k].index];
}
}
