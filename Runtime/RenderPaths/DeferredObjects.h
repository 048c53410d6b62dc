#pragma once
// The deferred paths' handling of a camera's opaque objects: their sort, the split into objects
// drawn into the G-buffer and objects handed back to the forward path, the stencil reference and
// draw key of each G-buffer draw, and how the draws are cut into device jobs. The sort and split
// run as jobs; everything here reads the nodes and objects only.
#include <cstddef>
#include <cstdint>

#include "Runtime/Cameras/RenderItems.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/RenderPaths/DeferredLightPreparation.h"

class Object;
struct RenderNode;

// Stencil bits of the G-buffer: 0-3 layers, 4 the lights' inside-volume mark, 6 not statically
// lightmapped with lighting mode below 2, 7 drawn (non-background).
constexpr uint32_t kDeferredStencilLayerBits = 0x0Fu;
constexpr uint32_t kDeferredStencilVolumeMark = 0x10u;
constexpr uint32_t kDeferredStencilDynamicLit = 0x40u;
constexpr uint32_t kDeferredStencilNonBackground = 0x80u;
// Bit 0 of an object's forward mark: drawn by the forward loop instead of the G-buffer.
constexpr uint8_t kDeferredForwardMark = 1;

// 0 no shadow-mask lights; 1 the mask goes into G-buffer target 4 (more than 4 render targets);
// 2 lightmapped objects go forward.
int32_t ChooseShadowMaskMode(bool hasShadowMaskLights, int32_t renderTargetCount);
// Opaque sort mode 1 sorts by distance, 0 only on a device without hidden-surface removal.
bool UsesDeferredDistanceSorting(int32_t opaqueSortMode, bool hiddenSurfaceRemoval);

struct DeferredSortContext
{
    bool distanceSort = false;
    const RenderNode* nodes = nullptr;
};
// True when a goes before b.
bool CompareDeferredObjects(const DeferredSortContext& context, const RenderObject& a, const RenderObject& b);
// The same, with the nodes' 16-bit probe value after the proxy-volume index as the last tie-break.
bool CompareLegacyDeferredObjects(const DeferredSortContext& context, const RenderObject& a, const RenderObject& b);
void SortDeferredObjects(RenderObject* objects, size_t count, const DeferredSortContext& context);
void SortLegacyDeferredObjects(RenderObject* objects, size_t count, const DeferredSortContext& context);

// The sort job's argument block (job-temporary label), freed by the job.
struct SortDeferredObjectsJobData
{
    RenderObject* begin = nullptr;
    RenderObject* end = nullptr;
    size_t count = 0;
    DeferredSortContext context;
};
void SortDeferredObjectsJob(void* data);
JobGroupHandle ScheduleSortDeferredObjects(RenderObject* objects, size_t count, const DeferredSortContext& context, JobGroupHandle dependency = {});

// 128, plus 64 for lighting mode below 2 without a static lightmap, plus the layer's bit.
uint32_t DeferredStencilReference(const RenderNode& node, int32_t lightingMode, const LayerStencilBits& layers);

struct DeferredDrawKey
{
    const void* material = nullptr;
    // Carried, never compared.
    const void* shader = nullptr;
    const void* pass = nullptr;
    // Bits 0-14 sub-shader, 15 mirrored, 16 LOD fade active.
    uint32_t packedWord = 0;
    uint32_t lightmapIndices = 0;
    uint32_t stencilReference = 0;
};
constexpr uint32_t kDeferredKeyMirrored = 1u << 15;
constexpr uint32_t kDeferredKeyLODFade = 1u << 16;
// 0 when the keys draw alike; else the batch-break reason of the first difference: 3 material,
// 4 pass, 5 mirroring or 1 other packed bits, 14 lightmaps, 8 layer stencil bits or 1.
int DeferredDrawKeyBreakReason(const DeferredDrawKey& previous, const DeferredDrawKey& next);

// {1, 0xFF, 0xCF, always, replace, keep, keep} on both faces.
GfxStencilState MakeGBufferStencilState();
// Stencil off, masks 0xFF, always and keep.
GfxStencilState MakeNoStencilState();

// Items per G-buffer job: max(minimum, n / jobs + 1), and the number of jobs (at least one).
struct DeferredJobPlan
{
    uint32_t itemsPerJob = 0;
    uint32_t jobCount = 1;
};
DeferredJobPlan PlanGBufferJobs(uint32_t itemCount, int32_t parallelJobs, int32_t minItemsPerJob);

// What the split needs beside the objects.
struct DeferredSplitParams
{
    const RenderNode* nodes = nullptr;
    // The sub-shader drawn for an object whose index is -1 (the shader's deferred one), -1 for none.
    int32_t (*deferredSubShader)(const Object* shader) = nullptr;
    // The scene's light-probe bits the nodes' lighting mode is found with.
    uint32_t lightProbeBits = 0;
    Matrix4x4f worldToCamera;
    float shadowDistance = 0.0f;
    int32_t shadowMaskMode = 0;
    bool subtractiveMainLight = false;
    uint32_t layersExcludedByLights = 0;
};
struct DeferredSplitResult
{
    dynamic_array<uint8_t> forwardMarks{kMemTempJobAlloc};
    MinMaxBox receiverBounds = MinMaxBox::Empty();
    bool forwardReceivers = false;
    LayerStencilBits layerStencilBits;
};
// Beyond the shadow distance: d > s and d minus the extents projected on the view's third row > s.
bool IsBeyondShadowDistance(const RenderNode& node, float viewDepth, const Matrix4x4f& worldToCamera, float shadowDistance);
// Walks the objects in order; appends the forward ones to forwardObjects. False (nothing split)
// when memory runs out.
bool SplitDeferredObjects(const dynamic_array<RenderObject>& objects, const dynamic_array<int32_t>& order, const DeferredSplitParams& params,
    dynamic_array<RenderObject>& forwardObjects, DeferredSplitResult& result);

// The shadow fade of the deferred lights: (0, far / D, 5 / D, 1 - 5E / D), (0, +inf, 0, 1) when E
// is not above 0.
Vector4f ComputeDeferredFadeVector(float farPlane, float shadowDistance, float secondFadeDistance);
// "orvan_Ambient": the ambient sky colour, red, green and blue made linear in a linear project.
ColorRGBAf DeferredAmbientColor(const ColorRGBAf& skyColor, bool linearProject);
// Empty bounds stay empty; others grow by amount on every side.
MinMaxBox GrowReceiverBounds(const MinMaxBox& bounds, float amount);
