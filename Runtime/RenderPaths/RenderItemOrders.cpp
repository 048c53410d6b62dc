/*
 * Sorts the render paths' pass items, at once or in a job. The opaque, transparent and
 * motion-vector orders reach their keys through the context's object and node arrays, while depth
 * and replacement items carry their own. Keys are tested one after another and the first
 * difference decides, so the sequence of tests is the draw priority. A scheduled sort runs the
 * same functions in place, so the items and the arrays behind the context must stay alive and
 * unchanged until the job is done.
 */
#include "Runtime/RenderPaths/RenderItemOrders.h"

#include <cstring>

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/RenderPaths/IntroSort.h"

namespace
{
// One step of an order: the first key in which a and b differ decides.
#define ORVAN_ORDER_ASCENDING(a, b)                                                                                                        \
    if ((a) != (b))                                                                                                                    \
        return (a) < (b);
// Both macros return from the enclosing comparison on a difference and fall through on equality.
// They evaluate their arguments twice, so these must have no side effects. On a bool, descending
// puts true first.
#define ORVAN_ORDER_DESCENDING(a, b)                                                                                                       \
    if ((a) != (b))                                                                                                                    \
        return (a) > (b);

bool IsFirstPass(const ForwardPassEntry& entry) { return (entry.passFlags & kPassFirstOfObject) != 0; }
// passFlags holds flags and the pass number together; without the mask, a flag bit would count as
// part of the number.
uint32_t PassIndex(const ForwardPassEntry& entry) { return entry.passFlags & kPassIndexMask; }
// Comparing IDs keeps the order independent of where shaders lie in memory. No shader counts as 0.
int32_t ShaderID(const Object* shader) { return shader != nullptr ? shader->GetInstanceID() : 0; }

enum class StaticBatchOrder
{
    Before,
    After,
    // Both batched with equal keys: only the final tie-break is left.
    Tied,
    // The one result that sends a caller on to its later keys; the other three settle the
    // comparison.
    NeitherBatched,
};

// The static-batch rule: both batched order by material, mesh and first sub-mesh; one batched
// goes first.
StaticBatchOrder CompareStaticBatches(const RenderObject& ra, const RenderObject& rb, const RenderNodeSortKeys& na,
                                      const RenderNodeSortKeys& nb)
{
    const bool aBatched = na.staticBatchSubMeshCount != 0, bBatched = nb.staticBatchSubMeshCount != 0;
    if (aBatched != bBatched)
        return aBatched ? StaticBatchOrder::Before : StaticBatchOrder::After;
    if (!aBatched)
        return StaticBatchOrder::NeitherBatched;
    // Items that share a material and a mesh end up side by side with rising first sub-meshes.
    // Material 5 with mesh 9 goes before material 7 with mesh 2, since the mesh counts only within
    // one material.
    if (ra.materialSortKey != rb.materialSortKey)
        return ra.materialSortKey < rb.materialSortKey ? StaticBatchOrder::Before : StaticBatchOrder::After;
    if (na.meshID != nb.meshID)
        return na.meshID < nb.meshID ? StaticBatchOrder::Before : StaticBatchOrder::After;
    if (na.staticBatchFirstSubMesh != nb.staticBatchFirstSubMesh)
        return na.staticBatchFirstSubMesh < nb.staticBatchFirstSubMesh ? StaticBatchOrder::Before : StaticBatchOrder::After;
    return StaticBatchOrder::Tied;
}

template <typename Item, bool (*Less)(const RenderItemSortContext&, const Item&, const Item&)>
void SortWithContext(Item* items, size_t count, const RenderItemSortContext& context)
{
    // Inlined where the introsort compares, with the order's body when that is inline too. Every order here ends
    // in the render-object index (and the pass), so no two items tie.
    IntroSortUnlessInOrder(items, count, [&context](const Item& a, const Item& b) __attribute__((always_inline)) { return Less(context, a, b); });
}

// The job owns its data and frees it after the sort, with the same memory label that ScheduleSort
// allocates it under.
template <typename Item, void (*Sort)(Item*, size_t, const RenderItemSortContext&)>
void SortJob(void* userData)
{
    auto* data = static_cast<RenderItemSortJobData<Item>*>(userData);
    Sort(data->first, data->count, data->context);
    ORVAN_DELETE(data, kMemTempJobAlloc);
}

// The context is copied into the job data, so the caller's may go out of scope; the arrays it
// points to may not. The count is fixed here, so a dependency that is still writing the items must
// not change how many there are.
template <typename Item, void (*Sort)(Item*, size_t, const RenderItemSortContext&)>
JobGroupHandle ScheduleSort(Item* first, size_t count, const RenderItemSortContext& context, JobGroupHandle dependency)
{
    auto* data = ORVAN_NEW(RenderItemSortJobData<Item>, kMemTempJobAlloc);
    data->first = first;
    data->end = first + count;
    data->count = count;
    data->context = context;
    JobGroupHandle handle;
    ScheduleJobDepends(handle, &SortJob<Item, Sort>, data, dependency);
    return handle;
}

// These adapters give the context-free sorts the signature that SortJob expects and drop the
// context.
void SortDepthWithContext(DepthPassItem* items, size_t count, const RenderItemSortContext&) { SortDepthPassItems(items, count); }
void SortReplacementWithContext(ReplacementPassItem* items, size_t count, const RenderItemSortContext&)
{
    SortReplacementPassItems(items, count);
}
}

