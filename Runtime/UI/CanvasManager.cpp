/*
 * Tracks the canvases that are updated and drawn each frame and, per canvas, the renderers whose
 * changed data still has to reach the canvas's element store. Renderers enter a dirty list when
 * they are marked; UpdateCanvasBatches flushes that list once hierarchy changes are applied and
 * before it schedules batch jobs, so the jobs read current elements. The per-frame functions walk
 * a copy of the canvas list, and UpdateCanvases ends by waiting for the builds. All state sits in
 * one global manager, which exists from CreateCanvasManager to DestroyCanvasManager; the per-frame
 * functions check for it before use.
 */
#include "Runtime/UI/CanvasManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasChangeSystems.h"
#include "Runtime/UI/CanvasHelpers.h"
#include "Runtime/UI/UIModule.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Transform/RectTransform.h"

namespace UI
{
namespace
{
CanvasManager* gCanvasManager = nullptr;

// The order is read from the canvas's sorting canvas, so a canvas that sorts with another one
// compares by that one's order.
int32_t SortingOrderOf(const Canvas* canvas)
{
    return canvas->GetSortingCanvas()->GetSortingOrder();
}

// Greater first, NaN after every number, so the comparison stays a strict weak order.
bool GreaterPlaneDistanceFirst(float a, float b, bool& decided)
{
    const bool aNaN = std::isnan(a);
    const bool bNaN = std::isnan(b);
    decided = true;
    // With one NaN the result is bNaN: a = 5, b = NaN gives true, a = NaN, b = 5 gives false. Two
    // NaNs, like two equal numbers below, leave the pair undecided and the caller goes on to its
    // next key.
    if (aNaN || bNaN)
    {
        if (aNaN == bNaN)
        {
            decided = false;
            return false;
        }
        return bNaN;
    }
    if (a == b)
    {
        decided = false;
        return false;
    }
    return a > b;
}
}

bool CanvasDrawOrderLess(const Canvas* a, const Canvas* b)
{
    const int32_t modeA = a->GetEffectiveRenderMode();
    const int32_t modeB = b->GetEffectiveRenderMode();
    if (modeA != modeB)
        return modeA < modeB;
    // The modes are equal from here on, so testing modeA covers b as well.
    if (modeA == kCanvasScreenSpaceCamera)
    {
        bool decided = false;
        const bool less = GreaterPlaneDistanceFirst(a->GetPlaneDistance(), b->GetPlaneDistance(), decided);
        if (decided)
            return less;
    }
    if (modeA == kCanvasScreenSpaceOverlay)
    {
        const int32_t orderA = SortingOrderOf(a);
        const int32_t orderB = SortingOrderOf(b);
        if (orderA != orderB)
            return orderA < orderB;
    }
    // World canvases come straight here, the others only on a tie. std::sort does not keep the
    // order of equal elements, so without this key tied canvases could swap places from one sort
    // to the next.
    return a->GetInstanceID() < b->GetInstanceID();
}

void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (canvas == nullptr || Contains(m_Canvases, canvas))
        return;
    // Only overlay canvases are placed by order here; camera and world canvases go to the end and
    // take their place when SortCanvases runs.
    if (canvas->GetEffectiveRenderMode() != kCanvasScreenSpaceOverlay)
    {
        m_Canvases.push_back(canvas);
        return;
    }
    const int32_t order = SortingOrderOf(canvas);
    size_t position = m_Canvases.size();
    // With listed orders 0, 1, 3 and a new order 1, the first greater order is 3 at index 2, so
    // the canvas lands there, behind its equal.
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        if (SortingOrderOf(m_Canvases[i]) > order)
        {
            position = i;
            break;
        }
    // The append only makes room. The loop then shifts from the back, so each entry is copied up
    // before its old slot is overwritten.
    m_Canvases.push_back(canvas);
    for (size_t i = m_Canvases.size() - 1; i > position; --i)
        m_Canvases[i] = m_Canvases[i - 1];
    m_Canvases[position] = canvas;
}

CanvasManager::DirtyList& CanvasManager::ListFor(Canvas* canvas)
{
    // A null m_LastList forces a lookup after RemoveCanvasEntry has cleared the cache. The map's
    // operator[] creates an empty entry on first use, so merely asking for a list can make
    // HasDirtyEntry true.
    if (canvas != m_LastCanvas || m_LastList == nullptr)
    {
        m_LastList = &m_DirtyRenderers[canvas];
        m_LastCanvas = canvas;
    }
    return *m_LastList;
}

void CanvasManager::Unlist(DirtyList& list)
{
    // A renderer left flagged without a list would make its next AddDirtyRenderer search the lists
    // of all other canvases.
    for (CanvasRenderer* renderer : list.renderers)
        renderer->SetDirtyListed(false);
    list.renderers.clear();
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    EraseFirst(m_Canvases, canvas);
    RemoveCanvasEntry(canvas);
}

