// The transform a renderer is drawn with and its matrices both ways, and the hidden identity
// transform that stands in for a static batch root that is not loaded.
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Cameras/RendererIdentityTransform.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Math/MathConstants.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr uint32_t kIdentityTransformHideFlags = 125;
int32_t s_IdentityTransformID = 0;
}

Transform* CreateRendererIdentityTransform()
{
    if (Transform* existing = dynamic_object_cast<Transform>(FindLiveObject(s_IdentityTransformID)))
        return existing;
    GameObject* holder = CreateGameObjectWithHideFlags("InternalIdentityTransform", true, kIdentityTransformHideFlags, "Transform", nullptr);
    Transform* transform = holder != nullptr ? holder->GetTransformPtr<Transform>() : nullptr;
    s_IdentityTransformID = transform != nullptr ? transform->GetInstanceID() : 0;
    return transform;
}

void ForgetRendererIdentityTransform()
{
    s_IdentityTransformID = 0;
}

Transform* GetRendererIdentityTransform()
{
    // Made again if something destroyed it: the batched renderers still need an identity.
    return CreateRendererIdentityTransform();
}

Transform* Renderer::GetRenderingTransform() const
{
    if (m_RendererData.staticBatchInfo.subMeshCount != 0)
    {
        Transform* root = m_StaticBatchRoot != 0 ? dynamic_object_cast<Transform>(FindLiveObject(m_StaticBatchRoot)) : nullptr;
        return root != nullptr ? root : GetRendererIdentityTransform();
    }
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr<Transform>() : nullptr;
}

Matrix4x4f Renderer::GetRenderingMatrix() const
{
    Transform* transform = GetRenderingTransform();
    if (transform == nullptr)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        return identity;
    }
    return transform->GetLocalToWorldMatrix();
}

Matrix4x4f Renderer::GetWorldToLocalMatrix() const
{
    Transform* transform = GetRenderingTransform();
    return transform != nullptr ? transform->GetWorldToLocalMatrix() : MathConstants::identity;
}