uint32_t SortDistanceBucket(float sortDistance)
{
    uint32_t bits;
    // Copying the bytes reads the float's bits without breaking the aliasing rules.
    std::memcpy(&bits, &sortDistance, sizeof(bits));
    // Keeps the sign and the upper seven of the eight exponent bits, so a bucket spans a factor of
    // four: 2 up to just below 8 gives 64, and 8 up to just below 32 gives 65. The sign bit puts
    // negatives after positives, and their bucket rises as the value falls: -3 gives 192 and -10
    // gives 193.
    return bits >> 24;
}

namespace
{
// The forward orders' bodies, inlined into their sorts: the introsort calls them for every
// comparison, and an out-of-line call there is a large part of the sort.
[[gnu::always_inline]] inline bool OpaqueLess(const RenderItemSortContext& context, const ForwardPassEntry& a, const ForwardPassEntry& b)
{
    const RenderObject& ra = context.objects[a.objectIndex];
    const RenderObject& rb = context.objects[b.objectIndex];
    ORVAN_ORDER_ASCENDING(ra.sortingKey, rb.sortingKey);
    ORVAN_ORDER_ASCENDING(ra.queue, rb.queue);
    // Within a queue, first passes go ahead of all later passes, so no object's later pass is
    // drawn before its own first one.
    ORVAN_ORDER_DESCENDING(IsFirstPass(a), IsFirstPass(b));
    // The coarse bucket leaves room for the state keys below: items at 3 and 7 share bucket 64 and
    // are still grouped by batch, lightmap and material. The exact distance counts only near the
    // end.
    if (context.distanceSort)
        ORVAN_ORDER_ASCENDING(SortDistanceBucket(ra.sortDistance), SortDistanceBucket(rb.sortDistance));
    const RenderNodeSortKeys& na = context.nodes[ra.nodeIndex];
    const RenderNodeSortKeys& nb = context.nodes[rb.nodeIndex];
    // Two batched items with equal batch keys fall to the render-object index, so that the order
    // stays total and the draw order does not depend on the input order.
    switch (CompareStaticBatches(ra, rb, na, nb))
    {
        case StaticBatchOrder::Before:
            return true;
        case StaticBatchOrder::After:
            return false;
        case StaticBatchOrder::Tied:
            return a.objectIndex < b.objectIndex;
        case StaticBatchOrder::NeitherBatched:
            break;
    }
    // Reached by unbatched pairs only. From here on the keys bring items with the same lightmap,
    // shader and material together, which saves state changes between draws.
    ORVAN_ORDER_ASCENDING(na.lightmapIndices, nb.lightmapIndices);
    // The pointer test spares both ID lookups when the two items share a shader.
    if (ra.shader != rb.shader)
        ORVAN_ORDER_ASCENDING(ShaderID(ra.shader), ShaderID(rb.shader));
    ORVAN_ORDER_ASCENDING(ra.materialSortKey, rb.materialSortKey);
    ORVAN_ORDER_ASCENDING(PassIndex(a), PassIndex(b));
    // Material and pass are equal by now, so items with the same instancing key become neighbours.
    ORVAN_ORDER_DESCENDING(ra.instancingKey, rb.instancingKey);
    // Agrees with the buckets for negative distances: -3 goes before -5 within bucket 192, just as
    // bucket 192 goes before 193.
    ORVAN_ORDER_DESCENDING(ra.sortDistance, rb.sortDistance);
    ORVAN_ORDER_DESCENDING(na.batchOrder, nb.batchOrder);
    return a.objectIndex < b.objectIndex;
}

[[gnu::always_inline]] inline bool TransparentLess(const RenderItemSortContext& context, const ForwardPassEntry& a, const ForwardPassEntry& b)
{
    const RenderObject& ra = context.objects[a.objectIndex];
    const RenderObject& rb = context.objects[b.objectIndex];
    ORVAN_ORDER_ASCENDING(ra.sortingKey, rb.sortingKey);
    ORVAN_ORDER_ASCENDING(ra.queue, rb.queue);
    // Blending depends on draw order, so the exact distance comes before all state keys here, and
    // ascending, the reverse of the opaque order: -10 is drawn before -3.
    ORVAN_ORDER_ASCENDING(ra.sortDistance, rb.sortDistance);
    // Words at or above the limit mean no group, and two of those do not decide. When one item is
    // in a group, its smaller word puts it first.
    if (ra.sortingGroupWord < kSortingGroupNone || rb.sortingGroupWord < kSortingGroupNone)
        ORVAN_ORDER_ASCENDING(ra.sortingGroupWord, rb.sortingGroupWord);
    const RenderNodeSortKeys& na = context.nodes[ra.nodeIndex];
    const RenderNodeSortKeys& nb = context.nodes[rb.nodeIndex];
    ORVAN_ORDER_ASCENDING(na.batchOrder, nb.batchOrder);
    // Materials of one node keep the order of their material indices. Passes of the same material
    // skip this test and are ordered by the pass tests below.
    if (ra.nodeIndex == rb.nodeIndex && ra.materialSortKey != rb.materialSortKey)
        ORVAN_ORDER_ASCENDING(ra.MaterialIndex(), rb.MaterialIndex());
    // Standing below distance and node order, this test does not pull first passes forward across
    // objects. With equal sorting key and queue, both passes of an object at -10 come before the
    // first pass of one at -3, whereas the opaque order draws both first passes first.
    ORVAN_ORDER_DESCENDING(IsFirstPass(a), IsFirstPass(b));
    if (context.distanceSort)
        ORVAN_ORDER_ASCENDING(SortDistanceBucket(ra.sortDistance), SortDistanceBucket(rb.sortDistance));
    // Two batched items with equal batch keys fall to the render-object index, so that the order
    // stays total and the draw order does not depend on the input order.
    switch (CompareStaticBatches(ra, rb, na, nb))
    {
        case StaticBatchOrder::Before:
            return true;
        case StaticBatchOrder::After:
            return false;
        case StaticBatchOrder::Tied:
            return a.objectIndex < b.objectIndex;
        case StaticBatchOrder::NeitherBatched:
            break;
    }
    ORVAN_ORDER_ASCENDING(na.lightmapIndices, nb.lightmapIndices);
    if (ra.shader != rb.shader)
        ORVAN_ORDER_ASCENDING(ShaderID(ra.shader), ShaderID(rb.shader));
    ORVAN_ORDER_ASCENDING(ra.materialSortKey, rb.materialSortKey);
    ORVAN_ORDER_ASCENDING(PassIndex(a), PassIndex(b));
    return a.objectIndex < b.objectIndex;
}

}

