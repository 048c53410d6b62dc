/*
 * Keeps a UI rectangle and a transform's local position in step, in both directions. Setters store
 * a value and run UpdateRectTransform, which derives local x and y and the rectangle from the
 * anchors and passes a changed rectangle on to the children. Moves made through the plain
 * Transform setters leave a change bit on the hierarchy slot, which ApplyPendingPositionChanges or
 * the flush later turns into an anchored position. A process-wide depth counter lets just the
 * outermost getter or setter make that pass. Updates can run handlers that destroy transforms, so
 * the batch passes hold instance IDs, not pointers.
 */
#include "Runtime/Transform/RectTransform.h"

#include <cstring>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/FloatUlps.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Runtime/Transform/RectTransformFlushHook.h"
#include "Runtime/Transform/RectTransformManagedCalls.h"
#include "Runtime/Transform/RectTransformSpriteSizing.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

namespace UI
{
namespace
{
// One counter for the whole process: the class runs on the main thread only.
int s_UpdateDepth = 0;
int s_GlobalTChangeSystem = -1;
int s_ParentHierarchyChangeSystem = -1;
RectTransformAnimationBindingHooks s_AnimationBindingHooks;

// Held by the getters and setters for their whole body, before they apply pending changes: the
// outermost one sees depth 1 and does the work, while a nested one sees 2 or more and skips it.
struct UpdateDepthScope
{
    UpdateDepthScope() { ++s_UpdateDepth; }
    ~UpdateDepthScope() { --s_UpdateDepth; }
    UpdateDepthScope(const UpdateDepthScope&) = delete;
    UpdateDepthScope& operator=(const UpdateDepthScope&) = delete;
};

// The mask of this class's change system in the per-slot systemChanged words: system 3 gives 8.
// Unregistered (-1) gives 0, which excludes no system and makes ApplyPendingPositionChanges return
// early.
uint64_t GlobalTChangeBit()
{
    return s_GlobalTChangeSystem >= 0 ? 1ull << s_GlobalTChangeSystem : 0;
}

void QueueBlock(TransformHierarchy* h)
{
    if (h == nullptr)
        return;
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(*h);
}

// Compares the descriptor itself, so an object of a derived class does not match, unlike the cast
// in RectTransformOfID.
bool IsExactlyRectTransform(const Object* object)
{
    return object != nullptr && object->GetTypeDescriptor() == RectTransform::GetClassTypeStatic();
}

RectTransform* RectTransformOfID(int32_t instanceID)
{
    return dynamic_object_cast<RectTransform>(InstanceIdToObject(instanceID));
}

// The instance IDs of the transforms at the given slots. Handlers of the updates below may run
// user code that moves or destroys transforms, so each is looked up again before its turn.
void CollectInstanceIDs(const TransformAccess* transforms, uint32_t count, dynamic_array<int32_t>& ids)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransformAccess& access = transforms[i];
        // A slot may have lost its hierarchy or its transform by now; such entries are skipped, so
        // ids can be shorter than count.
        if (access.hierarchy != nullptr && access.hierarchy->transforms[access.index] != nullptr)
            ids.push_back(access.hierarchy->transforms[access.index]->GetInstanceID());
    }
}

void OnParentChanged(const TransformAccess* transforms, uint32_t count)
{
    // Keeps depth at 1 or more while handlers run, so a GetRect inside them does not start a
    // pending pass in the middle of this loop.
    UpdateDepthScope depth;
    dynamic_array<int32_t> ids(kMemTempAlloc);
    CollectInstanceIDs(transforms, count, ids);
    for (int32_t id : ids)
        if (RectTransform* rt = RectTransformOfID(id))
            rt->UpdateRectTransform(true);
}

void HandleBeforeParentChanged(Object*, int, MessageData&)
{
    // An anchored position is measured from the current parent's rectangle, so pending moves must
    // be converted while the old parent is still in place. Converted afterwards, the same local
    // position would be measured against the wrong rectangle.
    RectTransform::FlushPendingPositionChanges();
}

void InitializeRectTransformClass()
{
    const TypeDescriptor* type = RectTransform::GetClassTypeStatic();
    RegisterRenamedField(type->className, "m_Position", "m_AnchoredPosition");
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        s_GlobalTChangeSystem = dispatch->RegisterSystemForType("gRectTransformGlobalTChangeSystem", type, 1u << kTransformChangeTranslation);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        s_ParentHierarchyChangeSystem = dispatch->RegisterSystemForType("gRectTransformParentHierarchyChangeSystem", type,
            kTransformHierarchyParentChanged, &OnParentChanged);
    SetRectTransformFlushHook(&RectTransform::FlushPendingPositionChanges);
    GetMessageHandlers().RegisterMessageHandler(type, kOnBeforeTransformParentChanged, &HandleBeforeParentChanged, nullptr);
    if (s_AnimationBindingHooks.create != nullptr)
        s_AnimationBindingHooks.create();
}

