#pragma once
// Kinds of transform change (bit i of a system's kinds mask means kind i) and the structural
// events of the hierarchy-change dispatch.
#include <cstdint>

enum TransformChangeKind : uint32_t
{
    kTransformChangeTranslation = 0,
    kTransformChangeRotation = 1,
    kTransformChangeScale = 2,
    kTransformChangeRendererUpdate = 3,
    kTransformChangeParent = 4,
    kTransformChangeSiblingOrder = 5,
    kTransformChangeAnimation = 6,
    kTransformChangeSelfLocal = 7,
    kTransformChangeReserved = 8,
    kTransformChangeKindCount = 9,
};

enum TransformHierarchyChangeKind : uint32_t
{
    kTransformHierarchyMoved = 1,
    kTransformHierarchyChildrenChanged = 2,
    kTransformHierarchyParentChanged = 4,
    kTransformHierarchyDestroyed = 8,
    kTransformHierarchyReplaced = 16,
};
