/*
 * Ties one body to another, or to the world, through a kit joint that subclasses create and this
 * base binds, tunes and releases. Create is expected to lead to SetupJoint, which makes sure both
 * bodies have actors, hands them to the kit joint and asks the subclass for frames through
 * SetupJointFrames; BuildJointFrames does the shared frame work. Settings are stored in the
 * component first and sent to the kit joint only while it is usable, so SetupJoint can apply them
 * all again. A global list of live joints lets SetupJointsOfBody rebind them when a body gets a
 * new actor.
 */
#include "Runtime/Dynamics/Joint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Kits/PhysicsKit/PhysicsKitJoints.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/RigidbodyPoses.h"
#include "Runtime/Geometry/RendererLocalBounds.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Upper bound for values handed to the kit, for break limits as well as mass scales.
constexpr float kLargestJointLimit = std::numeric_limits<float>::max();
constexpr uint32_t kRemapStores = 1;

// Replaces only positive infinity, the constructor's default for both break limits, with the
// largest finite float. Other values, negative ones included, pass unchanged.
float KitLimit(float limit)
{
    return std::isinf(limit) && limit > 0.0f ? kLargestJointLimit : limit;
}

// The rotation taking local x to x and local y to y.
Quaternionf BasisRotation(const Vector3f& x, const Vector3f& y)
{
    // The third column is the cross product of the other two, so the matrix is a pure rotation
    // only if x and y are unit length and perpendicular. CalculateGlobalAnchorAndAxes prepares
    // them that way.
    Matrix3x3f m;
    m.SetColumn(0, x);
    m.SetColumn(1, y);
    m.SetColumn(2, Cross(x, y));
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return Normalize(q);
}

// Raw pointers that own nothing. SetupJoint adds a joint, and DestroyJoint and the destructor
// remove it, so no entry outlives its joint.
std::vector<Orvan::Joint*>& LiveJoints()
{
    return GetPhysicsGlobals().joints;
}
}