// Uses the same body that the sort inlines, so a single comparison made through this function
// agrees with the sorted order.
bool ForwardOpaqueItemLess(const RenderItemSortContext& context, const ForwardPassEntry& a, const ForwardPassEntry& b)
{
    return OpaqueLess(context, a, b);
}

bool ForwardTransparentItemLess(const RenderItemSortContext& context, const ForwardPassEntry& a, const ForwardPassEntry& b)
{
    return TransparentLess(context, a, b);
}

bool MotionVectorItemLess(const RenderItemSortContext& context, const MotionVectorItem& a, const MotionVectorItem& b)
{
    const RenderObject& ra = context.objects[a.materialPass.objectIndex];
    const RenderObject& rb = context.objects[b.materialPass.objectIndex];
    ORVAN_ORDER_ASCENDING(ra.sortingKey, rb.sortingKey);
    ORVAN_ORDER_ASCENDING(ra.queue, rb.queue);
    // The bucket is used here whatever context.distanceSort says, and static batches, lightmaps
    // and shaders play no part in this order.
    ORVAN_ORDER_ASCENDING(SortDistanceBucket(ra.sortDistance), SortDistanceBucket(rb.sortDistance));
    ORVAN_ORDER_DESCENDING(ra.instancingKey, rb.instancingKey);
    ORVAN_ORDER_DESCENDING(ra.sortDistance, rb.sortDistance);
    ORVAN_ORDER_DESCENDING(context.nodes[ra.nodeIndex].batchOrder, context.nodes[rb.nodeIndex].batchOrder);
    return a.materialPass.objectIndex < b.materialPass.objectIndex;
}

