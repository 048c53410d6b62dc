// Reparenting with its refusals, events and messages; sibling order; removal before destruction.
#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/RuntimeSceneManagerInterface.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyBuild.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformSceneRoots.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace
{
// Waits for jobs still working on the block. A null block means the transform has no node, so
// there is nothing to wait for, and callers can pass m_Hierarchy unchecked.
void SyncFence(TransformHierarchy* h)
{
    if (h != nullptr)
        SyncTransformJobFence(h->fence);
}

void QueueBlock(TransformHierarchy& h)
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(h);
}

// Turns a mask of change kinds into a mask of systems. Without a dispatcher the result is 0, so
// the callers' marking names no system.
uint64_t SystemsForKinds(uint32_t kinds)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    return dispatch ? dispatch->GetSystemsForKinds(kinds) : 0;
}

uint64_t TypeFilteredChangeSystems()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    return dispatch ? dispatch->GetTypeFilteredSystems() : 0;
}

uint32_t TypeFilteredHierarchySystems()
{
    TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch();
    return dispatch ? dispatch->GetTypeFilteredSystems() : 0;
}

// Reads the node unsynced, so the caller must already have waited on the block's fence. A
// transform without a block is skipped.
void NotifySubtree(const Transform& t, uint32_t kinds)
{
    TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch();
    if (dispatch != nullptr && t.GetHierarchyUnsynced() != nullptr)
        dispatch->NotifySubtree(*t.GetHierarchyUnsynced(), t.GetIndexUnsynced(), kinds);
}

void NotifyAncestors(const Transform& t, uint32_t kinds)
{
    TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch();
    if (dispatch != nullptr && t.GetHierarchyUnsynced() != nullptr)
        dispatch->NotifyAncestors(*t.GetHierarchyUnsynced(), t.GetIndexUnsynced(), kinds);
}

void SendToGameObject(Transform& t, const MessageIdentifier& message)
{
    MessageData data;
    t.SendMessage(message, data);
}

const char* GameObjectName(const Transform& t)
{
    return t.GetGameObjectPtr() ? t.GetGameObjectPtr()->GetName() : "";
}

bool IsBeingDestroyed(const Transform* t)
{
    return t != nullptr && t->GetGameObjectPtr() != nullptr && t->GetGameObjectPtr()->IsBeingDestroyed();
}

bool IsInActivationPass(const Transform* t)
{
    return t != nullptr && t->GetGameObjectPtr() != nullptr && t->GetGameObjectPtr()->IsInActivationPass();
}

// Drops the child from the parent's list and keeps the order of the rest: removing B from [A, B,
// C] gives [A, C]. Only the list changes; the child's m_Father and the block's slots are left to
// the caller.
void RemoveChild(Transform& parent, Transform& child)
{
    dynamic_array<Transform*>& children = TransformInternal::Children(parent);
    Transform** end = std::remove(children.begin(), children.end(), &child);
    children.resize_uninitialized(static_cast<size_t>(end - children.begin()));
}

// A transform whose block cannot take part (it, or its new parent, was never woken) gives its
// block up, so the next wake builds one block for the whole tree again.
void DetachForUnwokenParent(Transform& t)
{
    TransformHierarchy* h = t.GetHierarchyUnsynced();
    if (h == nullptr)
        return;
    // SetParent has already stored the new m_Father when it calls this, so GetParent() is the new
    // parent here, not the old one.
    if (t.GetParent() == nullptr || t.GetParent()->GetHierarchyUnsynced() == nullptr)
        DetachHierarchy(t);
}