namespace Orvan
{
ORVAN_IMPLEMENT_ABSTRACT_CLASS(Joint, nullptr, nullptr, nullptr)

Joint::Joint(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_BreakForce(std::numeric_limits<float>::infinity())
    , m_BreakTorque(std::numeric_limits<float>::infinity())
{
}

// Removes only the list entry; releasing the kit joint is the work of CleanupBeforeDestroy.
Joint::~Joint()
{
    std::vector<Joint*>& live = LiveJoints();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

bool Joint::IsGameObjectActive() const
{
    return GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy();
}

// The flag is raised before logging and nothing here lowers it again, so repeated setups of one
// joint log a single error.
Rigidbody* Joint::RequireOwnBody()
{
    Rigidbody* body = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Rigidbody>() : nullptr;
    if (body == nullptr && !m_ReportedMissingBody)
    {
        m_ReportedMissingBody = true;
        ErrorStringObject((std::string(GetTypeDescriptor()->className) + " needs a Rigidbody on its GameObject; no joint is built.").c_str(),
            GetInstanceID());
    }
    return body;
}

// The kit joint goes before the base cleanup, because DestroyJoint still needs the GameObject to
// find the body it wakes.
void Joint::CleanupBeforeDestroy()
{
    WaitForPendingPhysicsJobs();
    DestroyJoint();
    Component::CleanupBeforeDestroy();
}

void Joint::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    WaitForPendingPhysicsJobs();
    Component::AwakeAfterLoad(mode);
    // Loading can leave the object active or not, so both outcomes are handled: an active object
    // gets its joint built or set up again, an inactive one loses any joint it still had.
    if (IsGameObjectActive())
        Create();
    else
        DestroyJoint();
}

void Joint::Deactivate(DeactivateReason reason)
{
    WaitForPendingPhysicsJobs();
    DestroyJoint();
    Component::Deactivate(reason);
}

// Puts the anchor at the top centre of the renderer's local bounds. With a centre y of 0.5 and an
// extent y of 1, the anchor is (0, 1.5, 0). Without a GameObject or renderer bounds it is the
// origin.
void Joint::Reset()
{
    Component::Reset();
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetRendererLocalBounds(GetGameObject(), bounds))
        m_Anchor = Vector3f(0.0f, bounds.m_Center.y + bounds.m_Extent.y, 0.0f);
    else
        m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_ConnectedAnchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
    m_MassScale = 1.0f;
    m_ConnectedMassScale = 1.0f;
}

void Joint::CheckConsistency()
{
    Component::CheckConsistency();
    // A stored reference to the object's own body is cleared, the same rule SetConnectedBody
    // enforces for calls at run time.
    if (m_ConnectedBody != 0 && GetGameObjectPtr() != nullptr)
    {
        Rigidbody* own = GetGameObject().QueryComponent<Rigidbody>();
        if (own != nullptr && own->GetInstanceID() == m_ConnectedBody)
            m_ConnectedBody = 0;
    }
    // The comparison is false for NaN, so NaN, zero and negative scales all become 0, while
    // infinity is cut to the largest float.
    for (float* scale : {&m_MassScale, &m_ConnectedMassScale})
        *scale = *scale > 0.0f ? std::min(*scale, kLargestJointLimit) : 0.0f;
}

void Joint::TransferConnectedBodyRemap(ReferenceRemapTransfer& transfer)
{
    transfer.TransferReference(m_ConnectedBody, 0, Rigidbody::GetClassTypeStatic());
}

// Resolved anew on each call from the stored ID. The result is null for ID 0, for an ID with no
// object and for an object that is not a Rigidbody, so callers must test it.
Rigidbody* Joint::GetConnectedBody() const
{
    return m_ConnectedBody != 0 ? dynamic_object_cast<Rigidbody>(InstanceIdToObject(m_ConnectedBody)) : nullptr;
}

// A broken kit joint is still held in m_Joint, so a null test alone is not enough before changing
// its settings. DestroyJoint does release a broken one.
bool Joint::IsUsable() const
{
    return m_Joint != nullptr && (m_Joint->getConstraintFlags() & static_cast<uint16_t>(physkit::ConstraintFlag::eBROKEN)) == 0;
}

void Joint::DestroyJoint()
{
    WaitForPendingPhysicsJobs();
    if (m_Joint == nullptr)
        return;
    m_Joint->release();
    m_Joint = nullptr;
    // The next kit joint starts without this component's frames, so SetupJoint has to build them
    // even if its actors already match.
    m_FramesDirty = true;
    std::vector<Joint*>& live = LiveJoints();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Sleeping bodies are not simulated, so both ends are woken to react to the lost constraint.
    if (Rigidbody* connected = GetConnectedBody())
        connected->WakeUp();
    if (Rigidbody* own = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Rigidbody>() : nullptr)
        own->WakeUp();
}

// Runs many times over one kit joint's life, so each step must be repeatable. ownIndex says which
// kit actor slot holds this object's body: 0 for the first, any other value for the second. The
// settings are applied before the bodies are looked up, so they reach the kit joint even when the
// own body is missing.
void Joint::SetupJoint(int32_t ownIndex)
{
    WaitForPendingPhysicsJobs();
    if (!IsUsable())
        return;
    m_Joint->setBreakForce(KitLimit(m_BreakForce), KitLimit(m_BreakTorque));
    m_Joint->userData = this;
    // Searched first so that repeated setups do not list the joint twice.
    if (std::find(LiveJoints().begin(), LiveJoints().end(), this) == LiveJoints().end())
        LiveJoints().push_back(this);
    SetEnablePreprocessing(m_EnablePreprocessing);
    SetMassScale(m_MassScale);
    SetConnectedMassScale(m_ConnectedMassScale);
    m_Joint->setConstraintFlag(physkit::ConstraintFlag::eCOLLISION_ENABLED, m_EnableCollision);
    m_Joint->setConstraintFlag(physkit::ConstraintFlag::eREPORTING, true);

    Rigidbody* own = RequireOwnBody();
    if (own == nullptr)
        return;
    // Actors are made and moved to their transforms before the pointers are compared. Making one
    // may call SetupJointsOfBody and so enter this method again.
    own->CreateActor(true);
    own->SyncPoseFromTransform();
    physkit::RigidActor* actors[2] = {nullptr, nullptr};
    m_Joint->getActors(actors[0], actors[1]);
    const int32_t self = ownIndex != 0 ? 1 : 0;
    bool changed = false;
    if (actors[self] != own->GetActor())
    {
        actors[self] = own->GetActor();
        changed = true;
    }
    // Stays null, which attaches that side to the world, when there is no connected body or its
    // GameObject is inactive.
    physkit::RigidActor* connectedActor = nullptr;
    Rigidbody* connected = GetConnectedBody();
    if (connected != nullptr && connected->GetGameObjectPtr() != nullptr && connected->GetGameObject().IsActiveInHierarchy())
    {
        connected->CreateActor(true);
        connected->SyncPoseFromTransform();
        connectedActor = connected->GetActor();
    }
    if (actors[1 - self] != connectedActor)
    {
        actors[1 - self] = connectedActor;
        changed = true;
    }
    // Local poses are relative to the actors, so swapping an actor makes the old frames
    // meaningless and both parts are rebuilt.
    if (changed && actors[self] != nullptr)
    {
        m_Joint->setActors(actors[0], actors[1]);
        SetupJointFrames(3);
    }
    // Covers a fresh kit joint that was already created with the right actors, where nothing above
    // counted as changed.
    if (m_FramesDirty)
    {
        SetupJointFrames(3);
        m_FramesDirty = false;
    }
}

void Joint::CalculateGlobalAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    // An axis shorter than about 0.003 has no dependable direction, so local x stands in for it.
    Vector3f a = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    // The cross product gives a direction perpendicular to the axis: axis (1, 0, 0) with anchor
    // (0, 1, 0) gives (0, 0, 1). An anchor at the origin or along the axis gives a zero vector,
    // which leaves the second direction to OrthoNormalize.
    Vector3f n = Cross(a, m_Anchor);
    OrthoNormalize(&a, &n);
    Transform& transform = *GetGameObject().GetTransformPtr<Transform>();
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(a);
    normal = transform.TransformDirection(n);
}

