#pragma once
// An Animator's transform as a pose record: world position and rotation, the lossy scale of its parents' matrices.
// Callers on jobs must have waited for the hierarchy's pending transform jobs on the main thread first.
#include "Runtime/Animation/Stridel/Xform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformSpatial.h"

inline stridel::xform AnimatorTransformWorldPose(Transform& transform)
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    if (const TransformAccess access = transform.GetTransformAccessUnsynced(); access.hierarchy != nullptr)
    {
        ::GetPositionAndRotation(*access.hierarchy, access.index, position, rotation);
        scale = ::GetLossyScale(*access.hierarchy, access.index);
    }
    else
    {
        transform.GetPositionAndRotation(position, rotation);
        scale = transform.GetLossyScale();
    }
    stridel::xform x;
    x.t = stridel::float4{position.x, position.y, position.z, 0.0f};
    x.q = stridel::float4{rotation.x, rotation.y, rotation.z, rotation.w};
    x.s = stridel::float4{scale.x, scale.y, scale.z, 1.0f};
    return x;
}
