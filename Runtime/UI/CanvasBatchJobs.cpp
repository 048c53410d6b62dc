#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/CanvasBatches.h"
#include "Runtime/UI/CanvasRunCheck.h"

namespace UI
{
// The working records of one canvas's rebuild. The write job finds the mapped buffers at the
// start. Kept across rebuilds: a rebuild starts only after the previous write was waited for.
struct CanvasBatchJob
{
    BufferWriteJobData mapped{};
    CanvasBatchSet* set = nullptr;
    const CanvasRenderElement* elements = nullptr;
    // The build's handle, for the write job (the set's own is the main thread's).
    JobGroupHandle buildFence;
    CanvasBatchSettings settings;
    bool linear = false;
    // Whether the gather leaves records and items that already hold their values unwritten (with workers).
    bool keepUnchanged = false;
    float canvasAlpha = 1.0f;
    BlockRange blocks[kMaxBatchJobCount]{};
    int32_t blockCount = 0;
    // How many records and items at each block's start the last rebuild left there (0 after a change of blocks).
    uint32_t held[kMaxBatchJobCount]{};
    struct BlockResult
    {
        uint32_t drawn = 0;
        uint64_t vertices = 0;
        uint64_t indices = 0;
        MinMaxBox bounds = MinMaxBox::Empty();
        // The bounds of the drawn records that are not nested canvases, and whether any of theirs has a NaN
        // or a negative zero.
        MinMaxBox drawnBounds = MinMaxBox::Empty();
        bool boundsOrderMatters = false;
        // Whether every drawn record joins a run of the block's first one's key.
        bool joinsRun = true;
    } results[kMaxBatchJobCount];
    // Each block's drawn records and what the write reads of them, from the block's first element times the
    // most sub-meshes on (only what is written there is read).
    dynamic_array<CanvasDrawRecord> scratch{kMemDynamicArray};
    dynamic_array<CanvasWriteItem> payload{kMemDynamicArray};
    // The drawn records in gathered order, where the blocks left them in scratch (listed only for the sort).
    std::vector<const CanvasDrawRecord*> gathered;
    size_t gatheredCount = 0;
    MinMaxBox gatheredBounds = MinMaxBox::Empty();
    // The set's bounds as the blocks folded them, good for any order of the records unless one of them had
    // a NaN or a negative zero (the fold keeps the later of equal values and drops a NaN for the next value).
    MinMaxBox drawnBounds = MinMaxBox::Empty();
    bool boundsOrderMatters = false;
    int32_t sortCell = 1;
    // Whether every record has one batch key (then the sort keeps the gathered order).
    bool oneKeyRun = false;
    // The gathered position of each sorted place (when the sort ran).
    std::vector<uint32_t> order;
    size_t sortedCount = 0;
    CanvasSortScratch* sortScratch = nullptr;
    // The write's entries in sorted order (a null item for a nested canvas).
    std::vector<CanvasWriteEntry> items;
    size_t itemCount = 0;
    // One run's write instead: items that lie side by side in a block and share a draw call, each run starting
    // after the given vertex and index counts.
    struct WriteRun
    {
        const CanvasWriteItem* items = nullptr;
        size_t count = 0;
        uint32_t baseVertex = 0;
        uint64_t vertices = 0;
        uint64_t indices = 0;
    };
    std::vector<WriteRun> runs;
    size_t runCount = 0;
    bool writesRuns = false;
    // The write's parts when workers share it: items (or runs) [begin, end) after the given vertex and index counts.
    struct WritePart
    {
        size_t begin = 0;
        size_t end = 0;
        uint64_t vertices = 0;
        uint64_t indices = 0;
    } writeParts[kMaxBatchJobCount];
    int32_t writePartCount = 0;

    CanvasBatchJob() = default;
    CanvasBatchJob(const CanvasBatchJob&) = delete;
    CanvasBatchJob& operator=(const CanvasBatchJob&) = delete;
    ~CanvasBatchJob()
    {
        if (sortScratch != nullptr)
            DestroyCanvasSortScratch(sortScratch);
    }
};

namespace
{
std::atomic<int32_t>& CanvasWriteJobIds()
{
    return GraphicsJobCounter();
}

inline void FoldBounds(MinMaxBox& into, const MinMaxBox& other)
{
    into.m_Min = Min(into.m_Min, other.m_Min);
    into.m_Max = Max(into.m_Max, other.m_Max);
}

// Some side of low at or above the same side of high (a NaN side never is).
bool GatherRectIsEmpty(const Vector4f& low, const Vector4f& high)
{
    return _mm_movemask_ps(_mm_cmpge_ps(_mm_loadu_ps(&low.x), _mm_loadu_ps(&high.x))) != 0;
}

bool GatherMaterialIsLive(int32_t instanceID)
{
    return instanceID != 0 && FindLiveObject(instanceID) != nullptr;
}

// Whether the 16 bytes at a and b are the same. The record checks below join these with a
// branch-free `&`; pure says a skipped call would have changed nothing.
[[gnu::always_inline, gnu::pure]] inline bool SameBytes16(const void* a, const void* b)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(static_cast<const __m128i*>(a)), _mm_loadu_si128(static_cast<const __m128i*>(b)))) == 0xFFFF;
}