// Moves t's subtree between blocks as its new parent requires; returns the hierarchy events.
uint32_t RestructureBlocks(Transform& t, Transform* oldParent, Transform* newParent, int32_t insertAfter)
{
    TransformHierarchy* block = t.GetHierarchyUnsynced();
    // The count includes t itself, so a transform with two leaf children gives 3. This is the
    // number of slots that move and the amount by which the parents' counts change.
    const uint32_t n = block->deepChildCount[t.GetIndexUnsynced()];
    const int32_t first = static_cast<int32_t>(t.GetIndexUnsynced());
    // The subtree is the run from first to last along nextIndices. Its slot numbers need not be
    // consecutive, so it is moved by relinking the chain and not as an index range.
    const int32_t last = GetLastDescendantIndex(t);
    const uint32_t moved = kTransformHierarchyMoved | kTransformHierarchyParentChanged;

    // A root owns its whole block, so everything from slot 0 is copied into the new parent's block
    // and the old block has no further use.
    if (newParent != nullptr && oldParent == nullptr)
    {
        TransformHierarchy& target = *newParent->GetHierarchyUnsynced();
        SlotRange range = CopySubtreeIntoFreeSlots(*block, 0, target, TypeFilteredChangeSystems(), 0, TypeFilteredHierarchySystems(), false);
        // A first slot of -1 means the copy got no slots. Returning here comes before any chain or
        // count is edited.
        if (range.first == -1)
            return 0;
        LinkChainAfter(target, insertAfter, range.first, range.last);
        AddToDeepChildCount(target, static_cast<int32_t>(newParent->GetIndexUnsynced()), static_cast<int32_t>(n));
        RelinkSubtreeNodes(target, range.first);
        // The old block goes last, once the copy is linked, counted and relinked. SetParent reads
        // m_Hierarchy again right after this call, so no node may still refer to this block.
        DestroyTransformHierarchy(block);
        return moved;
    }
    // Within one block nothing is copied: the slots keep their indices, and only the chain, the
    // counts and the links change. That is why the result lacks the moved flag.
    if (newParent != nullptr && oldParent->GetHierarchyUnsynced() == newParent->GetHierarchyUnsynced())
    {
        TransformHierarchy& h = *block;
        // The chain is cut out before it is linked in again. insertAfter must lie outside
        // first..last, because linking a chain behind one of its own slots would close it into a
        // loop.
        UnlinkChain(h, first, last);
        AddToDeepChildCount(h, static_cast<int32_t>(oldParent->GetIndexUnsynced()), -static_cast<int32_t>(n));
        LinkChainAfter(h, insertAfter, first, last);
        AddToDeepChildCount(h, static_cast<int32_t>(newParent->GetIndexUnsynced()), static_cast<int32_t>(n));
        RelinkSubtreeNodes(h, first);
        return kTransformHierarchyParentChanged;
    }
    if (newParent != nullptr)
    {
        TransformHierarchy& target = *newParent->GetHierarchyUnsynced();
        // The subtree leaves a block that others still use. It is copied first, and only then are
        // its old slots unlinked and released, since a released slot may be handed out again.
        SlotRange range = CopySubtreeIntoFreeSlots(*block, first, target, TypeFilteredChangeSystems(), 0, TypeFilteredHierarchySystems(), false);
        if (range.first == -1)
            return 0;
        UnlinkChain(*block, first, last);
        AddToDeepChildCount(*block, static_cast<int32_t>(oldParent->GetIndexUnsynced()), -static_cast<int32_t>(n));
        ReleaseChainToFreeList(*block, first, last);
        LinkChainAfter(target, insertAfter, range.first, range.last);
        AddToDeepChildCount(target, static_cast<int32_t>(newParent->GetIndexUnsynced()), static_cast<int32_t>(n));
        RelinkSubtreeNodes(target, range.first);
        return moved;
    }
    // With no new parent the subtree becomes a tree of its own, in a block made for exactly n
    // slots with t in slot 0. The old block stays with the former parent.
    TransformHierarchy* own = CreateTransformHierarchy(n, t.GetMemoryLabel());
    if (own == nullptr)
        return 0;
    CopySubtreeToNewHierarchy(*block, first, *own, TypeFilteredChangeSystems(), 0, TypeFilteredHierarchySystems(), false);
    UnlinkChain(*block, first, last);
    ReleaseChainToFreeList(*block, first, last);
    AddToDeepChildCount(*block, static_cast<int32_t>(oldParent->GetIndexUnsynced()), -static_cast<int32_t>(n));
    RelinkSubtreeNodes(*own, 0);
    return moved;
}
}

