#include "Runtime/Cameras/TransformSystemInterest.h"

#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

void MoveTransformSystemInterest(int system, Transform* from, Transform* to)
{
    TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch();
    if (dispatch == nullptr || system < 0)
        return;
    if (from != nullptr)
    {
        const TransformAccess old = from->GetTransformAccess();
        if (old.hierarchy != nullptr)
            dispatch->SetSystemInterested(*old.hierarchy, old.index, system, false);
    }
    if (to != nullptr)
    {
        const TransformAccess access = to->GetTransformAccess();
        if (access.hierarchy != nullptr)
            dispatch->SetSystemInterested(*access.hierarchy, access.index, system, true);
    }
}