template<class T>
[[gnu::always_inline, gnu::pure]] inline bool SameBits(const T& a, const T& b)
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    if constexpr (sizeof(T) == 4)
    {
        uint32_t x, y;
        std::memcpy(&x, &a, 4);
        std::memcpy(&y, &b, 4);
        return x == y;
    }
    else
    {
        uint64_t x, y;
        std::memcpy(&x, &a, 8);
        std::memcpy(&y, &b, 8);
        return x == y;
    }
}

// Whether record holds what the gather writes for the drawn slot of a flat or non-flat element that is not a
// nested canvas, bit for bit.
[[gnu::always_inline]] inline bool RecordHolds(const CanvasDrawRecord& record, const CanvasRenderElement& element, uint32_t elementIndex, int32_t slot,
    int32_t material, const CanvasSubMeshRange& range)
{
    const bool vectors = SameBytes16(&record.rectLow, &element.rectLow) & SameBytes16(&record.clipRect, &element.clipRect);
    const bool words = SameBits(record.rectHigh.x, element.rectHigh.x) & SameBits(record.rectHigh.y, element.rectHigh.y) &
        (record.materialId == material) & (record.textureId == element.textureId) & (record.vertexCount == range.vertexCount) &
        (record.indexCount == range.indexCount) & (record.element == elementIndex);
    const bool bytes = (record.slot == uint8_t(slot)) & (record.clipEnabled == element.clipEnabled) & (record.alphaOnlyTexture == element.alphaOnlyTexture) &
        (record.isFlat == element.isFlat) & (record.isNestedCanvas == 0);
    return vectors & words & bytes;
}

// Keep leaves a record that already holds the slot's values unwritten (its line stays where it is); mayHold says
// whether the record was written before.
template<bool Keep>
[[gnu::always_inline]] inline bool GatherDrawRecord(CanvasDrawRecord& record, const CanvasRenderElement& element, uint32_t elementIndex, int32_t slot,
    bool cullDegenerateRects, int32_t& lastLiveMaterial, bool mayHold = false)
{
    if constexpr (!Keep)
    {
        record.element = elementIndex;
        record.slot = uint8_t(slot);
    }
    if (element.isNestedCanvas)
    {
        record.element = elementIndex;
        record.slot = uint8_t(slot);
        // Nothing compares a nested canvas's key or rectangle, but the record has no stale bytes either.
        record.rectLow = Vector4f(0, 0, 0, 0);
        record.rectHigh = Vector2f(0, 0);
        record.materialId = 0;
        record.textureId = 0;
        record.clipRect = Rectf{0, 0, 0, 0};
        record.vertexCount = 0;
        record.indexCount = 0;
        record.clipEnabled = 0;
        record.alphaOnlyTexture = 0;
        record.isNestedCanvas = 1;
        record.isFlat = 0;
        return true;
    }
    if (element.cull || element.meshData == nullptr || slot >= element.drawnSubMeshCount || slot >= kMaxCanvasSubMeshes)
        return false;
    if (cullDegenerateRects && GatherRectIsEmpty(element.rectLow, element.rectHigh))
        return false;
    // NaN alphas are not above 0 either.
    if (!(element.inheritedAlpha > 0.0f) || !(element.color.a > 0.0f))
        return false;
    const CanvasSubMeshRange& range = element.subMeshes[slot];
    if (range.vertexCount == 0 || range.indexCount == 0)
        return false;
    // Neighbouring elements mostly share a material: one lookup for a run of them. 0 names no
    // material (and stands for none known yet), so it never matches the one found live.
    const int32_t material = element.materialIds[slot];
    if (material == 0)
        return false;
    if (material != lastLiveMaterial)
    {
        if (!GatherMaterialIsLive(material))
            return false;
        lastLiveMaterial = material;
    }
    if (element.cullTransparentMesh && IsMeshFullyTransparent(*element.meshData))
        return false;
    if constexpr (Keep)
    {
        if (mayHold && RecordHolds(record, element, elementIndex, slot, material, range))
            return true;
        record.element = elementIndex;
        record.slot = uint8_t(slot);
    }
    record.rectLow = element.rectLow;
    record.rectHigh = Vector2f(element.rectHigh.x, element.rectHigh.y);
    record.materialId = material;
    record.textureId = element.textureId;
    record.clipRect = element.clipRect;
    record.vertexCount = range.vertexCount;
    record.indexCount = range.indexCount;
    record.clipEnabled = element.clipEnabled;
    record.alphaOnlyTexture = element.alphaOnlyTexture;
    record.isFlat = element.isFlat;
    record.isNestedCanvas = 0;
    return true;
}

// A box folded in two registers, lane by lane as Min and Max fold it (the earlier value kept unless the
// new one is below or above it, so NaNs fold the same).
struct CanvasBoundsLanes
{
    __m128 low, high;

    static __m128 Load(const Vector3f& v)
    {
        // x and y as one unaligned 8-byte load.
        return _mm_movelh_ps(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.x))), _mm_load_ss(&v.z));
    }
    static void Store(__m128 lanes, Vector3f& v)
    {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&v.x), _mm_castps_si128(lanes));
        _mm_store_ss(&v.z, _mm_movehl_ps(lanes, lanes));
    }
    explicit CanvasBoundsLanes(const MinMaxBox& box) : low(Load(box.m_Min)), high(Load(box.m_Max)) {}
    void Fold(const MinMaxBox& box) { Fold(Load(box.m_Min), Load(box.m_Max)); }
    void Fold(__m128 boxLow, __m128 boxHigh)
    {
        low = _mm_min_ps(low, boxLow);
        high = _mm_max_ps(high, boxHigh);
    }
    void StoreTo(MinMaxBox& box) const
    {
        Store(low, box.m_Min);
        Store(high, box.m_Max);
    }
};