// Returns true when newParent is the parent afterwards, including when it already was, and false
// when the move is refused. All refusals come before the first message and the first change, so a
// refused call leaves both trees as they were.
bool Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    SyncFence(m_Hierarchy);
    // If this transform has no block, no slots will move, so the new parent's fence is not waited
    // on.
    if (newParent != nullptr && m_Hierarchy != nullptr)
        SyncFence(newParent->m_Hierarchy);
    // This comes before the refusals, so asking for the current parent succeeds without messages
    // even while the object is being destroyed.
    if (newParent == m_Father)
        return true;

    if (IsBeingDestroyed(this))
    {
        ErrorStringObject(FormatString("Cannot set the parent of the GameObject '%s' while it is being destroyed.", GameObjectName(*this)).c_str(), GetInstanceID());
        return false;
    }
    if (IsBeingDestroyed(newParent))
    {
        ErrorStringObject(FormatString("Cannot set the parent of the GameObject '%s' while its new parent '%s' is being destroyed",
            GameObjectName(*this), GameObjectName(*newParent)).c_str(), GetInstanceID());
        return false;
    }
    // Either parent being in its activation pass refuses the move, since that move would change a
    // children list belonging to an object in the middle of the pass.
    if (IsInActivationPass(m_Father) || IsInActivationPass(newParent))
    {
        // newParent differs from m_Father here, so when m_Father is null newParent is not, and one
        // of the two can be dereferenced.
        const Transform& named = m_Father != nullptr ? *m_Father : *newParent;
        ErrorStringObject(FormatString("Cannot set the parent of the GameObject '%s' while activating or deactivating the parent GameObject '%s'.",
            GameObjectName(*this), GameObjectName(named)).c_str(), GetInstanceID());
        return false;
    }
    // Walks up from the new parent to prevent a cycle. With A > B > C, A.SetParent(C) visits C, B
    // and A and is refused, as is parenting a transform to itself. This refusal logs nothing.
    for (const Transform* p = newParent; p != nullptr; p = p->m_Father)
        if (p == this)
            return false;

    MessageData none;
    // Sent while the old links are still in place, so handlers in the subtree see the old parent.
    BroadcastMessage(kOnBeforeTransformParentChanged, none);

    Vector3f worldPosition(0.0f, 0.0f, 0.0f);
    Quaternionf worldRotation = Quaternionf::identity();
    Matrix3x3f worldScale;
    worldScale.SetIdentity();
    // A rect transform also keeps its rectangle's size and world position.
    UI::RectTransform* rectTransform = nullptr;
    UI::RectTransformWorldPlacement rectPlacement{};
    // The world pose has to be taken before the links change, because afterwards the same local
    // values are read under another parent.
    if (worldPositionStays && m_Hierarchy != nullptr)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        // Kept as a matrix because rotation below an unevenly scaled parent can produce skew,
        // which a scale vector cannot hold.
        worldScale = GetWorldRotationAndScale();
        if (GetTypeDescriptor() == UI::RectTransform::GetClassTypeStatic())
        {
            rectTransform = static_cast<UI::RectTransform*>(this);
            rectPlacement = rectTransform->RememberWorldPlacement();
        }
    }

    // Remembered before the links change, both to keep a new root in this scene and to detect a
    // scene change at the end.
    RuntimeScene* oldScene = GetRuntimeScene();
    Transform* oldParent = m_Father;
    if (oldParent != nullptr)
        RemoveChild(*oldParent, *this);

    // Slots are moved only if this transform and each parent that exists have a block. Otherwise
    // only the object links change here, and DetachForUnwokenParent decides about the block.
    const bool blocksTakePart = m_Hierarchy != nullptr && (newParent == nullptr || newParent->m_Hierarchy != nullptr)
        && (oldParent == nullptr || oldParent->m_Hierarchy != nullptr);
    int32_t insertAfter = -1;
    if (newParent != nullptr && blocksTakePart)
    {
        // Room is needed only when slots arrive from another block; a move within one block reuses
        // the slots it already has.
        if (oldParent == nullptr || oldParent->m_Hierarchy != newParent->m_Hierarchy)
            EnsureHierarchyCapacity(*newParent, m_Hierarchy->deepChildCount[m_Index]);
        // Taken after the capacity call, so the index fits the block as it now stands, and before
        // the push below, so this transform is in neither parent's list. The subtree goes behind
        // the new parent's last descendant, matching its place at the end of the children.
        insertAfter = GetLastDescendantIndex(*newParent);
    }
    m_Father = newParent;
    if (newParent != nullptr)
        newParent->m_Children.push_back(this);

    uint32_t events = 0;
    if (blocksTakePart)
    {
        events = RestructureBlocks(*this, oldParent, newParent, insertAfter);
        // Read again because RestructureBlocks may have moved this transform into another block.
        TransformHierarchy& h = *m_Hierarchy;
        // Translation, rotation and scale are marked along with the parent: even with unchanged
        // local values, the world values can differ under a new parent.
        uint64_t systems = SystemsForKinds((1u << kTransformChangeTranslation) | (1u << kTransformChangeRotation)
            | (1u << kTransformChangeScale) | (1u << kTransformChangeParent));
        MarkTransformChanged(h, m_Index, systems, systems);
        QueueBlock(h);
        // Suppose local x is 1, the old parent is at x 10 and the new one at 0, with no rotation
        // or scale. Keeping the world pose leaves world x at 11 and makes local x 11; otherwise
        // local x stays 1 and world x becomes 1.
        if (worldPositionStays)
        {
            ::SetWorldTRSWithScaleMatrix(h, m_Index, worldPosition, worldRotation, worldScale);
            // The rectangle is restored after the general pose, so its own placement has the last
            // word.
            if (rectTransform != nullptr)
                rectTransform->RestoreWorldPlacement(rectPlacement);
            if (m_Hierarchy != nullptr)
                QueueBlock(*m_Hierarchy);
        }
        NotifySubtree(*this, events);
    }
    else
    {
        DetachForUnwokenParent(*this);
    }
    if (oldParent != nullptr)
        NotifyAncestors(*oldParent, kTransformHierarchyChildrenChanged);
    if (newParent != nullptr)
        NotifyAncestors(*newParent, kTransformHierarchyChildrenChanged);

    // Activation depends on the parents, so it is refreshed once the new links stand and before
    // handlers hear of the change.
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->RefreshActivation();
    // The whole moved subtree hears first, then the old parent, then the new one. The parents'
    // messages go to their own GameObjects only, not to their subtrees.
    BroadcastMessage(kOnTransformParentChanged, none);
    if (oldParent != nullptr)
        SendToGameObject(*oldParent, kOnTransformChildrenChanged);
    if (newParent != nullptr)
        SendToGameObject(*newParent, kOnTransformChildrenChanged);

    // A root that gets a parent leaves its scene's root list; a child that becomes a root stays in
    // the scene it was in.
    if (oldParent == nullptr)
        RemoveRootFromScene(*this);
    else if (m_Father == nullptr && oldScene != nullptr && !IsPersistent())
        AddRootToScene(*oldScene, *this);
    // Compared only after the root lists are updated, so a move between two parents in the same
    // scene raises no scene notification.
    RuntimeScene* newScene = GetRuntimeScene();
    if (newScene != oldScene)
        if (GameObject* gameObject = GetGameObjectPtr())
            NotifyGameObjectSceneChanged(*gameObject, newScene, oldScene);
    return true;
}

