/*
 * Keeps a sphere's radius and centre and mirrors them into the kit shape once there is one. The
 * setters store the value first; without a shape that is all, and Create later builds from what is
 * stored. Changes of size go to the shape's geometry, changes of position to its local pose under
 * a body or to the static actor without one. SetRadius, SetCenter, Create, ScaleChanged and
 * PoseChanged wait for pending physics jobs before they change the shape.
 */
#include "Runtime/Dynamics/SphereCollider.h"

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/ColliderShapeRules.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/RigidbodyPoses.h"
#include "Runtime/Geometry/RendererLocalBounds.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Transform/Transform.h"

ORVAN_IMPLEMENT_CLASS(SphereCollider, nullptr, nullptr, nullptr)

namespace
{
constexpr int kSphereColliderVersion = 2;
}

SphereCollider::SphereCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
{
}

SphereCollider::~SphereCollider() = default;

// Writes the fields directly and leaves an existing shape as it is, unlike ResetWithContext, which
// goes through the setters.
void SphereCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void SphereCollider::ResetWithContext()
{
    // The renderer's bounds in the GameObject's local space; a renderer with nothing in its bounds counts as none.
    AABB bounds;
    // The null test must come first, since GetGameObject is used as a reference right after it.
    if (GetGameObjectPtr() == nullptr || !GetRendererLocalBounds(GetGameObject(), bounds))
    {
        SetRadius(0.5f);
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
        return;
    }
    // The largest extent becomes the radius: extents of (1, 0.5, 2) give 2.
    SetRadius(std::max(std::max(bounds.m_Extent.x, bounds.m_Extent.y), bounds.m_Extent.z));
    SetCenter(bounds.m_Center);
}

// One field list serves writing, reading, the type tree and the converting read, so names and
// order can't drift apart between them.
template<class TTransfer>
void SphereCollider::TransferSphere(TTransfer& transfer)
{
    transfer.SetVersion(kSphereColliderVersion);
    transfer.Transfer(m_Radius, "m_Radius");
    TransferVector3f(transfer, m_Center, "m_Center");
}

void SphereCollider::TransferWrite(StreamWriteTransfer& transfer)
{
    Collider::TransferWrite(transfer);
    TransferSphere(transfer);
}

void SphereCollider::TransferRead(StreamReadTransfer& transfer)
{
    Collider::TransferRead(transfer);
    TransferSphere(transfer);
}

// Radius and centre refer to no objects, so only the base has anything to remap.
void SphereCollider::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Collider::TransferRemap(transfer);
}

void SphereCollider::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Collider::TransferTypeTree(transfer);
    TransferSphere(transfer);
}

void SphereCollider::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Collider::TransferConvertingRead(transfer);
    TransferSphere(transfer);
}

void SphereCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // A load over a live sphere puts its stored size and pose into the shape.
    if (m_Shape != nullptr)
    {
        // Setting each field to its own value looks idle, but the setters are what push the loaded
        // numbers into the shape.
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Collider::AwakeAfterLoad(mode);
}

// Without a GameObject or Transform the scale counts as 1. A radius of 0.5 under scale (1, 3, 2)
// gives 1.5.
float SphereCollider::GetScaledRadius() const
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr<Transform>() : nullptr;
    return SphereRadiusUnderScale(m_Radius, transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f));
}

void SphereCollider::Create(const Rigidbody* ignoredBody)
{
    WaitForPendingPhysicsJobs();
    // The old shape goes first, so the collider never holds two.
    if (m_Shape != nullptr)
        Cleanup();
    CreateWithGeometry(physkit::SphereGeometry(GetScaledRadius()), ignoredBody);
}

void SphereCollider::SetRadius(float radius)
{
    WaitForPendingPhysicsJobs();
    // The shape takes the size even when the stored value is the same (a load re-applies it so).
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    physkit::SphereGeometry sphere;
    m_Shape->getSphereGeometry(sphere);
    sphere.radius = GetScaledRadius();
    m_Shape->setGeometry(sphere);
    // Mass properties depend on the sphere's size, so they follow the new geometry.
    UpdateBodyMass();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    WaitForPendingPhysicsJobs();
    m_Center = center;
    // Forced, because a moved centre shifts the mass even when the body is on this same
    // GameObject, a case PoseChanged would otherwise skip.
    if (m_Shape != nullptr)
        PoseChanged(true);
}

// Updates the size alone; the pose is left to PoseChanged.
void SphereCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    WaitForPendingPhysicsJobs();
    m_Shape->setGeometry(physkit::SphereGeometry(GetScaledRadius()));
    UpdateBodyMass();
}

void SphereCollider::PoseChanged(bool forceMassUpdate)
{
    WaitForPendingPhysicsJobs();
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = GetAttachedRigidbody();
    if (body == nullptr)
    {
        MoveStaticActor();
        return;
    }
    Matrix4x4f local;
    // When no local pose comes back, the shape keeps its old one and the body isn't woken, though
    // the mass step below can still run.
    if (ComputeLocalPoseMatrix(*body->GetGameObject().GetTransformPtr<Transform>(), local))
    {
        m_Shape->setLocalPose(KitPoseFromMatrix(local));
        physkit::RigidDynamic* actor = body->GetActor();
        // Only a dynamic actor that is in a scene and not kinematic is woken.
        if (actor != nullptr && actor->getScene() != nullptr && !actor->hasRigidBodyFlag(physkit::RigidBodyFlag::eKINEMATIC))
            actor->wakeUp();
    }
    // A body on the same GameObject moves along with the collider, so their relative pose, and
    // with it the mass, stays put unless the caller forces the update.
    if (&body->GetGameObject() != &GetGameObject() || forceMassUpdate)
        UpdateBodyMass();
}

Matrix4x4f SphereCollider::GetShapeWorldMatrix(Transform& transform) const
{
    Matrix4x4f m;
    // The centre takes the transform's full effect, but the matrix carries only position and
    // rotation: the scale is already in the kit radius.
    m.SetTR(transform.TransformPoint(m_Center), transform.GetRotation());
    return m;
}

// The actor itself is placed at the sphere's centre, the same position and rotation
// GetShapeWorldMatrix gives. It needs a GameObject with a Transform.
void SphereCollider::MoveStaticActor()
{
    if (m_Shape == nullptr)
        return;
    Transform& transform = *GetGameObject().GetTransformPtr<Transform>();
    m_Shape->getActor()->setGlobalPose(physkit::Transform(ToKit(transform.TransformPoint(m_Center)), ToKit(transform.GetRotation())), true);
}

AABB SphereCollider::ComputeBoundsAtTransform(Transform& transform) const
{
    // The collider's box at the transform's pose, around the transform's point of the centre.
    const AABB box = Collider::ComputeBoundsAtTransform(transform);
    if (m_Shape == nullptr)
        return box;
    // Only the extent is taken from the base's box; its centre is replaced by the transformed
    // m_Center.
    return AABB(transform.GetLocalToWorldMatrix().MultiplyPoint3(m_Center), box.m_Extent);
}
