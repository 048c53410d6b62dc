#pragma once
// A canvas's elements turned into draw calls: one instruction per drawn sub-mesh, a depth from
// the overlap of their rectangles, a sort by depth and batch key, batches of one material and
// draw calls of one property sheet, and the vertices and 16-bit indices of the whole canvas in one
// dynamic vertex buffer and one index buffer. The rebuild runs as jobs; the buffers are filled by
// a graphics job of the device.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/UI/CanvasElementStore.h"

class GfxBuffer;
class GfxDevice;
class ShaderPropertySheet;

namespace UI
{
struct CanvasDrawInstruction
{
    int32_t materialId = 0;
    int32_t textureId = 0;
    int32_t alphaTextureId = 0;
    Vector4f texelSize{0, 0, 0, 0};
    SharedMeshData* meshData = nullptr;
    CanvasSubMeshRange subMesh;
    int32_t index = 0;
    Matrix4x4f canvasMatrix;
    Vector4f rectLow{0, 0, 0, 0};
    Vector4f rectHigh{0, 0, 0, 0};
    MinMaxBox canvasBounds = MinMaxBox::Empty();
    ColorRGBAf color{1, 1, 1, 1};
    float inheritedAlpha = 1.0f;
    Rectf clipRect{0, 0, 0, 0};
    uint8_t alphaOnlyTexture = 0;
    uint8_t clipEnabled = 0;
    uint8_t isNestedCanvas = 0;
    uint8_t isFlat = 0;
    uint8_t drawn = 0;
};

struct CanvasSortKey
{
    int32_t index = 0;
    int32_t depth = 0;
    int32_t materialId = 0;
    int32_t textureId = 0;
    Vector4f texelSize{0, 0, 0, 0};
};

struct CanvasBatch
{
    int32_t isNestedCanvas = 0;
    int32_t materialId = 0;
    int32_t firstDrawCall = 0;
    int32_t drawCallCount = 0;
};

struct CanvasDrawCall
{
    ShaderPropertySheet* propertySheet = nullptr;
    DrawRangeRecord range;
};

struct CanvasRenderItem
{
    SharedMeshData* meshData = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    Matrix4x4f canvasMatrix;
    ColorRGBAf color{1, 1, 1, 1};
    uint32_t baseVertex = 0;
    uint8_t drawn = 0;
};

// The canvas's two device buffers, shared with the batch renderers that draw from them.
struct CanvasGeometry
{
    int32_t memoryLabel = 6;
    std::atomic<int32_t> refCount{1};
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexBufferSize = 0;
    uint32_t indexBufferSize = 0;

    void Retain() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release deletes both buffers and the record.
    void Release();
};

// Deletes the vertex and then the index buffer through the device, when present.
void ReleaseCanvasGeometryBuffers(CanvasGeometry& geometry);

enum CanvasChannelFlags : int32_t
{
    kCanvasChannelTexCoord1 = 1 << 0,
    kCanvasChannelTexCoord2 = 1 << 1,
    kCanvasChannelTexCoord3 = 1 << 2,
    kCanvasChannelNormal = 1 << 3,
    kCanvasChannelTangent = 1 << 4,
};

struct CanvasBatchSettings
{
    int32_t cullDegenerateRects = 1;
    float bucketSize = 0.1f;
    int32_t minCell = 1;
    int32_t channelFlags = 0;
};

struct CanvasBatchJob;

struct CanvasBatchSet
{
    CanvasBatchSet() = default;
    CanvasBatchSet(const CanvasBatchSet&) = delete;
    CanvasBatchSet& operator=(const CanvasBatchSet&) = delete;
    ~CanvasBatchSet();