// The same fold, also noting whether any folded value is a NaN or a negative zero: without those, values that
// compare equal have the same bits, so the folded box is the same in any order.
struct CanvasOrderFreeBounds
{
    CanvasBoundsLanes lanes;
    __m128i flagged = _mm_setzero_si128();

    explicit CanvasOrderFreeBounds(const MinMaxBox& box) : lanes(box) {}
    static __m128i Flags(__m128 v)
    {
        return _mm_or_si128(_mm_castps_si128(_mm_cmpunord_ps(v, v)), _mm_cmpeq_epi32(_mm_castps_si128(v), _mm_set1_epi32(int32_t(0x80000000u))));
    }
    void Fold(__m128 low, __m128 high)
    {
        flagged = _mm_or_si128(flagged, _mm_or_si128(Flags(low), Flags(high)));
        lanes.Fold(low, high);
    }
    bool OrderMatters() const { return _mm_movemask_epi8(flagged) != 0; }
};

// Whether item holds the matrix, colour, mesh and range the gather writes, bit for bit.
[[gnu::always_inline]] inline bool ItemHolds(const CanvasWriteItem& item, const Matrix4x4f& matrix, const ColorRGBAf& color, const SharedMeshData* mesh,
    const CanvasSubMeshRange& subMesh)
{
    const float* m = matrix.m_Data;
    const float* held = item.canvasMatrix.m_Data;
    const bool matrixHeld = SameBytes16(held, m) & SameBytes16(held + 4, m + 4) & SameBytes16(held + 8, m + 8) & SameBytes16(held + 12, m + 12);
    const bool colorHeld = SameBits(item.color.r, color.r) & SameBits(item.color.g, color.g) & SameBits(item.color.b, color.b) & SameBits(item.color.a, color.a);
    static_assert(sizeof(CanvasSubMeshRange) == 20);
    const bool rangeHeld = SameBytes16(&item.subMesh, &subMesh) & (item.subMesh.vertexCount == subMesh.vertexCount);
    return matrixHeld & colorHeld & rangeHeld & (item.meshData == mesh);
}

// One block's records and write items. With Keep (worker threads, where the last rebuild's records and items
// may sit in other cores' caches) a record or item that already holds its values is left unwritten: taking
// each line back from another core cost the gather more than twice its own work. Each loop is a function of its
// own: inlined side by side into one, the loop without workers ran some 4 % slower.
template<bool Keep>
[[gnu::noinline]] void GatherBlock(CanvasBatchJob& job, uint32_t block)
{
    const BlockRange& range = job.blocks[block];
    CanvasDrawRecord* output = job.scratch.data() + size_t(range.startIndex) * kMaxCanvasSubMeshes;
    CanvasWriteItem* written = job.payload.data() + size_t(range.startIndex) * kMaxCanvasSubMeshes;
    // One reference per drawn sub-mesh, taken at once for a run on one mesh.
    SharedMeshData* runMesh = nullptr;
    int32_t runReferences = 0;
    CanvasBatchJob::BlockResult result;
    int32_t lastLiveMaterial = 0;
    const bool cullDegenerate = job.settings.cullDegenerateRects != 0;
    // Read once: the records' byte stores could otherwise make each element read the job again.
    const bool linear = job.linear;
    const CanvasRenderElement* const elements = job.elements;
    // Whether every drawn record so far joins a run of the block's first one's key, checked as each record
    // is written (the first one against itself).
    bool joinsRun = true;
    CanvasBoundsLanes bounds(result.bounds);
    CanvasOrderFreeBounds drawnBounds(result.drawnBounds);
    // Sums and ends held in locals: the record stores could otherwise make each element read them again.
    uint64_t vertices = 0, indices = 0;
    const int64_t end = range.startIndex + range.rangeSize;
    CanvasDrawRecord* record = output;
    CanvasWriteItem* item = written;
    const uint32_t held = Keep ? job.held[block] : 0;
    for (int64_t e = range.startIndex; e < end; ++e)
    {
        const CanvasRenderElement& element = elements[e];
        const int32_t slots = std::min(std::max(1, element.drawnSubMeshCount), kMaxCanvasSubMeshes);
        for (int32_t k = 0; k < slots; ++k)
        {
            const bool mayHold = Keep && uint32_t(record - output) < held;
            if (!GatherDrawRecord<Keep>(*record, element, uint32_t(e), k, cullDegenerate, lastLiveMaterial, mayHold))
                continue;
            joinsRun = joinsRun && JoinsKeyRun(*output, *record);
            if constexpr (!Keep)
                item->canvasMatrix = element.canvasMatrix;
            // The element's box is read once for both folds.
            const __m128 boxLow = CanvasBoundsLanes::Load(element.canvasBounds.m_Min), boxHigh = CanvasBoundsLanes::Load(element.canvasBounds.m_Max);
            if (!record->isNestedCanvas)
            {
                drawnBounds.Fold(boxLow, boxHigh);
                const CanvasSubMeshRange& subMesh = element.subMeshes[k];
                vertices += subMesh.vertexCount;
                indices += subMesh.indexCount;
                ColorRGBAf color = element.color;
                if (linear)
                {
                    color.r = SrgbToLinear(color.r);
                    color.g = SrgbToLinear(color.g);
                    color.b = SrgbToLinear(color.b);
                }
                color.a = element.color.a * element.inheritedAlpha;
                if (!mayHold || !ItemHolds(*item, element.canvasMatrix, color, element.meshData, subMesh))
                {
                    if constexpr (Keep)
                        item->canvasMatrix = element.canvasMatrix;
                    item->color = color;
                    item->meshData = element.meshData;
                    item->subMesh = subMesh;
                }
                if (element.meshData != runMesh)
                {
                    if (runReferences != 0)
                        runMesh->refCount.fetch_add(runReferences, std::memory_order_relaxed);
                    runMesh = element.meshData;
                    runReferences = 0;
                }
                ++runReferences;
            }
            else
            {
                if constexpr (Keep)
                    item->canvasMatrix = element.canvasMatrix;
                item->meshData = nullptr;
            }
            ++record;
            ++item;
            bounds.Fold(boxLow, boxHigh);
        }
    }
    const uint32_t n = uint32_t(record - output);
    result.vertices = vertices;
    result.indices = indices;
    bounds.StoreTo(result.bounds);
    drawnBounds.lanes.StoreTo(result.drawnBounds);
    result.boundsOrderMatters = drawnBounds.OrderMatters();
    result.joinsRun = joinsRun;
    if (runReferences != 0)
        runMesh->refCount.fetch_add(runReferences, std::memory_order_relaxed);
    result.drawn = n;
    job.results[block] = result;
}

