/*
 * Fills the view record handed to the visibility callbacks, from a camera or from a reflection
 * probe's setup, and runs each renderer type's callbacks over the visible list that culling left
 * for it. Both fillers write every field of the record, so a reused one carries nothing over from
 * an earlier view.
 */
#include "Runtime/Cameras/CameraRenderInfo.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

void CameraRenderInfo::FromCamera(CameraRenderInfo& out, const Camera& camera, const Matrix4x4f& viewMatrix)
{
    out.source = camera.GetCameraType();
    out.viewMatrix = viewMatrix;
    out.worldToCamera = camera.GetWorldToCameraMatrix();
    out.projection = camera.GetProjectionMatrix();
    GameObject* go = camera.GetGameObjectPtr();
    // A camera without a game object or a transform gets the identity rotation instead of a null
    // dereference.
    Transform* transform = go != nullptr ? go->GetTransformPtr() : nullptr;
    out.rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
    out.velocity = camera.GetVelocity();
    out.farPlaneWidth = camera.GetFarPlaneWorldWidth();
    out.nearClip = camera.GetNear();
    out.farClip = camera.GetFar();
    out.orthographic = camera.GetOrthographic();
    out.fromProbe = false;
    out.shadowCaster = false;
}

void CameraRenderInfo::FromProbe(CameraRenderInfo& out, const ReflectionProbeRenderSetup& setup, const Matrix4x4f& viewMatrix)
{
    out.source = kCameraRenderInfoFromProbe;
    out.viewMatrix = viewMatrix;
    out.worldToCamera = setup.worldToCamera;
    out.projection = setup.projection;
    out.rotation = Quaternionf::identity();
    out.velocity = Vector3f(0, 0, 0);
    // The probe setup carries no far plane width, so 0 here is not a measured size.
    out.farPlaneWidth = 0.0f;
    out.nearClip = setup.nearClip;
    out.farClip = setup.farClip;
    out.orthographic = setup.orthographic;
    out.fromProbe = true;
    out.shadowCaster = false;
}

void InvokeVisibleRendererCallbacks(const CullResults& results, const CameraRenderInfo& info)
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
        const dynamic_array<VisibleRendererItem>& list = results.perTypeVisible[type];
        // A callback can count on at least one item, because a type with nothing visible is
        // skipped.
        if (!list.empty())
            callbacks.rendererTypeCallbacks[type].Invoke(list.data(), int(list.size()), info);
    }
}