Vector3f Joint::UpdateConnectedAnchor(bool autoConfigure)
{
    Rigidbody* connected = GetConnectedBody();
    Transform* connectedTransform = connected != nullptr && connected->GetGameObjectPtr() != nullptr
        ? connected->GetGameObject().GetTransformPtr<Transform>()
        : nullptr;
    // With the connected body at (3, 0, 0), unrotated and unscaled, and the anchor at world (5, 1,
    // 0), the stored value becomes (2, 1, 0). Without a connected body the world position itself
    // is stored, so m_ConnectedAnchor is in world space then.
    if (autoConfigure)
    {
        const Vector3f world = GetGameObject().GetTransformPtr<Transform>()->TransformPoint(m_Anchor);
        m_ConnectedAnchor = connectedTransform != nullptr ? connectedTransform->InverseTransformPoint(world) : world;
    }
    return connectedTransform != nullptr ? connectedTransform->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

// Needs a kit joint and a GameObject; neither is checked here, so the subclass must make sure of
// both before calling.
void Joint::BuildJointFrames(int32_t flags)
{
    WaitForPendingPhysicsJobs();
    Vector3f anchorW, axisW, normalW;
    CalculateGlobalAnchorAndAxes(anchorW, axisW, normalW);
    const Vector3f connectedAnchorW = UpdateConnectedAnchor(m_AutoConfigureConnectedAnchor);

    // Starts from the kit's current pose and replaces only the parts the flags name. The offset is
    // converted as a direction, not a point, so the transform's scale does not shrink or stretch
    // it.
    auto frameOn = [&](Transform& transform, const Vector3f& anchor, physkit::Transform frame) {
        if ((flags & 2) != 0)
            frame.p = ToKit(transform.InverseTransformDirection(anchor - transform.GetPosition()));
        if ((flags & 1) != 0)
            frame.q = ToKit(BasisRotation(transform.InverseTransformDirection(axisW), transform.InverseTransformDirection(normalW)));
        return frame;
    };
    m_Joint->setLocalPose(0, frameOn(*GetGameObject().GetTransformPtr<Transform>(), anchorW, m_Joint->getLocalPose(0)));

    physkit::Transform frame1 = m_Joint->getLocalPose(1);
    Rigidbody* connected = GetConnectedBody();
    if (connected != nullptr && connected->GetGameObjectPtr() != nullptr)
        frame1 = frameOn(*connected->GetGameObject().GetTransformPtr<Transform>(), connectedAnchorW, frame1);
    else
    {
        // The world side has no transform to convert into, so world values are used as they are.
        if ((flags & 2) != 0)
            frame1.p = ToKit(connectedAnchorW);
        if ((flags & 1) != 0)
            frame1.q = ToKit(BasisRotation(axisW, normalW));
    }
    m_Joint->setLocalPose(1, frame1);
}

void Joint::SetAxis(const Vector3f& axis)
{
    WaitForPendingPhysicsJobs();
    m_Axis = axis;
    // Called whether or not a kit joint exists, as in the anchor setters, so overrides of
    // SetupJointFrames have to cope with none.
    SetupJointFrames(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    WaitForPendingPhysicsJobs();
    m_Anchor = anchor;
    SetupJointFrames(2);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    WaitForPendingPhysicsJobs();
    // Lasts only while auto-configuration is off; otherwise the next BuildJointFrames computes it
    // again from the anchor.
    m_ConnectedAnchor = anchor;
    SetupJointFrames(2);
}

void Joint::SetAutoConfigureConnectedAnchor(bool on)
{
    WaitForPendingPhysicsJobs();
    m_AutoConfigureConnectedAnchor = on;
    SetupJointFrames(3);
}

void Joint::SetEnableCollision(bool on)
{
    WaitForPendingPhysicsJobs();
    m_EnableCollision = on;
    if (IsUsable())
        m_Joint->setConstraintFlag(physkit::ConstraintFlag::eCOLLISION_ENABLED, on);
}

void Joint::SetEnablePreprocessing(bool on)
{
    WaitForPendingPhysicsJobs();
    m_EnablePreprocessing = on;
    if (!IsUsable())
        return;
    // The kit's flag is the opposite of the stored switch, hence the negation.
    m_Joint->setConstraintFlag(physkit::ConstraintFlag::eDISABLE_PREPROCESSING, !on);
    m_Joint->getConstraint()->setMinResponseThreshold(on ? 0.0f : 1e-8f);
}

void Joint::SetMassScale(float scale)
{
    WaitForPendingPhysicsJobs();
    m_MassScale = scale;
    if (!IsUsable())
        return;
    // Scales the inverse mass and inertia of actor 0 for this joint only: a scale of 2 makes that
    // body respond as if it were half as heavy, and 0 as if it could not be moved.
    m_Joint->setInvMassScale0(scale);
    m_Joint->setInvInertiaScale0(scale);
}

void Joint::SetConnectedMassScale(float scale)
{
    WaitForPendingPhysicsJobs();
    m_ConnectedMassScale = scale;
    if (!IsUsable())
        return;
    m_Joint->setInvMassScale1(scale);
    m_Joint->setInvInertiaScale1(scale);
}

void Joint::SetBreakForce(float force)
{
    WaitForPendingPhysicsJobs();
    m_BreakForce = force;
    // The kit takes both limits in one call, so changing one sends the other again.
    if (IsUsable())
        m_Joint->setBreakForce(KitLimit(m_BreakForce), KitLimit(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    WaitForPendingPhysicsJobs();
    m_BreakTorque = torque;
    if (IsUsable())
        m_Joint->setBreakForce(KitLimit(m_BreakForce), KitLimit(m_BreakTorque));
}

void Joint::SetConnectedBody(int32_t instanceID)
{
    WaitForPendingPhysicsJobs();
    if (instanceID != m_ConnectedBody)
    {
        Rigidbody* body = instanceID != 0 ? dynamic_object_cast<Rigidbody>(InstanceIdToObject(instanceID)) : nullptr;
        // Bodies in different physics scenes cannot share a constraint. The request is dropped
        // with a warning, and the old connection stays without a rebuild.
        if (body != nullptr && GetGameObjectPtr() != nullptr && body->GetGameObjectPtr() != nullptr &&
            GetPhysicsSceneForGameObject(GetGameObject()) != GetPhysicsSceneForGameObject(body->GetGameObject()))
        {
            const std::string text = std::string("Cannot set the connected rigidbody for the '") + GetTypeDescriptor()->className +
                "' type because it connects to a rigidbody in a different physics scene.\n";
            WarningStringObject(text.c_str(), GetInstanceID());
            return;
        }
        Rigidbody* own = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Rigidbody>() : nullptr;
        // The null test matters: without it, clearing the connection on an object that has no body
        // would count as connecting to itself. An ID that does not resolve is stored as given.
        if (body != nullptr && body == own)
            ErrorString("A joint can't connect the body to itself.");
        else
            m_ConnectedBody = instanceID;
    }
    // Also reached when the ID is unchanged or was refused as the own body, so the call always
    // sets the joint up on an active object unless the scenes differ.
    if (IsGameObjectActive())
        Create();
}

void Joint::GetCurrentForces(Vector3f& linear, Vector3f& angular) const
{
    linear = Vector3f(0.0f, 0.0f, 0.0f);
    angular = Vector3f(0.0f, 0.0f, 0.0f);
    // Tests for existence, not usability, so a broken joint is still asked for its force.
    if (m_Joint == nullptr)
        return;
    physkit::Vec3 force, torque;
    m_Joint->getConstraint()->getForce(force, torque);
    linear = ToVector(force);
    angular = ToVector(torque);
}
}

void SetupJointsOfBody(const Rigidbody& body)
{
    // Copied first: setting a joint up may make actors, which lands here again.
    const std::vector<Orvan::Joint*> joints = GetPhysicsGlobals().joints;
    for (Orvan::Joint* joint : joints)
    {
        // Broken joints are left alone here.
        if (!joint->IsUsable() || joint->GetGameObjectPtr() == nullptr || !joint->GetGameObject().IsActiveInHierarchy())
            continue;
        const bool own = joint->GetGameObject().QueryComponent<Rigidbody>() == &body;
        if (own || joint->GetConnectedBodyID() == body.GetInstanceID())
            joint->SetupJoint(0);
    }
}