void GatherDrawInstructions(void* data, uint32_t block)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(data);
    if (job.keepUnchanged)
        GatherBlock<true>(job, block);
    else
        GatherBlock<false>(job, block);
}

const CanvasDrawRecord* BlockRecords(const CanvasBatchJob& job, int32_t block)
{
    return job.scratch.data() + size_t(job.blocks[block].startIndex) * kMaxCanvasSubMeshes;
}

const CanvasWriteItem* BlockItems(const CanvasBatchJob& job, int32_t block)
{
    return job.payload.data() + size_t(job.blocks[block].startIndex) * kMaxCanvasSubMeshes;
}

void CombineDrawInstructions(void* data)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(data);
    job.gatheredBounds = MinMaxBox::Empty();
    job.drawnBounds = MinMaxBox::Empty();
    job.boundsOrderMatters = false;
    size_t total = 0;
    const CanvasDrawRecord* keyRecord = nullptr;
    for (int32_t b = 0; b < job.blockCount; ++b)
    {
        if (keyRecord == nullptr && job.results[b].drawn != 0)
            keyRecord = BlockRecords(job, b);
        total += job.results[b].drawn;
        if (job.results[b].vertices != 0)
            FoldBounds(job.gatheredBounds, job.results[b].bounds);
        FoldBounds(job.drawnBounds, job.results[b].drawnBounds);
        job.boundsOrderMatters = job.boundsOrderMatters || job.results[b].boundsOrderMatters;
    }
    job.gatheredCount = total;
    job.sortCell = ComputeSortCellSize(job.gatheredBounds, job.settings.bucketSize, job.settings.minCell);
    // One run when every block is one with its first record, and those records share the first one's key.
    // Then the sort keeps the gathered order: each run of records the grid holds lies at the grid's base
    // depth, and each one it cannot hold stands alone one depth above what came before, with the grid started
    // afresh above it; the draw calls end only at the vertex limit.
    job.oneKeyRun = true;
    for (int32_t b = 0; b < job.blockCount && job.oneKeyRun; ++b)
        job.oneKeyRun = job.results[b].drawn == 0 || (job.results[b].joinsRun && JoinsKeyRun(*keyRecord, *BlockRecords(job, b)));
    // One run keeps the gathered order, which the build walks block by block; otherwise the sort takes the
    // records through a list in gathered order (sized once and kept: every entry up to the count is
    // overwritten; the records stay where their blocks wrote them).
    if (job.oneKeyRun)
        return;
    if (job.gathered.size() < total)
        job.gathered.resize(total);
    size_t at = 0;
    for (int32_t b = 0; b < job.blockCount; ++b)
    {
        const CanvasDrawRecord* first = BlockRecords(job, b);
        for (uint32_t k = 0; k < job.results[b].drawn; ++k)
            job.gathered[at + k] = first + k;
        at += job.results[b].drawn;
    }
}

void SortDrawInstructions(void* data)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(data);
    job.sortedCount = job.gatheredCount;
    // One run is in order as gathered, and the build walks it so.
    if (job.oneKeyRun)
        return;
    if (job.order.size() < job.gatheredCount)
        job.order.resize(job.gatheredCount);
    if (job.sortScratch == nullptr)
        job.sortScratch = CreateCanvasSortScratch();
    SortCanvasDrawRecords(job.gathered.data(), job.gatheredCount, job.sortCell, *job.sortScratch, job.order.data());
}

// Material and texture side by side, and the clip and alpha-only flags side by side, each compared at once.
static_assert(offsetof(CanvasDrawRecord, textureId) == offsetof(CanvasDrawRecord, materialId) + 4);
static_assert(offsetof(CanvasDrawRecord, alphaOnlyTexture) == offsetof(CanvasDrawRecord, clipEnabled) + 1);