// Each successful SetParent removes the front child, so the loop takes the front until the list is
// empty. A refusal must end it, or the same child would be tried forever; children already
// detached stay detached.
void Transform::DetachChildren()
{
    while (!m_Children.empty())
        if (!m_Children.front()->SetParent(nullptr, true))
            return;
}

// A linear search of the parent's list. A root also returns 0, so 0 alone does not tell a first
// child from a root.
int Transform::GetSiblingIndex() const
{
    if (m_Father == nullptr)
        return 0;
    const dynamic_array<Transform*>& siblings = m_Father->m_Children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == this)
            return static_cast<int>(i);
    return 0;
}

// Moves this transform within its parent's list and its slots within the block. A root is left
// alone, and an index outside the list means the last place.
void Transform::SetSiblingIndex(int index)
{
    SyncFence(m_Hierarchy);
    if (m_Father == nullptr)
        return;
    dynamic_array<Transform*>& siblings = m_Father->m_Children;
    const int count = static_cast<int>(siblings.size());
    if (index >= 0 && index < count && siblings[index] == this)
        return;
    RemoveChild(*m_Father, *this);
    // count still includes this transform, so with four siblings both -1 and 7 give 3.
    const int target = index >= 0 && index < count ? index : count - 1;
    siblings.push_back(nullptr);
    // Shifts the tail up by one to open the target. Moving A to 2 in [A, B, C, D] leaves [B, C,
    // D], then [B, C, _, D], then [B, C, A, D].
    for (int i = static_cast<int>(siblings.size()) - 1; i > target; --i)
        siblings[i] = siblings[i - 1];
    siblings[target] = this;

    if (m_Hierarchy != nullptr)
    {
        TransformHierarchy& h = *m_Hierarchy;
        const int32_t first = static_cast<int32_t>(m_Index);
        const int32_t last = GetLastDescendantIndex(*this);
        // The subtree stays below the same parent, so no deepChildCount changes; only its position
        // in the chain does.
        UnlinkChain(h, first, last);
        // The first child follows the parent's own slot. Any other follows the last descendant of
        // the sibling before it, since linking directly behind that sibling would split its
        // subtree.
        int32_t after = target == 0 ? static_cast<int32_t>(m_Father->m_Index) : GetLastDescendantIndex(*siblings[target - 1]);
        LinkChainAfter(h, after, first, last);
        NotifyAncestors(*m_Father, kTransformHierarchyChildrenChanged);
        uint64_t systems = SystemsForKinds(1u << kTransformChangeSiblingOrder);
        MarkTransformChanged(h, m_Index, systems, systems);
        QueueBlock(h);
    }
    SendToGameObject(*m_Father, kOnTransformChildrenChanged);
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= GetChildrenCount())
    {
        ErrorStringObject("Transform child out of bounds", GetInstanceID());
        return nullptr;
    }
    return m_Children[index];
}

