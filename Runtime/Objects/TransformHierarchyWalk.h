#pragma once
// How the object model walks the transform hierarchy: a transform's parent and children, and
// detaching a subtree root before it is destroyed, and the two operations that change which
// transform a GameObject has (optional: without them the object model refuses or skips them). The
// transform code installs its walk at start-up; until one is installed every GameObject is a root
// without children.
class GameObject;
class RuntimeScene;
namespace Orvan
{
class Component;
}

struct TransformHierarchyWalk
{
    Orvan::Component* (*getParent)(Orvan::Component& transform);
    int (*getChildCount)(Orvan::Component& transform);
    Orvan::Component* (*getChild)(Orvan::Component& transform, int index);
    void (*removeFromParentForDestroy)(Orvan::Component& transform);
    // A new transform-range component takes the old one's place in the hierarchy and list entry
    // 0 and is attached; the old one is deleted without messages. Then the new one resets what
    // its replacement leaves stale.
    void (*replaceTransform)(GameObject& gameObject, Orvan::Component& newTransform) = nullptr;
    // Loading repair: the removed transform's scene-root membership, parent link and children move
    // to the keeper, and with copyPose its local position, rotation and scale as well.
    void (*foldTransform)(Orvan::Component& keeper, Orvan::Component& removed, bool copyPose) = nullptr;
    // A transform that has no hierarchy storage yet gets the storage of its whole root's tree.
    void (*ensureRootHierarchy)(Orvan::Component& transform) = nullptr;
    // The scene of the transform's root (null when it is in none).
    RuntimeScene* (*getRuntimeScene)(Orvan::Component& transform) = nullptr;
};

// The walk stays owned by the caller; null removes it.
void SetTransformHierarchyWalk(const TransformHierarchyWalk* walk);
const TransformHierarchyWalk* GetTransformHierarchyWalk();

Orvan::Component* GetTransformParent(Orvan::Component& transform);
int GetTransformChildCount(Orvan::Component& transform);
Orvan::Component* GetTransformChild(Orvan::Component& transform, int index);
void RemoveTransformFromParentForDestroy(Orvan::Component& transform);
void FoldTransform(Orvan::Component& keeper, Orvan::Component& removed, bool copyPose);
void EnsureTransformRootHierarchy(Orvan::Component& transform);
RuntimeScene* GetTransformRuntimeScene(Orvan::Component& transform);
// False when no transform code is installed to do it.
bool ReplaceTransform(GameObject& gameObject, Orvan::Component& newTransform);
