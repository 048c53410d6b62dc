// A GameObject's transform replaced by another component of the transform range, and two
// transforms folded into one by the loading repair.
#include <algorithm>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyBuild.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformReplacement.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace
{
// Hands t's parent entry, children and scene-root place to successor, leaving t unlinked.
void HandOverLinks(Transform& t, Transform& successor)
{
    if (Transform* father = t.GetParent())
    {
        dynamic_array<Transform*>& siblings = TransformInternal::Children(*father);
        bool successorListed = std::find(siblings.begin(), siblings.end(), &successor) != siblings.end();
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i] == &t)
                siblings[i] = successorListed ? nullptr : &successor;
        Transform** end = std::remove(siblings.begin(), siblings.end(), nullptr);
        siblings.resize_uninitialized(static_cast<size_t>(end - siblings.begin()));
        if (successor.GetParent() == nullptr)
            TransformInternal::SetFather(successor, father);
        TransformInternal::SetFather(t, nullptr);
    }
    dynamic_array<Transform*>& children = TransformInternal::Children(t);
    for (Transform* child : children)
    {
        if (child == nullptr || child == &successor)
            continue;
        TransformInternal::SetFather(*child, &successor);
        TransformInternal::Children(successor).push_back(child);
    }
    children.clear();
    ListNode<Transform>& node = TransformInternal::SceneRootNode(t);
    if (node.IsInList())
    {
        TransformInternal::SceneRootNode(successor).InsertBefore(node);
        TransformInternal::SetScene(successor, TransformInternal::Scene(t));
        node.RemoveFromList();
        TransformInternal::SetScene(t, nullptr);
    }
}
}

void ReplaceTransformComponent(GameObject& gameObject, Orvan::Component& newComponent)
{
    Transform& old = *gameObject.GetTransformPtr();
    Transform& replacement = static_cast<Transform&>(newComponent);
    TransformAccess node = old.GetTransformAccess();
    if (node.hierarchy != nullptr)
        replacement.SetSerializedLocalValues(GetLocalPosition(*node.hierarchy, node.index), GetLocalRotation(*node.hierarchy, node.index),
            GetLocalScale(*node.hierarchy, node.index));
    else
        replacement.SetSerializedLocalValues(old.GetSerializedLocalPosition(), old.GetSerializedLocalRotation(), old.GetSerializedLocalScale());
    HandOverLinks(old, replacement);

    TransformInternal::SetNode(old, nullptr, 0);
    TransformInternal::SetNode(replacement, node.hierarchy, node.index);
    if (node.hierarchy != nullptr)
        node.hierarchy->transforms[node.index] = &replacement;
    // Waking and the rect reset move the local position to where the anchored position puts it;
    // taking the anchored position from the inherited position first keeps the object still.
    if (auto* rect = dynamic_object_cast<UI::RectTransform>(&replacement))
        rect->TakeAnchoredPositionFromLocal();

    gameObject.GetComponentContainerInternal()[0] = ComponentPair::FromComponent(&replacement);
    ComponentAccess::SetGameObjectInternal(old, nullptr);
    DeleteObject(&old);
    gameObject.AttachComponent(replacement);
    // Values derived from the old component's rectangle no longer hold.
    NoteTransformPlacementChanged();
    if (node.hierarchy != nullptr)
    {
        TransformChangeDispatch::InitializeTransformInterest(*node.hierarchy, node.index);
        if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
            dispatch->NotifyTransform(*node.hierarchy, node.index, kTransformHierarchyReplaced);
    }
    replacement.ResetAfterTransformReplaced();
}

void FoldTransformComponent(Orvan::Component& keeperComponent, Orvan::Component& removedComponent, bool copyPose)
{
    Transform& keeper = static_cast<Transform&>(keeperComponent);
    Transform& removed = static_cast<Transform&>(removedComponent);
    if (&keeper == &removed)
        return;
    // Loading folds transforms before they are woken; any block is given up and rebuilt on waking.
    DetachHierarchy(keeper);
    DetachHierarchy(removed);
    if (copyPose)
    {
        const Vector3f position = removed.GetSerializedLocalPosition();
        keeper.SetSerializedLocalValues(position, removed.GetSerializedLocalRotation(), removed.GetSerializedLocalScale());
        // Waking a rect transform moves its local x and y to where its anchored position puts
        // them, so the copied position must be carried there too or it is lost.
        if (auto* rectKeeper = dynamic_object_cast<UI::RectTransform>(&keeper))
            rectKeeper->SetAnchoredPositionForLoad(Vector2f(position.x, position.y));
    }
    HandOverLinks(removed, keeper);
}