bool SameDrawCall(const CanvasDrawRecord& first, const CanvasDrawRecord& next)
{
    uint64_t firstKey, nextKey;
    std::memcpy(&firstKey, &first.materialId, 8);
    std::memcpy(&nextKey, &next.materialId, 8);
    uint16_t firstFlags, nextFlags;
    std::memcpy(&firstFlags, &first.clipEnabled, 2);
    std::memcpy(&nextFlags, &next.clipEnabled, 2);
    if (next.isNestedCanvas || firstKey != nextKey || firstFlags != nextFlags)
        return false;
    return !first.clipEnabled || ClipRectsEqual(first.clipRect, next.clipRect);
}

// The draw call's sheet: reused while no batch renderer shares it.
ShaderPropertySheet& TakeDrawCallSheet(CanvasDrawCall& call)
{
    if (call.propertySheet != nullptr && call.propertySheet->GetRefCount() >= 2)
    {
        call.propertySheet->Release();
        call.propertySheet = nullptr;
    }
    if (call.propertySheet == nullptr)
        call.propertySheet = ORVAN_NEW(ShaderPropertySheet, kMemShader, kMemShader);
    call.propertySheet->Clear(true);
    call.propertySheet->ReserveProperties(6);
    return *call.propertySheet;
}

void FillDrawCallSheet(ShaderPropertySheet& sheet, const CanvasDrawRecord& f, const CanvasRenderElement& element)
{
    const CanvasPropertyNames& names = GetCanvasPropertyNames();
    sheet.SetTextureId(names.mainTex, TextureID(f.textureId), kTexDim2D, 0);
    sheet.SetVector(names.mainTexTexelSize, element.texelSize);
    sheet.SetTextureId(names.alphaTex, TextureID(element.alphaTextureId), kTexDim2D, 0);
    const float add = f.alphaOnlyTexture ? 1.0f : 0.0f;
    sheet.SetVector(names.textureSampleAdd, Vector4f(add, add, add, 0.0f));
    sheet.SetFloat(names.useClipRect, f.clipEnabled ? 1.0f : 0.0f);
    if (f.clipEnabled)
        sheet.SetVector(names.clipRect, Vector4f(f.clipRect.x, f.clipRect.y, f.clipRect.x + f.clipRect.width, f.clipRect.y + f.clipRect.height));
    else
        sheet.SetVector(names.clipRect, Vector4f(-INFINITY, -INFINITY, INFINITY, INFINITY));
}

