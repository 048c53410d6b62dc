/*
 * Orders a camera's opaque objects, decides which go to the G-buffer and which go back to the
 * forward path, and supplies the states, keys and constants the draws and lights need. Both sort
 * orders run one shared comparison and differ in the last tie-breaks; sorting happens in place,
 * directly or in a job that frees its own argument block. The split walks the objects in a given
 * order, and its layer bits feed the stencil references, so it must finish before references are
 * made. Nodes are only read, through each object's node index.
 */
#include "Runtime/RenderPaths/DeferredObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/RenderPaths/IntroSort.h"

namespace
{
// Indices 0xFFFE and 0xFFFF lie above this and count as not statically lightmapped wherever this
// constant is the limit. The shadow-mask test in the split compares with 0xFFFF alone, so 0xFFFE
// passes as lightmapped there.
constexpr uint16_t kLastLightmapIndex = 0xFFFD;
constexpr uint16_t kNoLightmapIndex = 0xFFFF;

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The steps both orders share, up to the unbatched nodes' distance: kBefore, kAfter, kEqual (both statically
// batched and alike), or kUnbatchedTie (the caller's own tie-breaks decide).
enum class SharedOrder
{
    kBefore,
    kAfter,
    kEqual,
    kUnbatchedTie,
};

// Call only with values that differ; equal ones would give kAfter in both directions and break the
// sort's ordering.
template <typename T>
SharedOrder By(const T& a, const T& b)
{
    return a < b ? SharedOrder::kBefore : SharedOrder::kAfter;
}

// The first difference decides. Batched and unbatched nodes use different later keys, which stays
// a consistent order only because a mixed pair is settled by the batched flag alone.
SharedOrder CompareShared(const DeferredSortContext& context, const RenderObject& a, const RenderObject& b)
{
    if (a.sortingKey != b.sortingKey)
        return By(a.sortingKey, b.sortingKey);
    if (a.queue != b.queue)
        return By(a.queue, b.queue);
    if (context.distanceSort)
    {
        // The top byte holds the sign and the seven high exponent bits, so a bucket spans a factor
        // of four: 2 up to just below 8 share 0x40. For negative values the bucket grows with
        // magnitude, putting -2 (0xC0) before -8 (0xC1), the same direction as the larger-first
        // tie-break on the exact distance.
        const uint32_t ba = Bits(a.sortDistance) >> 24, bb = Bits(b.sortDistance) >> 24;
        if (ba != bb)
            return By(ba, bb);
    }
    const RenderNode& na = context.nodes[a.nodeIndex];
    const RenderNode& nb = context.nodes[b.nodeIndex];
    const bool aBatched = na.IsStaticBatched(), bBatched = nb.IsStaticBatched();
    if (aBatched && bBatched)
    {
        if (a.materialSortKey != b.materialSortKey)
            return By(a.materialSortKey, b.materialSortKey);
        if (na.sortKeys.meshID != nb.sortKeys.meshID)
            return By(na.sortKeys.meshID, nb.sortKeys.meshID);
        const uint16_t fa = na.sortKeys.staticBatchFirstSubMesh, fb = nb.sortKeys.staticBatchFirstSubMesh;
        // On kEqual both comparators return false whichever way round they are asked, so exact
        // distance never separates two batched nodes.
        return fa != fb ? By(fa, fb) : SharedOrder::kEqual;
    }
    if (aBatched != bBatched)
        return aBatched ? SharedOrder::kBefore : SharedOrder::kAfter;
    if (na.sortKeys.lightmapIndices != nb.sortKeys.lightmapIndices)
        return By(na.sortKeys.lightmapIndices, nb.sortKeys.lightmapIndices);
    if (a.materialSortKey != b.materialSortKey)
        return By(a.materialSortKey, b.materialSortKey);
    // The larger instancing key first.
    if (a.instancingKey != b.instancingKey)
        return By(b.instancingKey, a.instancingKey);
    return SharedOrder::kUnbatchedTie;
}

uint16_t ProbeValueAfterProxyIndex(const RenderNode& node)
{
    return static_cast<uint16_t>(node.anchorProbeIndex);
}
}

int32_t ChooseShadowMaskMode(bool hasShadowMaskLights, int32_t renderTargetCount)
{
    if (!hasShadowMaskLights)
        return 0;
    // Target 4 is the fifth, so a count of 5 gives 1 while 4 gives 2, which makes
    // SplitDeferredObjects send lightmapped objects forward.
    return renderTargetCount > 4 ? 1 : 2;
}