bool DepthPassItemLess(const DepthPassItem& a, const DepthPassItem& b)
{
    ORVAN_ORDER_ASCENDING(a.sortKey, b.sortKey);
    // The material index matters only between equal sort keys. The comparison is strict, so an
    // item is never less than itself, as the sort requires.
    return a.materialIndex < b.materialIndex;
}

bool ReplacementPassItemLess(const ReplacementPassItem& a, const ReplacementPassItem& b)
{
    ORVAN_ORDER_ASCENDING(a.sortingKey, b.sortingKey);
    ORVAN_ORDER_ASCENDING(a.sortKey, b.sortKey);
    // Unlike the two keys above, the batch order runs downwards: with those equal, 7 goes before
    // 3.
    return a.batchOrder > b.batchOrder;
}

void SortForwardOpaqueItems(ForwardPassEntry* items, size_t count, const RenderItemSortContext& context)
{
    SortWithContext<ForwardPassEntry, &OpaqueLess>(items, count, context);
}

void SortForwardTransparentItems(ForwardPassEntry* items, size_t count, const RenderItemSortContext& context)
{
    SortWithContext<ForwardPassEntry, &TransparentLess>(items, count, context);
}

void SortMotionVectorItems(MotionVectorItem* items, size_t count, const RenderItemSortContext& context)
{
    SortWithContext<MotionVectorItem, &MotionVectorItemLess>(items, count, context);
}

// Both orders read nothing but the items, so the comparison is passed directly, with no context to
// capture.
void SortDepthPassItems(DepthPassItem* items, size_t count) { IntroSort(items, count, &DepthPassItemLess); }
void SortReplacementPassItems(ReplacementPassItem* items, size_t count) { IntroSort(items, count, &ReplacementPassItemLess); }

// The sort works in place, so the items may be read only once the returned handle's job has
// finished.
JobGroupHandle ScheduleForwardOpaqueSort(ForwardPassEntry* first, size_t count, const RenderItemSortContext& context, JobGroupHandle dependency)
{
    return ScheduleSort<ForwardPassEntry, &SortForwardOpaqueItems>(first, count, context, dependency);
}

JobGroupHandle ScheduleForwardTransparentSort(ForwardPassEntry* first, size_t count, const RenderItemSortContext& context,
                                              JobGroupHandle dependency)
{
    return ScheduleSort<ForwardPassEntry, &SortForwardTransparentItems>(first, count, context, dependency);
}

JobGroupHandle ScheduleMotionVectorSort(MotionVectorItem* first, size_t count, const RenderItemSortContext& context, JobGroupHandle dependency)
{
    return ScheduleSort<MotionVectorItem, &SortMotionVectorItems>(first, count, context, dependency);
}

JobGroupHandle ScheduleDepthPassSort(DepthPassItem* first, size_t count, JobGroupHandle dependency)
{
    // An empty context is enough, since the adapter never reads it.
    return ScheduleSort<DepthPassItem, &SortDepthWithContext>(first, count, {}, dependency);
}

JobGroupHandle ScheduleReplacementPassSort(ReplacementPassItem* first, size_t count, JobGroupHandle dependency)
{
    return ScheduleSort<ReplacementPassItem, &SortReplacementWithContext>(first, count, {}, dependency);
}

#undef ORVAN_ORDER_ASCENDING
#undef ORVAN_ORDER_DESCENDING