size_t CanvasManager::IndexOfCanvas(const Canvas* canvas) const
{
    // A canvas that is not listed gives the list's size, so compare the result with that before
    // using it as an index.
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        if (m_Canvases[i] == canvas)
            return i;
    return m_Canvases.size();
}

void CanvasManager::SortCanvases()
{
    std::sort(m_Canvases.begin(), m_Canvases.end(), &CanvasDrawOrderLess);
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    GameObject* gameObject = canvas->GetGameObjectPtr();
    // Only the listing is skipped: MarkDirty has already stored the bits in the renderer.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    DirtyList& list = ListFor(canvas);
    if (renderer->IsDirtyListed())
    {
        // Listed already, here or (only while it moves between canvases) in another canvas's list.
        if (Contains(list.renderers, renderer))
            return;
        // Keeps a renderer in one list at most. Otherwise a flush of the other canvas would clear
        // the flag while this list still held the renderer.
        for (auto& [other, otherList] : m_DirtyRenderers)
            if (other != canvas)
                EraseFirst(otherList.renderers, renderer);
    }
    list.renderers.push_back(renderer);
    renderer->SetDirtyListed(true);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    DirtyList& list = ListFor(canvas);
    // The flag falls only if this canvas's list held the renderer, so a call with another canvas
    // leaves the valid listing alone.
    if (renderer->IsDirtyListed() && EraseFirst(list.renderers, renderer))
        renderer->SetDirtyListed(false);
}

void CanvasManager::RemoveCanvasEntry(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    auto found = m_DirtyRenderers.find(canvas);
    if (found == m_DirtyRenderers.end())
        return;
    Unlist(found->second);
    // Must come before the erase, while the entry's address can still be compared. ListFor would
    // otherwise return a destroyed list if a new canvas got the same address.
    if (&found->second == m_LastList)
    {
        m_LastList = nullptr;
        m_LastCanvas = nullptr;
    }
    m_DirtyRenderers.erase(found);
}

void CanvasManager::FlushDirtyRenderers(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    auto found = m_DirtyRenderers.find(canvas);
    if (found == m_DirtyRenderers.end())
        return;
    // In the order they were marked: each renderer writes only its own elements and adds to the
    // canvas totals, so the order leaves no trace. Writing never adds renderers to the list, so
    // walking it in place is safe.
    dynamic_array<CanvasRenderer*>& renderers = found->second.renderers;
    constexpr size_t kPrefetchDistance = 8;
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        // Fetches the renderer eight places ahead; with 20 listed, the last prefetch happens at i
        // = 11 for index 19.
        if (i + kPrefetchDistance < renderers.size())
            __builtin_prefetch(renderers[i + kPrefetchDistance]);
        // The flag falls whether or not SyncToElement writes anything. A renderer it turns away
        // keeps its dirty bits and can be listed again by the next MarkDirty.
        renderers[i]->SetDirtyListed(false);
        renderers[i]->SyncToElement();
    }
    renderers.clear();
}

size_t CanvasManager::DirtyRendererCount(const Canvas* canvas) const
{
    // Unlike ListFor, find inserts nothing, so counting leaves no entry behind. The const_cast
    // only matches the map's key type.
    auto found = m_DirtyRenderers.find(const_cast<Canvas*>(canvas));
    return found != m_DirtyRenderers.end() ? found->second.renderers.size() : 0;
}

CanvasManager* GetCanvasManagerPtr()
{
    return gCanvasManager;
}

namespace
{
void ResetOverlayVrWarning()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->SetOverlayVrWarningShown(false);
}
}

void CreateCanvasManager()
{
    if (gCanvasManager != nullptr)
        return;
    gCanvasManager = ORVAN_NEW(CanvasManager, kMemDynamicArray);
    GetGlobalCallbacks().exitPlayMode.Register(&ResetOverlayVrWarning);
}

void DestroyCanvasManager()
{
    if (gCanvasManager == nullptr)
        return;
    GetGlobalCallbacks().exitPlayMode.Unregister(&ResetOverlayVrWarning);
    ORVAN_DELETE(gCanvasManager, kMemDynamicArray);
    gCanvasManager = nullptr;
}


namespace
{
// A copy of the list: the updates may add or remove canvases.
template<class TVisit>
void ForEachListedCanvas(TVisit&& visit)
{
    CanvasManager* manager = GetCanvasManagerPtr();
    if (manager == nullptr)
        return;
    dynamic_array<Canvas*> canvases(manager->GetCanvases());
    // A canvas removed during an earlier visit is still in the copy and may be gone; looking its
    // pointer up in the live list skips it before it is dereferenced. Canvases added meanwhile
    // wait for the next walk.
    for (Canvas* canvas : canvases)
        if (Contains(manager->GetCanvases(), canvas))
            visit(*canvas);
}
}

