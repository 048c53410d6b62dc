/*
 * Brings the world matrices of mesh renderers up to date after their transforms changed. A create
 * callback allocates a record, RunJob walks the changed transforms and applies matrices, and
 * FinishJob handles what was put off and frees the record. Batched renderers whose root lies in
 * another hierarchy go from RunJob to FinishJob through the record's deferred array. The record
 * must therefore outlive each RunJob call that uses it.
 */
#include "Runtime/MeshRendering/MeshRendererTransformJob.h"

#include <atomic>
#include <new>

#include "Runtime/Cameras/RendererIdentityTransform.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace
{
// One allocation: the record, then room for every mesh renderer of the scene.
struct MeshRendererJobData
{
    // Must stay the first member: the callbacks cast between a pointer to this header and one to
    // the whole record.
    RendererUpdateRecord header;
    // Points just past the record into the same block, so it is never freed separately.
    MeshRenderer** deferred;
    // Counts claimed slots. The atomic increment gives each claim its own slot even when job parts
    // run at once.
    std::atomic<uint32_t> deferredCount;
    uint32_t capacity;
};

MeshRendererJobData* CreateJobData(void* argument, uint32_t capacity)
{
    // For capacity 3 with 8-byte pointers, this is the record plus 24 bytes.
    const size_t bytes = sizeof(MeshRendererJobData) + sizeof(MeshRenderer*) * capacity;
    void* block = ORVAN_MALLOC(kMemRenderer, bytes);
    if (block == nullptr)
        return nullptr;
    auto* data = new (block) MeshRendererJobData();
    InitRendererUpdateRecord(data->header, argument);
    data->deferred = reinterpret_cast<MeshRenderer**>(static_cast<uint8_t*>(block) + sizeof(MeshRendererJobData));
    data->deferredCount.store(0, std::memory_order_relaxed);
    data->capacity = capacity;
    return data;
}

void UpdateFromTransform(MeshRenderer& renderer, TransformHierarchy& hierarchy, uint32_t index, int32_t frame)
{
    renderer.ApplyWorldMatrix(GetLocalToWorldMatrix(hierarchy, index), GetWorldTransformType(hierarchy, index), frame, true);
}

RendererUpdateRecord* CreateBatchJobData(void* argument, bool)
{
    const int32_t count = MeshRenderer::GetSceneMeshRendererCount();
    // A count of zero still gives room for one entry.
    MeshRendererJobData* data = CreateJobData(argument, uint32_t(count > 0 ? count : 1));
    return data != nullptr ? &data->header : nullptr;
}

RendererUpdateRecord* CreateSingleJobData(void* argument, RendererUpdateTarget&, bool)
{
    // One target can put off at most one renderer, so one slot is enough.
    MeshRendererJobData* data = CreateJobData(argument, 1);
    return data != nullptr ? &data->header : nullptr;
}

void RunJob(RendererUpdateRecord* header, uint32_t, const TransformAccess* transforms, const uint64_t*, uint32_t count)
{
    auto* data = reinterpret_cast<MeshRendererJobData*>(header);
    const int32_t frame = data != nullptr ? data->header.frame : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        TransformHierarchy* hierarchy = transforms[i].hierarchy;
        const uint32_t index = transforms[i].index;
        // Any missing link from hierarchy to renderer skips the entry, so transforms without a
        // mesh renderer cost only the lookup.
        Transform* transform = hierarchy != nullptr ? hierarchy->transforms[index] : nullptr;
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        MeshRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        // Without a batch root or batched sub-meshes, the renderer follows its own transform.
        if (renderer->GetStaticBatchRoot() == 0 || renderer->GetRendererData().staticBatchInfo.subMeshCount == 0)
        {
            UpdateFromTransform(*renderer, *hierarchy, index, frame);
            continue;
        }
        Transform* root = renderer->GetRenderingTransform();
        TransformHierarchy* rootHierarchy = root != nullptr ? root->GetHierarchyUnsynced() : nullptr;
        // The root's hierarchy was fetched without waiting for its jobs, so it is read here only
        // if it is the one this job already works on. A null root also lands in this branch, and
        // FinishJob then skips it. The identity transform is exempt.
        if (root != GetRendererIdentityTransform() && rootHierarchy != hierarchy)
        {
            const uint32_t slot = data != nullptr ? data->deferredCount.fetch_add(1, std::memory_order_relaxed) : 0;
            if (data != nullptr && slot < data->capacity)
                data->deferred[slot] = renderer;
            continue;
        }
        // The root now shares this hierarchy or is the identity transform. The other branch is
        // reached only for an identity transform without a hierarchy, where the matrix comes from
        // the renderer itself.
        if (rootHierarchy != nullptr)
            UpdateFromTransform(*renderer, *rootHierarchy, root->GetTransformAccessUnsynced().index, frame);
        else
            renderer->ApplyWorldMatrix(renderer->GetRenderingMatrix(), 0, frame, true);
    }
}

void FinishJob(RendererUpdateRecord* header, bool)
{
    auto* data = reinterpret_cast<MeshRendererJobData*>(header);
    if (data == nullptr)
        return;
    // A claim is counted before its slot is checked against capacity, so the counter can exceed
    // the number of entries stored.
    const uint32_t count = std::min(data->deferredCount.load(std::memory_order_acquire), data->capacity);
    for (uint32_t i = 0; i < count; ++i)
    {
        MeshRenderer& renderer = *data->deferred[i];
        Transform* root = renderer.GetRenderingTransform();
        if (root == nullptr)
            continue;
        // Waits for the root's hierarchy jobs.
        const TransformAccess access = root->GetTransformAccess();
        if (access.hierarchy != nullptr)
            UpdateFromTransform(renderer, *access.hierarchy, access.index, data->header.frame);
    }
    // The record was built with placement new in a raw block, so the destructor is called by hand
    // before the block is freed. The header pointer is dead afterwards.
    data->~MeshRendererJobData();
    ORVAN_FREE(kMemRenderer, data);
}
}

const RendererUpdateCallbacks& GetMeshRendererUpdateCallbacks()
{
    static const RendererUpdateCallbacks callbacks{&CreateBatchJobData, &CreateSingleJobData, &FinishJob, &RunJob};
    return callbacks;
}