void CleanupRectTransformClass()
{
    if (s_AnimationBindingHooks.destroy != nullptr)
        s_AnimationBindingHooks.destroy();
    // Removes the hook only while it is still this class's own; one installed by someone else
    // stays.
    if (GetRectTransformFlushHook() == &RectTransform::FlushPendingPositionChanges)
        SetRectTransformFlushHook(nullptr);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        dispatch->UnregisterSystem(s_ParentHierarchyChangeSystem);
    s_ParentHierarchyChangeSystem = -1;
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->UnregisterSystem(s_GlobalTChangeSystem);
    // Back to -1 so that GlobalTChangeBit yields 0 and the flush returns early after cleanup.
    s_GlobalTChangeSystem = -1;
}
}

// The tolerance scales with the values: near 100 one step is 2^-17, so ten steps are about
// 0.00008, while near zero it is far smaller.
bool RectValueCloseEnough(float a, float b)
{
    return FloatsWithinUlps(a, b, 10);
}

ORVAN_IMPLEMENT_CLASS(RectTransform, &InitializeRectTransformClass, nullptr, &CleanupRectTransformClass)

void SetRectTransformAnimationBindingHooks(RectTransformAnimationBindingHooks hooks)
{
    s_AnimationBindingHooks = hooks;
}

RectTransform::RectTransform(MemLabelId label, ObjectCreationMode mode)
    : Transform(label, mode),
      m_Rect(0.0f, 0.0f, 0.0f, 0.0f),
      m_AnchoredPosition(0.0f, 0.0f),
      m_AnchorsAuthoritative(0)
{
    SetDefaultRectValues();
}

RectTransform::~RectTransform() = default;

int RectTransform::GetUpdateDepth()
{
    return s_UpdateDepth;
}

int RectTransform::GetGlobalTChangeSystem()
{
    return s_GlobalTChangeSystem;
}

int RectTransform::GetParentHierarchyChangeSystem()
{
    return s_ParentHierarchyChangeSystem;
}

// Leaves the anchored position and the stored rectangle alone and only marks the rectangle dirty;
// it is recomputed later, with no message sent here. With no RectTransform parent these defaults
// give the rectangle (-50, -50, 100, 100).
void RectTransform::SetDefaultRectValues()
{
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    m_RectDirty = 1;
    NoteTransformPlacementChanged();
}

void RectTransform::Reset()
{
    Transform::Reset();
    SetDefaultRectValues();
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
}

void RectTransform::ResetAfterTransformReplaced()
{
    Transform::ResetAfterTransformReplaced();
    // The defaults come first because ResetWithContext replaces only size and pivot, and only when
    // there is a sprite renderer.
    SetDefaultRectValues();
    ResetWithContext();
}

void RectTransform::ResetWithContext()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    Orvan::Component* renderer = gameObject->QueryComponentByType(GetClassType(kClassRow_SpriteRenderer));
    if (renderer == nullptr)
        return;
    SpriteSizing sprite;
    SpriteSizingSource* source = GetSpriteSizingSource();
    if (source == nullptr || !source->GetSpriteSizing(*renderer, sprite))
    {
        // A renderer without usable sprite sizing gets a unit square and keeps its pivot.
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    // Pixels to units: a 200 x 100 sprite at 100 pixels per unit gives a size of 2 x 1. With
    // boundsMin at (-1, -0.5) the pivot below becomes (0.5, 0.5).
    const Vector2f size(sprite.rectWidth / sprite.pixelsPerUnit, sprite.rectHeight / sprite.pixelsPerUnit);
    SetSizeDelta(size);
    // A zero extent would divide by zero, so the pivot is then left as it was.
    if (size.x != 0.0f && size.y != 0.0f)
        SetPivot(Vector2f(-sprite.boundsMin.x / size.x, -sprite.boundsMin.y / size.y));
}