// The walk starts at this transform, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& parent) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        if (t == &parent)
            return true;
    return false;
}

// Counts the parents above, so a root has depth 0.
int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

Transform& Transform::GetRoot()
{
    // Slot 0 holds the root of a block, which saves the walk. The walk serves transforms without a
    // block and a slot 0 with no transform in it.
    if (m_Hierarchy != nullptr && m_Hierarchy->transforms[0] != nullptr)
        return *m_Hierarchy->transforms[0];
    Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return *root;
}

// Depth first: the transform's own components come before its children. A transform without a
// GameObject still passes the message on.
void Transform::BroadcastMessage(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        SendMessageToComponents(*gameObject, message, data);
    // Handlers may change the children: re-read the list on every step.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i] != nullptr)
            m_Children[i]->BroadcastMessage(message, data);
}

void Transform::RemoveFromParentForDestroy()
{
    SyncFence(m_Hierarchy);
    // Sent first, while the subtree's slots and links can still be walked.
    if (m_Hierarchy != nullptr)
        NotifySubtree(*this, kTransformHierarchyDestroyed);
    if (m_Father == nullptr)
    {
        if (TransformHierarchy* h = m_Hierarchy)
        {
            // A root takes the whole block with it, so every transform in the chain loses its node
            // before the block is destroyed; otherwise the nodes would point into freed memory.
            for (int32_t i = 0; i != -1; i = h->nextIndices[i])
                if (h->transforms[i] != nullptr)
                    TransformInternal::SetNode(*h->transforms[i], nullptr, 0);
            DestroyTransformHierarchy(h);
        }
        return;
    }
    Transform& parent = *m_Father;
    RemoveChild(parent, *this);
    if (TransformHierarchy* h = m_Hierarchy)
    {
        // The range and count are taken before the loop below, which clears this transform's own
        // node.
        const int32_t first = static_cast<int32_t>(m_Index);
        const int32_t last = GetLastDescendantIndex(*this);
        const uint32_t n = h->deepChildCount[first];
        int32_t i = first;
        // Counted by n and not run to -1, because the chain goes on into later siblings. It also
        // has to run before UnlinkChain and the release, while nextIndices still describes the
        // subtree.
        for (uint32_t k = 0; k < n; ++k, i = h->nextIndices[i])
        {
            if (h->transforms[i] != nullptr)
                TransformInternal::SetNode(*h->transforms[i], nullptr, 0);
            h->transforms[i] = nullptr;
        }
        UnlinkChain(*h, first, last);
        ReleaseChainToFreeList(*h, first, last);
        AddToDeepChildCount(*h, static_cast<int32_t>(parent.m_Index), -static_cast<int32_t>(n));
        SyncFence(parent.m_Hierarchy);
        NotifyAncestors(parent, kTransformHierarchyChildrenChanged);
    }
    SendToGameObject(parent, kOnTransformChildrenChanged);
}