void UpdateCanvasRectTransforms()
{
    // False leaves the listed canvases where they are; PlaceCameraCanvases aligns them to their
    // cameras as a step of its own.
    ForEachListedCanvas([](Canvas& canvas) { canvas.UpdateCanvasRectTransform(false); });
}

void PlaceCameraCanvases()
{
    ForEachListedCanvas([](Canvas& canvas) {
        if (canvas.GetEffectiveRenderMode() == kCanvasScreenSpaceCamera)
            canvas.AlignToCamera();
    });
}

void UpdateCanvases()
{
    // The callbacks run first, so what they mark dirty is flushed by the update that follows.
    InvokeWillRenderCanvases();
    ForEachListedCanvas([](Canvas& canvas) { UpdateCanvasBatches(canvas, false); });
    // The builds of all canvases run side by side; once they are done no job reads an element
    // store, so renderers and hierarchy changes may write them freely until the next update.
    // Only the geometry writes, which read their own copies, go on until drawing waits for them.
    ForEachListedCanvas([](Canvas& canvas) { WaitForCanvasBatchBuilds(canvas); });
}

void WaitForCanvasBatchBuilds(Canvas& canvas)
{
    SyncJobGroup(canvas.GetBatchSet().jobFence);
    for (Canvas* child : canvas.GetNestedCanvases())
        WaitForCanvasBatchBuilds(*child);
}

int32_t MinimumSortCell(const Canvas& canvas)
{
    RectTransform* rect = canvas.GetCanvasRectTransform();
    if (rect == nullptr)
        return 120;
    float bucket = canvas.GetRootCanvas()->GetSortingBucketNormalizedSize();
    // For a rect of 800 by 600, a bucket of 0 is read as 0.1 and the cell becomes 800 * 0.1 = 80.
    if (bucket == 0.0f)
        bucket = 0.1f;
    const Rectf r = rect->GetRect();
    const double side = std::max(std::fabs(double(r.width)), std::fabs(double(r.height))) * double(bucket);
    // The negated test also catches a NaN side, which returns 1 like every side below 1.
    if (!(side >= 1.0))
        return 1;
    // The cap lies just under the largest int32_t, so a huge or infinite side converts without
    // overflow.
    return static_cast<int32_t>(std::min(side, 2147483520.0));
}

void UpdateCanvasBatches(Canvas& canvas, bool placeCamera)
{
    // Scheduled jobs are handed a pointer into the element store, so earlier ones must finish
    // before this update changes the store.
    WaitCanvasBatches(canvas.GetBatchSet());
    if (placeCamera)
        canvas.UpdateCanvasRectTransform(true);
    canvas.RefreshCanvasMatrix();
    const float alpha = canvas.ComputeCanvasAlpha();
    // The flush comes after the steps that can mark renderers or move them to other element slots;
    // flushed earlier, those changes would miss this update.
    ProcessRendererSiblingChanges();
    ProcessRendererMoves();
    canvas.RebuildElementsIfNeeded();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->FlushDirtyRenderers(&canvas);
    CanvasElementStore& store = canvas.GetElementStore();
    if (store.ElementsChanged())
    {
        const bool world = canvas.GetEffectiveRenderMode() == kCanvasWorldSpace;
        CanvasBatchSettings settings;
        settings.cullDegenerateRects = world ? 0 : 1;
        const float bucket = canvas.GetRootCanvas()->GetSortingBucketNormalizedSize();
        settings.bucketSize = bucket == 0.0f ? 0.1f : bucket;
        settings.minCell = MinimumSortCell(canvas);
        settings.channelFlags = canvas.GetRootCanvas()->GetAdditionalShaderChannelsFlag();
        // A canvas with zero alpha still schedules, with no elements, instead of skipping the
        // call.
        const uint32_t elementCount = alpha > 0.0f ? uint32_t(store.elements.size()) : 0;
        ScheduleCanvasBatchJobs(canvas.GetBatchSet(), elementCount, store.elements.data(), store.vertexCount, store.indexCount, settings, alpha);
        store.ClearFlags(CanvasElementStore::kElementsChanged);
        canvas.SetHierarchyBoundsDirtyUpwards();
    }
    // A copy again, so a child's update may change the nested list without breaking this loop.
    dynamic_array<Canvas*> nested(canvas.GetNestedCanvases());
    for (Canvas* child : nested)
        UpdateCanvasBatches(*child, placeCamera);
}
}
