#include "Runtime/Objects/TransformHierarchyWalk.h"

namespace
{
const TransformHierarchyWalk* gWalk = nullptr;
}

void SetTransformHierarchyWalk(const TransformHierarchyWalk* walk)
{
    gWalk = walk;
}

const TransformHierarchyWalk* GetTransformHierarchyWalk()
{
    return gWalk;
}

Orvan::Component* GetTransformParent(Orvan::Component& transform)
{
    return gWalk ? gWalk->getParent(transform) : nullptr;
}

int GetTransformChildCount(Orvan::Component& transform)
{
    return gWalk ? gWalk->getChildCount(transform) : 0;
}

Orvan::Component* GetTransformChild(Orvan::Component& transform, int index)
{
    return gWalk ? gWalk->getChild(transform, index) : nullptr;
}

void RemoveTransformFromParentForDestroy(Orvan::Component& transform)
{
    if (gWalk)
        gWalk->removeFromParentForDestroy(transform);
}

bool ReplaceTransform(GameObject& gameObject, Orvan::Component& newTransform)
{
    if (gWalk == nullptr || gWalk->replaceTransform == nullptr)
        return false;
    gWalk->replaceTransform(gameObject, newTransform);
    return true;
}

void FoldTransform(Orvan::Component& keeper, Orvan::Component& removed, bool copyPose)
{
    if (gWalk != nullptr && gWalk->foldTransform != nullptr)
        gWalk->foldTransform(keeper, removed, copyPose);
}

void EnsureTransformRootHierarchy(Orvan::Component& transform)
{
    if (gWalk != nullptr && gWalk->ensureRootHierarchy != nullptr)
        gWalk->ensureRootHierarchy(transform);
}

RuntimeScene* GetTransformRuntimeScene(Orvan::Component& transform)
{
    return gWalk != nullptr && gWalk->getRuntimeScene != nullptr ? gWalk->getRuntimeScene(transform) : nullptr;
}