bool UsesDeferredDistanceSorting(int32_t opaqueSortMode, bool hiddenSurfaceRemoval)
{
    // Any mode other than 0 and 1 turns distance sorting off, whatever the device.
    return opaqueSortMode == 1 || (opaqueSortMode == 0 && !hiddenSurfaceRemoval);
}

bool CompareDeferredObjects(const DeferredSortContext& context, const RenderObject& a, const RenderObject& b)
{
    const SharedOrder order = CompareShared(context, a, b);
    if (order != SharedOrder::kUnbatchedTie)
        return order == SharedOrder::kBefore;
    // The exact distance is asked only after material, lightmap and instancing keys agree, so
    // objects that can share state stay together within a distance bucket.
    return a.sortDistance > b.sortDistance;
}

bool CompareLegacyDeferredObjects(const DeferredSortContext& context, const RenderObject& a, const RenderObject& b)
{
    const SharedOrder order = CompareShared(context, a, b);
    if (order != SharedOrder::kUnbatchedTie)
        return order == SharedOrder::kBefore;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    // Reached only at exactly equal distances; the larger 16-bit value goes first.
    return ProbeValueAfterProxyIndex(context.nodes[a.nodeIndex]) > ProbeValueAfterProxyIndex(context.nodes[b.nodeIndex]);
}

void SortDeferredObjects(RenderObject* objects, size_t count, const DeferredSortContext& context)
{
    IntroSort(objects, count, [&context](const RenderObject& a, const RenderObject& b) __attribute__((always_inline)) {
        return CompareDeferredObjects(context, a, b);
    });
}

void SortLegacyDeferredObjects(RenderObject* objects, size_t count, const DeferredSortContext& context)
{
    IntroSort(objects, count, [&context](const RenderObject& a, const RenderObject& b) __attribute__((always_inline)) {
        return CompareLegacyDeferredObjects(context, a, b);
    });
}

void SortDeferredObjectsJob(void* userData)
{
    // The job owns the block and deletes it after sorting, so the scheduler must not touch it once
    // the job is queued.
    auto* data = static_cast<SortDeferredObjectsJobData*>(userData);
    SortDeferredObjects(data->begin, data->count, data->context);
    ORVAN_DELETE(data, kMemTempJobAlloc);
}

JobGroupHandle ScheduleSortDeferredObjects(RenderObject* objects, size_t count, const DeferredSortContext& context, JobGroupHandle dependency)
{
    auto* data = ORVAN_NEW(SortDeferredObjectsJobData, kMemTempJobAlloc);
    JobGroupHandle handle;
    if (data == nullptr)
    {
        // Out of memory: sort here rather than leave the objects unsorted.
        SortDeferredObjects(objects, count, context);
        return handle;
    }
    data->begin = objects;
    data->end = objects + count;
    data->count = count;
    // The context is copied, but its node array and the objects are only pointed to; both must
    // stay alive and unmoved until the returned handle has completed.
    data->context = context;
    ScheduleJobDepends(handle, &SortDeferredObjectsJob, data, dependency);
    return handle;
}

uint32_t DeferredStencilReference(const RenderNode& node, int32_t lightingMode, const LayerStencilBits& layers)
{
    // Each part is a separate bit, so adding equals combining: mode 0, no lightmap and layer bit 2
    // give 128 + 64 + 4 = 196.
    uint32_t reference = kDeferredStencilNonBackground;
    if (lightingMode < 2 && node.GetLightmapIndex() > kLastLightmapIndex)
        reference += kDeferredStencilDynamicLit;
    // The mask keeps the table index within 0 to 31. A negative entry means the layer has no
    // stencil bit, and the reference then carries no layer information.
    const int32_t bit = layers.bitPerLayer[static_cast<uint32_t>(node.layer) & 31u];
    if (bit >= 0)
        reference += 1u << bit;
    return reference;
}