// Gives the two anchors as points in the parent's space. Without a RectTransform parent the parent
// rectangle is all zero, so both points are (0, 0) and the size delta alone sets the size.
void RectTransform::GetAnchorReferencePoints(Vector2f& minRef, Vector2f& maxRef)
{
    Rectf parentRect(0.0f, 0.0f, 0.0f, 0.0f);
    if (RectTransform* parent = dynamic_object_cast<RectTransform>(GetParent()))
    {
        // A dirty parent is refreshed first, which climbs through dirty ancestors in turn. Its
        // update may come back down to this transform; that does not loop, because the parent's
        // dirty flag is cleared before its children are visited.
        if (parent->m_RectDirty)
            parent->UpdateRectTransform(false);
        parentRect = parent->m_Rect;
    }
    minRef = Vector2f(parentRect.x + parentRect.width * m_AnchorMin.x, parentRect.y + parentRect.height * m_AnchorMin.y);
    maxRef = Vector2f(parentRect.x + parentRect.width * m_AnchorMax.x, parentRect.y + parentRect.height * m_AnchorMax.y);
}

// The reference point lies between the two anchors at the pivot's fraction. With anchors at x =
// -100 and 100, pivot 0.25 and anchored x = 10, the result is -100 + 10 + 200 * 0.25 = -40.
Vector2f RectTransform::GetAnchoredPivotPosition(const Vector2f& minRef, const Vector2f& maxRef) const
{
    return Vector2f(minRef.x + m_AnchoredPosition.x + (maxRef.x - minRef.x) * m_Pivot.x,
        minRef.y + m_AnchoredPosition.y + (maxRef.y - minRef.y) * m_Pivot.y);
}

int RectTransform::UpdateRectInternal()
{
    int result = 0;
    Vector2f minRef;
    Vector2f maxRef;
    GetAnchorReferencePoints(minRef, maxRef);

    const Vector2f pivotPosition = GetAnchoredPivotPosition(minRef, maxRef);
    const Vector3f local = GetLocalPosition();
    // Anchors govern x and y only; z keeps its local value.
    const Vector3f target(pivotPosition.x, pivotPosition.y, local.z);
    if (target.x != local.x || target.y != local.y || target.z != local.z)
    {
        // This class's own system is not told: the move is the anchored position's, not pending.
        SetLocalPositionExcept(target, GlobalTChangeBit());
        QueueBlock(GetHierarchyUnsynced());
        result |= kLocalPositionMoved;
    }

    // The size delta is added to the anchor distance: anchors 200 apart with a delta of -20 give a
    // width of 180. With pivot 0.5 the rectangle then starts at x = -90, so the pivot is at the
    // origin.
    const float width = m_SizeDelta.x + (maxRef.x - minRef.x);
    const float height = m_SizeDelta.y + (maxRef.y - minRef.y);
    const Rectf rect(-width * m_Pivot.x, -height * m_Pivot.y, width, height);
    if (rect.x != m_Rect.x || rect.y != m_Rect.y || rect.width != m_Rect.width || rect.height != m_Rect.height)
    {
        m_Rect = rect;
        result |= kRectChanged;
        NoteTransformPlacementChanged();
    }
    // Cleared before the caller descends to the children, which read this rectangle through
    // GetAnchorReferencePoints and would otherwise update this transform again.
    m_RectDirty = 0;
    return result;
}

void RectTransform::UpdateRectTransform(bool sendMessages)
{
    // A move alone ends here: children are laid out from the parent's rectangle in its own space,
    // which a move does not alter.
    if ((UpdateRectInternal() & kRectChanged) == 0)
        return;
    // Children first, then this GameObject; handlers may change the children, so the list is
    // read again on every step.
    const dynamic_array<Transform*>& children = GetChildren();
    for (size_t i = 0; i < children.size(); ++i)
        if (RectTransform* child = dynamic_object_cast<RectTransform>(children[i]))
            child->UpdateRectTransform(sendMessages);
    if (sendMessages)
    {
        MessageData data;
        SendMessage(kOnRectTransformDimensionsChange, data);
    }
}

// Pending moves are applied through the setter and may send messages where rectangles change; the
// refresh of a dirty rectangle that follows sends none.
Rectf RectTransform::GetRect()
{
    UpdateDepthScope depth;
    ApplyPendingPositionChanges(true);
    if (m_RectDirty)
        UpdateRectTransform(false);
    return m_Rect;
}

Vector2f RectTransform::GetAnchoredPosition()
{
    UpdateDepthScope depth;
    ApplyPendingPositionChanges(true);
    return m_AnchoredPosition;
}