// Batches and draw calls in sorted order, and the write's items in that order, each told its draw call's
// base vertex.
void BuildBatches(void* data)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(data);
    CanvasBatchSet& set = *job.set;
    const CanvasDrawRecord* records = job.scratch.data();
    CanvasWriteItem* payload = job.payload.data();
    const size_t sortedCount = job.sortedCount;
    if (job.items.size() < sortedCount)
        job.items.resize(sortedCount);
    job.itemCount = sortedCount;
    job.writesRuns = false;
    job.runCount = 0;
    CanvasWriteEntry* items = job.items.data();
    uint32_t runningVertices = 0;
    uint32_t runningIndices = 0;
    // With worker threads a large canvas's write is shared out in parts of about equal item counts, each
    // starting at the counts of the drawn items before it, noted here as the walk passes its first item.
    constexpr size_t kItemsPerWritePart = 2048;
    const int32_t workers = GetJobQueueWorkerThreadCount();
    const size_t parts = std::min<size_t>({size_t(kMaxBatchJobCount), size_t(std::max(workers, 0)) + 1, sortedCount / kItemsPerWritePart});
    const size_t partSize = workers > 0 && parts > 1 ? (sortedCount + parts - 1) / parts : sortedCount + 1;
    job.writePartCount = 0;
    size_t nextPart = 0;
    uint64_t partVertices = 0, partIndices = 0;
    auto notePart = [&](size_t k) {
        if (k != nextPart)
            return;
        job.writeParts[job.writePartCount++] = CanvasBatchJob::WritePart{k, std::min(sortedCount, k + partSize), partVertices, partIndices};
        nextPart = k + partSize;
    };
    // The blocks' fold stands for the fold in sorted order unless the order may matter; then the bounds are
    // folded here from the elements (unchanged until the build is done).
    CanvasBoundsLanes bounds(set.bounds);
    const bool foldHere = job.boundsOrderMatters;
    if (!foldHere)
        bounds.Fold(job.drawnBounds);
    // A draw call from its first record f on, at the running counts.
    CanvasDrawCall* call = nullptr;
    uint32_t baseVertex = 0, firstIndex = 0;
    auto openDrawCall = [&](const CanvasDrawRecord& f) {
        if (set.drawCallsInUse == set.drawCalls.size())
            set.drawCalls.push_back(CanvasDrawCall());
        call = &set.drawCalls[set.drawCallsInUse++];
        FillDrawCallSheet(TakeDrawCallSheet(*call), f, job.elements[f.element]);
        baseVertex = runningVertices;
        firstIndex = runningIndices;
    };
    auto closeDrawCall = [&](CanvasBatch& batch) {
        DrawRangeRecord& drawRange = call->range;
        drawRange = DrawRangeRecord();
        drawRange.firstIndexByte = firstIndex * 2;
        drawRange.indexCount = runningIndices - firstIndex;
        drawRange.baseVertex = baseVertex;
        drawRange.vertexCount = runningVertices - baseVertex;
        ++batch.drawCallCount;
    };
    auto take = [&](size_t k, const CanvasDrawRecord& record) {
        notePart(k);
        items[k] = CanvasWriteEntry{payload + (&record - records), baseVertex};
        runningVertices += record.vertexCount;
        runningIndices += record.indexCount;
        partVertices += record.vertexCount;
        partIndices += record.indexCount;
        if (foldHere)
            bounds.Fold(job.elements[record.element].canvasBounds);
    };
    if (job.oneKeyRun)
    {
        // Every record has the first one's draw-call key and none is a nested canvas: one batch whose draw
        // calls end only at the vertex limit, in gathered order (the sorted one). The write takes the items
        // where the blocks left them, as runs of one block and one draw call; a block that cannot reach the
        // limit is one run, taken at its sums without reading its records.
        job.writesRuns = true;
        CanvasBatch batch{0, 0, int32_t(set.drawCallsInUse), 0};
        uint64_t totalVertices = 0, totalIndices = 0;
        auto addRun = [&](const CanvasWriteItem* first, size_t count, uint64_t vertices, uint64_t indices) {
            if (count == 0)
                return;
            if (job.runs.size() == job.runCount)
                job.runs.emplace_back();
            job.runs[job.runCount++] = CanvasBatchJob::WriteRun{first, count, baseVertex, vertices, indices};
        };
        for (int32_t b = 0; b < job.blockCount; ++b)
        {
            const CanvasBatchJob::BlockResult& result = job.results[b];
            if (result.drawn == 0)
                continue;
            const CanvasDrawRecord* block = BlockRecords(job, b);
            const CanvasWriteItem* blockItems = BlockItems(job, b);
            if (call == nullptr)
            {
                batch.materialId = block[0].materialId;
                openDrawCall(block[0]);
            }
            if (foldHere)
                for (uint32_t j = 0; j < result.drawn; ++j)
                    bounds.Fold(job.elements[block[j].element].canvasBounds);
            if (uint64_t(runningVertices - baseVertex) + result.vertices < 65536)
            {
                addRun(blockItems, result.drawn, totalVertices, totalIndices);
                runningVertices += uint32_t(result.vertices);
                runningIndices += uint32_t(result.indices);
                totalVertices += result.vertices;
                totalIndices += result.indices;
                continue;
            }
            // The block's first record joins the open call unless the call reaches the limit with it (the
            // canvas's first record always does: it opened the call).
            uint32_t runStart = 0;
            uint64_t runVertices = totalVertices, runIndices = totalIndices;
            const bool opened = totalVertices == 0;
            for (uint32_t j = 0; j < result.drawn; ++j)
            {
                const CanvasDrawRecord& record = block[j];
                if (!(j == 0 && opened) && uint64_t(runningVertices - baseVertex) + record.vertexCount >= 65536)
                {
                    addRun(blockItems + runStart, j - runStart, runVertices, runIndices);
                    closeDrawCall(batch);
                    openDrawCall(record);
                    runStart = j;
                    runVertices = totalVertices;
                    runIndices = totalIndices;
                }
                runningVertices += record.vertexCount;
                runningIndices += record.indexCount;
                totalVertices += record.vertexCount;
                totalIndices += record.indexCount;
            }
            addRun(blockItems + runStart, result.drawn - runStart, runVertices, runIndices);
        }
        if (call != nullptr)
        {
            closeDrawCall(batch);
            set.batches.push_back(batch);
        }
        bounds.StoreTo(set.bounds);
        // With workers the runs are shared out in parts of about equal item counts (whole runs each).
        if (workers > 0 && parts > 1)
        {
            size_t run = 0, taken = 0;
            for (size_t p = 0; p < parts && run < job.runCount; ++p)
            {
                const size_t begin = run, until = (sortedCount * (p + 1) + parts - 1) / parts;
                while (run < job.runCount && (run == begin || taken + job.runs[run].count <= until))
                    taken += job.runs[run++].count;
                job.writeParts[job.writePartCount++] = CanvasBatchJob::WritePart{begin, run, 0, 0};
            }
            if (job.writePartCount > 0)
                job.writeParts[job.writePartCount - 1].end = job.runCount;
        }
        return;
    }
    const CanvasDrawRecord* const* gathered = job.gathered.data();
    const uint32_t* order = job.order.data();
    auto sorted = [&](size_t k) -> const CanvasDrawRecord& { return *gathered[order[k]]; };
    size_t i = 0;
    while (i < sortedCount)
    {
        if (sorted(i).isNestedCanvas)
        {
            notePart(i);
            set.batches.push_back(CanvasBatch{1, 0, int32_t(set.drawCallsInUse), 0});
            items[i] = CanvasWriteEntry{nullptr, 0};
            ++i;
            continue;
        }
        CanvasBatch batch{0, sorted(i).materialId, int32_t(set.drawCallsInUse), 0};
        while (i < sortedCount && !sorted(i).isNestedCanvas && sorted(i).materialId == batch.materialId)
        {
            const CanvasDrawRecord& f = sorted(i);
            openDrawCall(f);
            size_t k = i;
            while (k < sortedCount && (k == i || SameDrawCall(f, sorted(k))))
            {
                const CanvasDrawRecord& record = sorted(k);
                if (k != i && uint64_t(runningVertices - baseVertex) + record.vertexCount >= 65536)
                    break;
                take(k, record);
                ++k;
            }
            closeDrawCall(batch);
            i = k;
        }
        set.batches.push_back(batch);
    }
    bounds.StoreTo(set.bounds);
}