int DeferredDrawKeyBreakReason(const DeferredDrawKey& previous, const DeferredDrawKey& next)
{
    if (previous.material != next.material)
        return 3;
    if (previous.pass != next.pass)
        return 4;
    // Mirroring wins when several packed bits change at once: a new sub-shader together with a
    // flipped bit 15 reports 5, the sub-shader alone reports 1.
    if (previous.packedWord != next.packedWord)
        return ((previous.packedWord ^ next.packedWord) & kDeferredKeyMirrored) != 0 ? 5 : 1;
    if (previous.lightmapIndices != next.lightmapIndices)
        return 14;
    // References 0xC4 and 0xC1 differ in layer bits and give 8; 0xC4 and 0x84 differ only in the
    // dynamic-lit bit and give 1.
    if (previous.stencilReference != next.stencilReference)
        return ((previous.stencilReference ^ next.stencilReference) & kDeferredStencilLayerBits) != 0 ? 8 : 1;
    return 0;
}

GfxStencilState MakeGBufferStencilState()
{
    GfxStencilState state;
    state.stencilEnable = 1;
    state.readMask = 0xFF;
    // 0xCF leaves out bits 4 and 5, so G-buffer draws never disturb the lights' volume mark in bit
    // 4.
    state.writeMask = 0xCF;
    state.stencilFuncFront = state.stencilFuncBack = kFuncAlways;
    state.stencilPassOpFront = state.stencilPassOpBack = kStencilOpReplace;
    state.stencilFailOpFront = state.stencilFailOpBack = kStencilOpKeep;
    // Keeping on depth failure preserves the reference of the nearer surface when a hidden object
    // is drawn later.
    state.stencilZFailOpFront = state.stencilZFailOpBack = kStencilOpKeep;
    return state;
}

GfxStencilState MakeNoStencilState()
{
    GfxStencilState state;
    state.stencilEnable = 0;
    state.readMask = state.writeMask = 0xFF;
    state.stencilFuncFront = state.stencilFuncBack = kFuncAlways;
    state.stencilPassOpFront = state.stencilPassOpBack = kStencilOpKeep;
    state.stencilFailOpFront = state.stencilFailOpBack = kStencilOpKeep;
    state.stencilZFailOpFront = state.stencilZFailOpBack = kStencilOpKeep;
    return state;
}

DeferredJobPlan PlanGBufferJobs(uint32_t itemCount, int32_t parallelJobs, int32_t minItemsPerJob)
{
    DeferredJobPlan plan;
    const uint32_t share = parallelJobs > 0 ? itemCount / static_cast<uint32_t>(parallelJobs) : 0;
    // The extra one keeps the divisor below above zero and the job count within parallelJobs when
    // that is positive. With 100 items, 4 jobs and a minimum of 10, each job takes 26 and 4 jobs
    // result; a minimum of 50 gives 2.
    plan.itemsPerJob = std::max<uint32_t>(minItemsPerJob > 0 ? static_cast<uint32_t>(minItemsPerJob) : 0u, share + 1);
    plan.jobCount = itemCount == 0 ? 1 : (itemCount + plan.itemsPerJob - 1) / plan.itemsPerJob;
    return plan;
}

bool IsBeyondShadowDistance(const RenderNode& node, float viewDepth, const Matrix4x4f& worldToCamera, float shadowDistance)
{
    // Written as a negated test so that a NaN depth counts as within the distance and the object
    // keeps receiving shadows.
    if (!(viewDepth > shadowDistance))
        return false;
    const Vector3f& e = node.worldAABB.m_Extent;
    // Half the box's size along the view axis, whatever the rotation. Extents (1, 2, 3) with third
    // row (0, 0, -1) reach 3, so at shadow distance 50 a depth of 52 is still inside (49) and 54
    // is beyond (51).
    const float reach = std::fabs(e.x * worldToCamera.Get(2, 0)) + std::fabs(e.y * worldToCamera.Get(2, 1)) + std::fabs(e.z * worldToCamera.Get(2, 2));
    return viewDepth - reach > shadowDistance;
}