// Shared body of the five setters. Pending moves are applied before the comparison because they
// can rewrite the anchored position; otherwise the new value would be checked against a stale one,
// or be overwritten later by the older move.
void RectTransform::SetRectValue(Vector2f RectTransform::*field, const Vector2f& value)
{
    UpdateDepthScope depth;
    ApplyPendingPositionChanges(true);
    const Vector2f& current = this->*field;
    if (RectValueCloseEnough(current.x, value.x) && RectValueCloseEnough(current.y, value.y))
        return;
    this->*field = value;
    UpdateRectTransform(true);
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    SetRectValue(&RectTransform::m_AnchorMin, value);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    SetRectValue(&RectTransform::m_AnchorMax, value);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    SetRectValue(&RectTransform::m_AnchoredPosition, value);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    SetRectValue(&RectTransform::m_SizeDelta, value);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    SetRectValue(&RectTransform::m_Pivot, value);
}

// The inverse of GetAnchoredPivotPosition: the local position minus the reference point. With the
// reference at x = -100, a local x of 30 gives an anchored x of 130.
void RectTransform::UpdateAnchoredPositionFromLocal(bool viaSetter)
{
    Vector3f local = GetLocalPosition();
    Vector2f minRef;
    Vector2f maxRef;
    GetAnchorReferencePoints(minRef, maxRef);
    // While the flag is set the loaded anchored values win: the local position is placed from them
    // first, so the subtraction below returns the same anchored position up to rounding.
    if (m_AnchorsAuthoritative)
    {
        const Vector2f pivotPosition = GetAnchoredPivotPosition(minRef, maxRef);
        local = Vector3f(pivotPosition.x, pivotPosition.y, local.z);
        SetLocalPositionExcept(local, GlobalTChangeBit());
        m_AnchorsAuthoritative = 0;
    }
    const Vector2f anchored(local.x - (minRef.x + (maxRef.x - minRef.x) * m_Pivot.x),
        local.y - (minRef.y + (maxRef.y - minRef.y) * m_Pivot.y));
    if (viaSetter)
        SetAnchoredPosition(anchored);
    else
        m_AnchoredPosition = anchored;
}

void RectTransform::ApplyPendingPositionChanges(bool viaSetter)
{
    // The caller's own scope counts as 1, so a larger depth means an outer getter, setter or
    // update is already at work.
    if (s_UpdateDepth > 1)
        return;
    TransformAccess access = GetTransformAccess();
    const uint64_t bit = GlobalTChangeBit();
    if (access.hierarchy == nullptr || bit == 0)
        return;
    TransformHierarchy& h = *access.hierarchy;

    // Climbs only while the direct parent is pending too. In a chain A, B, C with B and C pending
    // and A not, a call on C starts at B; an unmarked parent ends the climb even if something
    // above it is marked.
    int32_t top = static_cast<int32_t>(access.index);
    while (h.parentIndices[top] >= 0 && (h.systemChanged[h.parentIndices[top]] & bit) != 0)
        top = h.parentIndices[top];

    // The count includes the transform itself, so 1 means a leaf.
    const uint32_t count = h.deepChildCount[top];
    // A leaf with nothing pending (a rect read every frame): nothing to walk or update.
    if (count == 1 && (h.systemChanged[top] & bit) == 0)
    {
        QueueBlock(GetHierarchyUnsynced());
        return;
    }
    // Depth-first, so ancestors come before their descendants.
    dynamic_array<int32_t> pending(kMemTempAlloc);
    int32_t slot = top;
    for (uint32_t k = 0; k < count && slot != -1; ++k, slot = h.nextIndices[slot])
    {
        const bool had = (h.systemChanged[slot] & bit) != 0;
        // The bit is cleared over the whole subtree before any update runs, so a move made by a
        // handler during the updates is marked afresh and not lost. Slots holding other transform
        // types are cleared too but not collected.
        h.systemChanged[slot] &= ~bit;
        if (had && IsExactlyRectTransform(h.transforms[slot]))
            pending.push_back(h.transforms[slot]->GetInstanceID());
    }
    // Nothing pending (the usual case for a rect read every frame): no update ran that could have destroyed this
    // transform, so it needs no lookup by ID.
    if (pending.empty())
    {
        QueueBlock(GetHierarchyUnsynced());
        return;
    }
    const int32_t selfID = GetInstanceID();
    for (int32_t id : pending)
        if (RectTransform* rt = RectTransformOfID(id))
            rt->UpdateAnchoredPositionFromLocal(viaSetter);
    // The updates may have destroyed this transform, so from here on it is reached only through
    // its ID, never through its members.
    if (RectTransform* self = RectTransformOfID(selfID))
        QueueBlock(self->GetHierarchyUnsynced());
}