void WriteCanvasGeometryPart(void* data, uint32_t part)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(data);
    const CanvasBatchJob::WritePart& p = job.writeParts[part];
    if (job.writesRuns)
    {
        for (size_t r = p.begin; r < p.end; ++r)
        {
            const CanvasBatchJob::WriteRun& run = job.runs[r];
            WriteCanvasGeometryRun(run.items, run.count, run.baseVertex, run.vertices, run.indices, job.settings.channelFlags, job.linear,
                static_cast<uint8_t*>(job.mapped.mapped[0]), job.mapped.mapped[0] != nullptr ? job.mapped.mappedSize[0] : 0,
                static_cast<uint8_t*>(job.mapped.mapped[1]), job.mapped.mapped[1] != nullptr ? job.mapped.mappedSize[1] : 0);
        }
        return;
    }
    WriteCanvasGeometryInstructions(job.items.data(), p.begin, p.end, p.vertices, p.indices, job.settings.channelFlags, job.linear,
        static_cast<uint8_t*>(job.mapped.mapped[0]), job.mapped.mapped[0] != nullptr ? job.mapped.mappedSize[0] : 0,
        static_cast<uint8_t*>(job.mapped.mapped[1]), job.mapped.mapped[1] != nullptr ? job.mapped.mappedSize[1] : 0);
}

// The graphics job: vertices and indices into the mapped buffers, then the mesh references go. With
// worker threads a large canvas's write is shared out in parts that write disjoint ranges, each giving
// back its own items' references.
void WriteCanvasGeometry(void* data)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(data);
    SyncJobGroup(job.buildFence);
    if (job.writePartCount > 1)
    {
        JobGroupHandle write;
        ScheduleJobForEach(write, &WriteCanvasGeometryPart, &job, job.writePartCount);
        SyncJobGroup(write);
    }
    else
    {
        job.writeParts[0] = CanvasBatchJob::WritePart{0, job.writesRuns ? job.runCount : job.itemCount, 0, 0};
        job.writePartCount = 1;
        WriteCanvasGeometryPart(&job, 0);
    }
    job.writePartCount = 0;
    job.itemCount = 0;
    job.runCount = 0;
    job.writesRuns = false;
    job.sortedCount = 0;
    job.gatheredCount = 0;
}

GfxBuffer* CreateDynamicCanvasBuffer(GfxDevice& device, uint32_t bytes, uint32_t target)
{
    GfxBufferDesc desc;
    desc.size = std::max<uint32_t>(bytes, 1);
    desc.target = target;
    desc.usage = kGfxBufferModeDynamic;
    desc.stride = target == kGfxBufferTargetIndex ? 2 : 0;
    GfxBuffer* buffer = device.AllocateGpuBuffer(desc);
    if (buffer != nullptr)
        device.FillNewGpuBuffer(buffer, nullptr, 0);
    return buffer;
}

void WaitGeometryWrite(CanvasBatchSet& set)
{
    if (set.bufferWriteJobId == -1)
        return;
    if (IsGfxDeviceCreated())
        GetGfxDeviceInstance().WaitGeometryJob(&set.bufferWriteJobId);
    else
        set.bufferWriteJobId = -1;
}
}

bool FillDrawRecord(CanvasDrawRecord& record, const CanvasRenderElement& element, uint32_t elementIndex, int32_t slot, bool cullDegenerateRects,
    int32_t& lastLiveMaterial)
{
    return GatherDrawRecord<false>(record, element, elementIndex, slot, cullDegenerateRects, lastLiveMaterial);
}

void CanvasGeometry::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    ReleaseCanvasGeometryBuffers(*this);
    ORVAN_DELETE(this, kMemDynamicArray);
}

void ReleaseCanvasGeometryBuffers(CanvasGeometry& geometry)
{
    if (!IsGfxDeviceCreated())
    {
        geometry.vertexBuffer = nullptr;
        geometry.indexBuffer = nullptr;
        return;
    }
    GfxDevice& device = GetGfxDeviceInstance();
    if (geometry.vertexBuffer != nullptr)
        device.ReleaseGpuBuffer(geometry.vertexBuffer);
    geometry.vertexBuffer = nullptr;
    if (geometry.indexBuffer != nullptr)
        device.ReleaseGpuBuffer(geometry.indexBuffer);
    geometry.indexBuffer = nullptr;
}

const CanvasPropertyNames& GetCanvasPropertyNames()
{
    static const CanvasPropertyNames names = [] {
        CanvasPropertyNames n;
        InitFastPropertyName(n.mainTex, "_MainTex");
        InitFastPropertyName(n.alphaTex, "_AlphaTex");
        InitFastPropertyName(n.mainTexTexelSize, "_MainTex_TexelSize");
        InitFastPropertyName(n.textureSampleAdd, "_TextureSampleAdd");
        InitFastPropertyName(n.useClipRect, "_UseClipRect");
        InitFastPropertyName(n.clipRect, "_ClipRect");
        return n;
    }();
    return names;
}

