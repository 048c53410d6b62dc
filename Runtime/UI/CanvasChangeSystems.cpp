/*
 * Tells canvases and canvas renderers when their transforms move, change sibling order or get a
 * new parent. Registration stores system IDs in one shared record, and the interest setters then
 * switch those systems on or off for single transforms, so registration has to come first. Parent
 * changes arrive through callbacks, while move and sibling changes wait as pending bits until a
 * caller polls for them. Renderer changes can be drained in bulk by the two process passes, or for
 * one renderer at a time by testing and clearing its transform's bits.
 */
#include "Runtime/UI/CanvasChangeSystems.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace
{
CanvasChangeSystemIDs gSystems;

// The change kinds are bit positions, so each is shifted into a mask. One system listens to all
// three, which means its pending bit doesn't tell whether translation, rotation or scale changed.
constexpr uint32_t kTRSKinds = (1u << kTransformChangeTranslation) | (1u << kTransformChangeRotation) | (1u << kTransformChangeScale);
constexpr uint32_t kSiblingKinds = 1u << kTransformChangeSiblingOrder;

// Gives null both for an access without a hierarchy and for an empty slot, so callers test the
// result before using it.
Transform* TransformAt(const TransformAccess& access)
{
    return access.hierarchy != nullptr ? access.hierarchy->transforms[access.index] : nullptr;
}

// Handlers may re-parent or destroy, so the objects are looked up again by ID before each turn.
template<class TComponent, class TVisit>
void ForEachComponentOf(const TransformAccess* transforms, uint32_t count, TVisit&& visit)
{
    // IDs are gathered for the whole batch before the first visit, because a pointer kept across
    // visits could dangle. An object with several matching components adds one ID for each.
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (uint32_t i = 0; i < count; ++i)
        if (Transform* transform = TransformAt(transforms[i]))
            if (GameObject* gameObject = transform->GetGameObjectPtr())
                for (int c = 0; c < gameObject->GetComponentCount(); ++c)
                    if (gameObject->GetComponentAt(c).Is<TComponent>())
                        ids.push_back(gameObject->GetComponentAt(c).GetInstanceID());
    // A component destroyed by an earlier visit no longer resolves to an object and is skipped.
    for (int32_t id : ids)
        if (auto* component = dynamic_object_cast<TComponent>(InstanceIdToObject(id)))
            visit(*component);
}

void CanvasParentsChanged(const TransformAccess* transforms, uint32_t count)
{
    ForEachComponentOf<Canvas>(transforms, count, [](Canvas& canvas) { canvas.UpdateParentCanvas(); });
}

void RendererParentsChanged(const TransformAccess* transforms, uint32_t count)
{
    ForEachComponentOf<CanvasRenderer>(transforms, count, [](CanvasRenderer& renderer) { renderer.ReparentRenderer(); });
}

void SetInterest(Transform& transform, int system, bool on, bool hierarchySystem)
{
    // A negative ID marks an unregistered system, so interest set before registration is dropped
    // silently and not remembered.
    if (system < 0)
        return;
    const TransformAccess access = transform.GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    if (hierarchySystem)
    {
        if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
            dispatch->SetSystemInterested(*access.hierarchy, access.index, system, on);
    }
    else if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->SetSystemInterested(*access.hierarchy, access.index, system, on);
}

void Unregister(int& system, bool hierarchySystem)
{
    if (hierarchySystem)
    {
        if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
            dispatch->UnregisterSystem(system);
    }
    else if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->UnregisterSystem(system);
    // Reset even when the dispatcher is already gone, so later interest calls and pending tests
    // ignore the system instead of using a stale ID.
    system = -1;
}

CanvasRenderer* RendererOf(Transform& transform)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<CanvasRenderer>() : nullptr;
}

// Clears one system's bit for this transform and leaves the others pending: with system 3 the mask
// is 8, so bits 1010 become 0010.
void ClearPending(Transform& transform, int system)
{
    const TransformAccess access = transform.GetTransformAccessUnsynced();
    if (system >= 0 && access.hierarchy != nullptr)
        access.hierarchy->systemChanged[access.index] &= ~(1ull << system);
}
}

const CanvasChangeSystemIDs& GetCanvasChangeSystemIDs()
{
    return gSystems;
}

void RegisterCanvasChangeSystems()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        // These two systems get no callback; their changes stay pending until polled by ID.
        // Without a dispatcher the IDs keep their previous values.
        gSystems.canvasTRS = dispatch->RegisterSystem("gTransformGlobalTRSChangeSystem", kTRSKinds);
        gSystems.canvasSibling = dispatch->RegisterSystem("gSiblingHierarchyChangeSystem", kSiblingKinds);
    }
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        gSystems.canvasParent = dispatch->RegisterSystem("gParentHierarchyChangeSystem", kTransformHierarchyParentChanged, &CanvasParentsChanged);
}

void UnregisterCanvasChangeSystems()
{
    Unregister(gSystems.canvasTRS, false);
    Unregister(gSystems.canvasSibling, false);
    Unregister(gSystems.canvasParent, true);
}