    dynamic_array<CanvasBatch> batches{kMemDynamicArray};
    // Only grows: records past drawCallsInUse keep their sheets for reuse.
    dynamic_array<CanvasDrawCall> drawCalls{kMemDynamicArray};
    uint32_t drawCallsInUse = 0;
    MinMaxBox bounds = MinMaxBox::Empty();
    CanvasGeometry* geometry = nullptr;
    uint32_t channelMask = 0;
    JobGroupHandle jobFence;
    int32_t bufferWriteJobId = -1;
    // The rebuild's working records, kept from one rebuild to the next.
    CanvasBatchJob* job = nullptr;
};

// Instruction building and sorting (pure, any thread).
void FillDrawInstruction(CanvasDrawInstruction& instruction, const CanvasRenderElement& element, int32_t slot, bool cullDegenerateRects);
// The same, skipping the liveness lookup for the material found live last (0 for none yet), and leaving
// the mesh reference of a drawn instruction to the caller (the gather takes a run's references at once).
void FillDrawInstruction(CanvasDrawInstruction& instruction, const CanvasRenderElement& element, int32_t slot, bool cullDegenerateRects,
    int32_t& lastLiveMaterial);
int32_t BatchBreakReason(const CanvasDrawInstruction& earlier, const CanvasDrawInstruction& later);
// Every component within 0.000001 (a NaN never is).
bool ClipRectsEqual(const Rectf& a, const Rectf& b);
// Depths for the instructions in gathered order, then the instructions written to sorted in key order.
void AssignDepthsAndSort(const CanvasDrawInstruction* instructions, size_t count, int32_t cell, CanvasDrawInstruction* sorted);
// The depth sort's working memory, kept between sorts.
struct CanvasSortScratch;
CanvasSortScratch* CreateCanvasSortScratch();
void DestroyCanvasSortScratch(CanvasSortScratch* scratch);
// The rebuild's own record of one drawn sub-mesh: what the depth sort and the batch build compare, and
// the element and sub-mesh slot the rest is read from. Nested canvases keep only their flag.
struct CanvasDrawRecord
{
    Vector4f rectLow;
    Vector2f rectHigh;
    int32_t materialId;
    int32_t textureId;
    Rectf clipRect;
    // The sub-mesh's counts (0 for a nested canvas), for the batch build's running counts.
    uint32_t vertexCount;
    uint32_t indexCount;
    uint32_t element;
    uint8_t slot;
    uint8_t clipEnabled;
    uint8_t alphaOnlyTexture;
    uint8_t isFlat;
    uint8_t isNestedCanvas;
};
// The record of an element's sub-mesh slot as FillDrawInstruction decides it; false when nothing is drawn.
// Skips the liveness lookup for the material found live last (0 for none yet); takes no mesh reference.
bool FillDrawRecord(CanvasDrawRecord& record, const CanvasRenderElement& element, uint32_t elementIndex, int32_t slot, bool cullDegenerateRects,
    int32_t& lastLiveMaterial);
// The same sort over the records in gathered order, giving each sorted place's gathered position.
void SortCanvasDrawRecords(const CanvasDrawRecord* const* records, size_t count, int32_t cell, CanvasSortScratch& scratch, uint32_t* order);
// The cell side for the gathered bounds: 120 when empty, else the bucket share of the larger
// extent, never below minCell.
int32_t ComputeSortCellSize(const MinMaxBox& bounds, float bucketSize, int32_t minCell);

// Colour helpers of the geometry write.
float SrgbToLinear(float value);
ColorRGBA32 ColorFloatToBytes(const ColorRGBAf& color);
bool IsMeshFullyTransparent(const SharedMeshData& meshData);

// The vertex channel mask and stride of the canvas buffers for the extra channel flags.
uint32_t CanvasChannelMask(int32_t channelFlags);
uint32_t CanvasVertexStride(int32_t channelFlags);

// The vertices and indices of the drawn items, bounded by the output sizes (items that do not fit
// are left out, as are indices outside their item's vertex range).
void WriteCanvasGeometryItems(const CanvasRenderItem* items, size_t count, int32_t channelFlags, bool linear, uint8_t* vertices,
    size_t vertexBytes, uint8_t* indices, size_t indexBytes);

// What the write reads of one drawn sub-mesh, copied by the gather (the elements may change once the build
// is done): its mesh (null for a nested canvas), range, matrix and final colour.
struct CanvasWriteItem
{
    Matrix4x4f canvasMatrix;
    ColorRGBAf color;
    SharedMeshData* meshData;
    CanvasSubMeshRange subMesh;
};
// A sorted place of the write: its item (null for none drawn) and its draw call's base vertex, set by the
// batch build beside the item rather than in it.
struct CanvasWriteEntry
{
    const CanvasWriteItem* item;
    uint32_t baseVertex;
};
// The same write for the sorted entries [begin, end), the drawn items before them holding firstVertex
// vertices and firstIndex indices (so a write can be split into parts that run side by side). Each drawn
// item's mesh reference is given back once the item is written.
void WriteCanvasGeometryInstructions(const CanvasWriteEntry* entries, size_t begin, size_t end, uint64_t firstVertex, uint64_t firstIndex,
    int32_t channelFlags, bool linear, uint8_t* vertices, size_t vertexBytes, uint8_t* indices, size_t indexBytes);
// The same for count items in a row that share one base vertex (a run of one draw call), with the same
// references given back.
void WriteCanvasGeometryRun(const CanvasWriteItem* items, size_t count, uint32_t baseVertex, uint64_t firstVertex, uint64_t firstIndex,
    int32_t channelFlags, bool linear, uint8_t* vertices, size_t vertexBytes, uint8_t* indices, size_t indexBytes);

// Main-thread entries.
void PrepareGeometryBuffers(CanvasBatchSet& set, uint32_t vertexCount, uint32_t indexCount, int32_t channelFlags);
void ScheduleCanvasBatchJobs(CanvasBatchSet& set, uint32_t elementCount, const CanvasRenderElement* elements, uint32_t vertexCount,
    uint32_t indexCount, const CanvasBatchSettings& settings, float canvasAlpha);
// Waits for the build and the geometry write of the set.
void WaitCanvasBatches(CanvasBatchSet& set);
void ClearCanvasBatchSet(CanvasBatchSet& set);

// The per-draw property ids, resolved on first use.
struct CanvasPropertyNames
{
    FastPropertyName mainTex;
    FastPropertyName alphaTex;
    FastPropertyName mainTexTexelSize;
    FastPropertyName textureSampleAdd;
    FastPropertyName useClipRect;
    FastPropertyName clipRect;
};
const CanvasPropertyNames& GetCanvasPropertyNames();
}