// Works from the dispatcher's list of changed transforms instead of walking one hierarchy, and
// does not test the update depth itself, so it also converts moves when called from inside another
// update.
void RectTransform::FlushPendingPositionChanges()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr || s_GlobalTChangeSystem < 0)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch->GetChangedTransforms(s_GlobalTChangeSystem, changed);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    CollectInstanceIDs(changed.data(), static_cast<uint32_t>(changed.size()), ids);
    for (int32_t id : ids)
    {
        RectTransform* rt = RectTransformOfID(id);
        if (rt == nullptr)
            continue;
        rt->UpdateAnchoredPositionFromLocal(true);
        // The setter may have run handlers that destroyed the transform, hence the second lookup
        // before its hierarchy is touched.
        if ((rt = RectTransformOfID(id)) != nullptr)
            QueueBlock(rt->GetHierarchyUnsynced());
    }
}

RectTransformWorldPlacement RectTransform::RememberWorldPlacement()
{
    UpdateDepthScope depth;
    ApplyPendingPositionChanges(true);
    // Runs at depth 2, so its own pending pass returns at once; the call above has already made
    // it.
    const Rectf rect = GetRect();
    return RectTransformWorldPlacement{Vector2f(rect.width, rect.height), GetPosition()};
}

void RectTransform::RestoreWorldPlacement(const RectTransformWorldPlacement& placement)
{
    UpdateDepthScope depth;
    // The size under the new parent's anchors is made the remembered one.
    Vector2f minRef;
    Vector2f maxRef;
    GetAnchorReferencePoints(minRef, maxRef);
    const Vector2f currentSize = m_SizeDelta + (maxRef - minRef);
    // With a remembered width of 200 and new anchors 300 apart, a size delta of 0 gives a current
    // width of 300, so the delta becomes -100 and the width 200 again.
    m_SizeDelta += placement.size - currentSize;
    // Places the transform by its present anchored position first, so the world offset measured
    // next is exactly what the anchored position still has to make up.
    UpdateRectInternal();

    // The anchored position lives in the parent's space; a root's parent space is the world.
    const Vector3f d = placement.worldPosition - GetPosition();
    if (Transform* parent = GetParent())
    {
        // The offset is a direction, so only the matrix's first three columns apply, without
        // translation. The z part is dropped because an anchored position has x and y only.
        const Matrix4x4f w = parent->GetWorldToLocalMatrix();
        m_AnchoredPosition.x += w.Get(0, 0) * d.x + w.Get(0, 1) * d.y + w.Get(0, 2) * d.z;
        m_AnchoredPosition.y += w.Get(1, 0) * d.x + w.Get(1, 1) * d.y + w.Get(1, 2) * d.z;
    }
    else
    {
        m_AnchoredPosition.x += d.x;
        m_AnchoredPosition.y += d.y;
    }
    UpdateRectTransform(true);
}

void RectTransform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Transform::AwakeAfterLoad(mode);
    UpdateDepthScope depth;
    const int bits = static_cast<int>(mode);
    // UpdateRectTransform below writes the local position from the anchored one, so a move still
    // pending at activation must be converted first or it would be undone.
    if (bits & kActivateAwakeFromLoad)
        ApplyPendingPositionChanges(true);
    const bool plainAwake = (bits & (1 | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad)) == 0;
    // Raised only around the update: a flush triggered by a handler meanwhile then places the
    // local position from the loaded anchored values instead of overwriting them.
    m_AnchorsAuthoritative = 1;
    UpdateRectTransform(plainAwake);
    m_AnchorsAuthoritative = 0;
    // Compares for equality, so activation combined with other mode bits does not ask the drivers
    // to reapply.
    if (bits == kActivateAwakeFromLoad || plainAwake)
        SendReapplyDrivenProperties();
}

void RectTransform::Deactivate(DeactivateReason reason)
{
    // The removal broadcast is for destruction only and goes out before the drivers are asked to
    // reapply; other reasons go straight to the reapply.
    if (reason == kComponentBeingDestroyedDeactivate)
    {
        MessageData data;
        BroadcastMessage(kOnRectTransformRemoved, data);
    }
    SendReapplyDrivenProperties();
}

void RectTransform::SendReapplyDrivenProperties()
{
    // Does nothing in a program without the managed layer, whether the manager or the call table
    // is absent.
    if (!HasGlobalManager(kMonoManagerIndex))
        return;
    if (RectTransformManagedCalls* calls = GetRectTransformManagedCalls())
        calls->SendReapplyDrivenProperties(*this);
}
}