void RegisterCanvasRendererChangeSystems()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        gSystems.rendererTRS = dispatch->RegisterSystem("gCanvasRendererTransformGlobalTRSChangeSystem", kTRSKinds);
        gSystems.rendererSibling = dispatch->RegisterSystem("gCanvasRendererSiblingHierarchyChangeSystem", kSiblingKinds);
    }
    // Registered for the CanvasRenderer type, unlike the canvas parent system, whose interest is
    // set transform by transform.
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        gSystems.rendererParent = dispatch->RegisterSystemForType("gCanvasRendererParentHierarchyChangeSystem", CanvasRenderer::GetClassTypeStatic(),
            kTransformHierarchyParentChanged, &RendererParentsChanged);
}

void UnregisterCanvasRendererChangeSystems()
{
    Unregister(gSystems.rendererTRS, false);
    Unregister(gSystems.rendererSibling, false);
    Unregister(gSystems.rendererParent, true);
}

void SetCanvasTransformInterest(Transform& transform, bool on)
{
    SetInterest(transform, gSystems.canvasTRS, on, false);
    SetInterest(transform, gSystems.canvasSibling, on, false);
    SetInterest(transform, gSystems.canvasParent, on, true);
}

// The parent system is left out here because its registration already names the component type.
void SetCanvasRendererTransformInterest(Transform& transform, bool on)
{
    SetInterest(transform, gSystems.rendererTRS, on, false);
    SetInterest(transform, gSystems.rendererSibling, on, false);
}

bool HasPendingChange(Transform& transform, int system)
{
    const TransformAccess access = transform.GetTransformAccessUnsynced();
    // The sign test must come before the shift, since shifting by a negative count is undefined.
    // System 5, for example, tests mask 32.
    return system >= 0 && access.hierarchy != nullptr && (access.hierarchy->systemChanged[access.index] & (1ull << system)) != 0;
}

// Nothing pending for the system means the gather would find nothing, so the passes that run on every moved-test
// skip it (and their scratch arrays) without changing a result.
bool AnyChangePending(int system)
{
    const TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    return dispatch != nullptr && dispatch->HasPendingChanges(system);
}

void TakeChangedTransforms(int system, dynamic_array<Transform*>& transforms)
{
    // Emptied before the early return, so a caller reusing its array doesn't see transforms from
    // an earlier call.
    transforms.clear();
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr || system < 0)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch->GetChangedTransforms(system, changed);
    for (const TransformAccess& access : changed)
        if (Transform* transform = TransformAt(access))
            transforms.push_back(transform);
}

// A sibling change only flags the owning store's order as changed, so several renderers of one
// store just set the same flag again. Renderers without a store are passed over.
void ProcessRendererSiblingChanges()
{
    if (!AnyChangePending(gSystems.rendererSibling))
        return;
    dynamic_array<Transform*> transforms(kMemTempAlloc);
    TakeChangedTransforms(gSystems.rendererSibling, transforms);
    for (Transform* transform : transforms)
        if (CanvasRenderer* renderer = RendererOf(*transform))
            if (CanvasElementStore* store = renderer->GetMainHandle().owner)
                store->SetFlags(CanvasElementStore::kOrderChanged);
}

void ProcessRendererMoves()
{
    if (!AnyChangePending(gSystems.rendererTRS))
        return;
    dynamic_array<Transform*> transforms(kMemTempAlloc);
    TakeChangedTransforms(gSystems.rendererTRS, transforms);
    // Renderers are remembered by ID because a move handler may destroy one that is still waiting
    // its turn.
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Transform* transform : transforms)
        if (CanvasRenderer* renderer = RendererOf(*transform))
            ids.push_back(renderer->GetInstanceID());
    for (int32_t id : ids)
        if (auto* renderer = dynamic_object_cast<CanvasRenderer>(InstanceIdToObject(id)))
            renderer->OnRendererMoved();
}

// Handles one renderer's pending changes at once, siblings before moves. Unlike the bulk sibling
// pass, which only flags the store, a sibling change here reparents the renderer.
void TakePendingRendererChanges(CanvasRenderer& renderer)
{
    GameObject* gameObject = renderer.GetGameObjectPtr();
    auto* transform = gameObject != nullptr ? dynamic_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
    if (transform == nullptr)
        return;
    if (HasPendingChange(*transform, gSystems.rendererSibling))
    {
        // Cleared before the handler runs, so a change raised by the handler itself stays pending
        // instead of being wiped afterwards.
        ClearPending(*transform, gSystems.rendererSibling);
        renderer.ReparentRenderer();
    }
    // The transform access is fetched again inside this test, so a hierarchy or index altered by
    // the reparenting above isn't read from an old copy.
    if (HasPendingChange(*transform, gSystems.rendererTRS))
    {
        ClearPending(*transform, gSystems.rendererTRS);
        renderer.MarkDirty(kDirtyOnMove);
    }
}
}