bool SplitDeferredObjects(const dynamic_array<RenderObject>& objects, const dynamic_array<int32_t>& order, const DeferredSplitParams& params,
    dynamic_array<RenderObject>& forwardObjects, DeferredSplitResult& result)
{
    const size_t n = objects.size();
    result.forwardReceivers = false;
    result.forwardMarks.clear();
    // Reserving up front means the walk needs no further growth as long as the order names each
    // object at most once. Objects already in forwardObjects are kept, and failure returns before
    // anything is appended.
    if (!forwardObjects.reserve(forwardObjects.size() + n) || !result.forwardMarks.resize_initialized(n))
        return false;
    result.receiverBounds = MinMaxBox::Empty();
    uint32_t layers = 0;
    for (const int32_t index : order)
    {
        if (index < 0 || static_cast<size_t>(index) >= n)
            continue;
        const RenderObject& object = objects[static_cast<size_t>(index)];
        const RenderNode& node = params.nodes[object.nodeIndex];
        const bool receiver = (node.flags & kRendererReceiveShadowsBit) != 0 &&
                              !IsBeyondShadowDistance(node, object.viewDepth, params.worldToCamera, params.shadowDistance);
        if (receiver)
        {
            // Done before the path is chosen, so the bounds cover receivers of both the G-buffer
            // and the forward path.
            const Vector3f& c = node.worldAABB.m_Center;
            const Vector3f& e = node.worldAABB.m_Extent;
            const MinMaxBox box(c - e, c + e);
            result.receiverBounds = MinMaxBox(Min(result.receiverBounds.m_Min, box.m_Min), Max(result.receiverBounds.m_Max, box.m_Max));
        }
        int32_t subShader = object.subShaderIndex;
        if (subShader == -1)
            subShader = params.deferredSubShader != nullptr ? params.deferredSubShader(object.shader) : -1;
        // Objects without a deferred sub-shader go forward without a forward mark, so a zero mark
        // alone does not mean the object is drawn into the G-buffer.
        if (subShader == -1)
        {
            result.forwardReceivers |= receiver;
            forwardObjects.push_back(object);
            continue;
        }
        const int32_t mode = GetRenderNodeLightingMode(params.lightProbeBits, node, false);
        const uint16_t lightmap = node.GetLightmapIndex();
        // With a subtractive main light, lightmap index 3 goes forward, while 0xFFFE in mode 0
        // stays deferred; under shadow-mask mode 2 that same 0xFFFE goes forward.
        const bool forward = ((lightmap <= kLastLightmapIndex || mode >= 2) && params.subtractiveMainLight) ||
                             (lightmap != kNoLightmapIndex && params.shadowMaskMode == 2);
        if (forward)
        {
            result.forwardReceivers |= receiver;
            forwardObjects.push_back(object);
            // Marks are indexed by the object's place in objects, not by its position in order.
            result.forwardMarks[static_cast<size_t>(index)] |= kDeferredForwardMark;
            continue;
        }
        layers |= 1u << (static_cast<uint32_t>(node.layer) & 31u);
    }
    // Stencil has four layer bits, so only layers that both hold a G-buffer object and are
    // excluded by some light are passed on.
    BuildLayerStencilBits(result.layerStencilBits, layers & params.layersExcludedByLights);
    return true;
}

Vector4f ComputeDeferredFadeVector(float farPlane, float shadowDistance, float secondFadeDistance)
{
    // NaN also lands here. With z = 0 and w = 1, z * x + w is 1 at every distance x.
    if (!(secondFadeDistance > 0.0f))
        return Vector4f(0.0f, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    const float d = shadowDistance;
    // The shadow distance must not be zero here. Far 1000, D = 100 and E = 80 give (0, 10, 0.05,
    // -3), so z * x + w rises from 0 at x = 60 to 1 at x = 80, a ramp one fifth of D long.
    return Vector4f(0.0f, farPlane / d, 5.0f / d, 1.0f - 5.0f * secondFadeDistance / d);
}

ColorRGBAf DeferredAmbientColor(const ColorRGBAf& skyColor, bool linearProject)
{
    if (!linearProject)
        return skyColor;
    // Alpha passes through unconverted.
    return ColorRGBAf(GammaToLinearSpace(skyColor.r), GammaToLinearSpace(skyColor.g), GammaToLinearSpace(skyColor.b), skyColor.a);
}

MinMaxBox GrowReceiverBounds(const MinMaxBox& bounds, float amount)
{
    const MinMaxBox empty = MinMaxBox::Empty();
    // Exact comparison works because bounds no receiver has touched still hold the very values of
    // Empty().
    const bool isEmpty = bounds.m_Min.x == empty.m_Min.x && bounds.m_Min.y == empty.m_Min.y && bounds.m_Min.z == empty.m_Min.z &&
                         bounds.m_Max.x == empty.m_Max.x && bounds.m_Max.y == empty.m_Max.y && bounds.m_Max.z == empty.m_Max.z;
    if (isEmpty)
        return bounds;
    const Vector3f grow(amount, amount, amount);
    return MinMaxBox(bounds.m_Min - grow, bounds.m_Max + grow);
}