void PrepareGeometryBuffers(CanvasBatchSet& set, uint32_t vertexCount, uint32_t indexCount, int32_t channelFlags)
{
    set.channelMask = CanvasChannelMask(channelFlags);
    const uint64_t vertexBytes = uint64_t(CanvasVertexStride(channelFlags)) * vertexCount;
    const uint64_t indexBytes = uint64_t(indexCount) * 2;
    if (set.geometry != nullptr)
    {
        const bool keep = set.geometry->refCount.load(std::memory_order_acquire) == 1 && set.geometry->vertexBufferSize >= vertexBytes &&
            set.geometry->indexBufferSize >= indexBytes;
        if (keep)
            return;
        set.geometry->Release();
        set.geometry = nullptr;
    }
    if ((vertexBytes == 0 && indexCount == 0) || !IsGfxDeviceCreated() || vertexBytes > 0xFFFFFFFFu || indexBytes > 0xFFFFFFFFu)
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    CanvasGeometry* geometry = ORVAN_NEW(CanvasGeometry, kMemDynamicArray);
    geometry->vertexBuffer = CreateDynamicCanvasBuffer(device, uint32_t(vertexBytes), kGfxBufferTargetVertex);
    geometry->indexBuffer = CreateDynamicCanvasBuffer(device, uint32_t(indexBytes), kGfxBufferTargetIndex);
    geometry->vertexBufferSize = std::max<uint32_t>(uint32_t(vertexBytes), 1);
    geometry->indexBufferSize = std::max<uint32_t>(uint32_t(indexBytes), 1);
    set.geometry = geometry;
}

void ScheduleCanvasBatchJobs(CanvasBatchSet& set, uint32_t elementCount, const CanvasRenderElement* elements, uint32_t vertexCount,
    uint32_t indexCount, const CanvasBatchSettings& settings, float canvasAlpha)
{
    WaitCanvasBatches(set);
    set.batches.clear();
    set.drawCallsInUse = 0;
    set.bounds = MinMaxBox::Empty();
    PrepareGeometryBuffers(set, vertexCount, indexCount, settings.channelFlags);
    if (elementCount == 0 || vertexCount == 0 || indexCount == 0 || elements == nullptr)
        return;
    if (set.job == nullptr)
        set.job = ORVAN_NEW(CanvasBatchJob, kMemDynamicArray);
    CanvasBatchJob& job = *set.job;
    job.set = &set;
    job.elements = elements;
    job.settings = settings;
    job.canvasAlpha = canvasAlpha;
    job.linear = GetActiveColorSpace() == kLinearColorSpace;
    job.keepUnchanged = GetJobQueueWorkerThreadCount() > 0;
    job.scratch.resize_uninitialized(size_t(elementCount) * kMaxCanvasSubMeshes, true);
    job.payload.resize_uninitialized(size_t(elementCount) * kMaxCanvasSubMeshes, true);
    // What the last rebuild left at each block's start, for a block that starts where it did then (the rest
    // of the arrays may never have been written, so the gather does not compare with it).
    BlockRange previous[kMaxBatchJobCount];
    const int32_t previousCount = job.blockCount;
    std::copy(job.blocks, job.blocks + previousCount, previous);
    job.blockCount = SplitIntoBlockRanges(job.blocks, elementCount, 1024);
    for (int32_t b = 0; b < job.blockCount; ++b)
        job.held[b] = b < previousCount && previous[b].startIndex == job.blocks[b].startIndex ? job.results[b].drawn : 0;
    // A handle of each stage's own: a schedule call first waits for the group its handle holds, so chaining
    // the stages on one handle would run the gather and the sort here before returning.
    JobGroupHandle gathered, sorted;
    ScheduleJobForEach(gathered, &GatherDrawInstructions, &job, job.blockCount, &CombineDrawInstructions);
    ScheduleJobDepends(sorted, &SortDrawInstructions, &job, gathered);
    ScheduleJobDepends(set.jobFence, &BuildBatches, &job, sorted);

    job.buildFence = set.jobFence;
    set.bufferWriteJobId = CanvasWriteJobIds().fetch_add(1, std::memory_order_acq_rel);
    BufferWriteJob write;
    write.function = &WriteCanvasGeometry;
    write.fence = set.bufferWriteJobId;
    write.jobData = &job.mapped;
    job.mapped = BufferWriteJobData{};
    const uint32_t stride = CanvasVertexStride(settings.channelFlags);
    if (set.geometry != nullptr)
    {
        write.buffers[0] = set.geometry->vertexBuffer;
        write.buffers[1] = set.geometry->indexBuffer;
        write.sizes[0] = stride * vertexCount;
        write.sizes[1] = 2 * indexCount;
    }
    if (IsGfxDeviceCreated())
        GetGfxDeviceInstance().RunBufferWriteJobs(&write, 1);
    else
    {
        // No device: the write runs at once and only drops the mesh references.
        set.bufferWriteJobId = -1;
        WriteCanvasGeometry(&job);
    }
}

void WaitCanvasBatches(CanvasBatchSet& set)
{
    SyncJobGroup(set.jobFence);
    WaitGeometryWrite(set);
}

void ClearCanvasBatchSet(CanvasBatchSet& set)
{
    WaitCanvasBatches(set);
    for (CanvasDrawCall& call : set.drawCalls)
        if (call.propertySheet != nullptr)
        {
            call.propertySheet->Release();
            call.propertySheet = nullptr;
        }
    if (set.geometry != nullptr)
        set.geometry->Release();
    set.geometry = nullptr;
    set.batches = dynamic_array<CanvasBatch>(kMemDynamicArray);
    set.drawCalls = dynamic_array<CanvasDrawCall>(kMemDynamicArray);
    set.drawCallsInUse = 0;
    set.channelMask = 0;
    set.bounds = MinMaxBox::Empty();
}

CanvasBatchSet::~CanvasBatchSet()
{
    ClearCanvasBatchSet(*this);
    if (job != nullptr)
        ORVAN_DELETE(job, kMemDynamicArray);
    job = nullptr;
}
}
