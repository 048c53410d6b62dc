/*
 * Keeps a live joint in a physics world in step with the component's saved settings as it loads,
 * activates, enters or leaves a scene and is destroyed. Loading, entering a scene and changing the
 * connected body go through RecreateJoint, which drops the old joint and calls the derived class's
 * CreateJoint; FindBodies and AdoptJoint serve that class before and after it makes the world
 * joint. A live joint with a finite break limit sits in its scene's breakableJoints list, which
 * BreakOverloadedJoints walks. The scene is remembered as pointer and handle, and GetScene must
 * confirm both before the world or the list is touched.
 */
#include "Runtime/Physics2D/Joint2D.h"

#include <cmath>
#include <limits>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/World.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(Joint2D, &Joint2D::InitializeClass, nullptr, nullptr)

namespace
{
constexpr int kJoint2DVersion = 4;
constexpr uint32_t kBreakMeta = 1;

// A break value of 0 or less breaks at any load; NaN counts as no load limit being met.
float BreakValue(float value)
{
    // Infinity passes through and means unbreakable, while -5 gives 0. NaN would give 0 too, but
    // both setters return before passing one in.
    return value > 0.0f ? value : 0.0f;
}

void WakeUnlessStartingAsleep(orvan::physics2d::Body* body)
{
    // A body flagged to start asleep is left as it is, so gaining a joint does not wake it; a
    // static body is put to sleep rather than woken.
    if (body != nullptr && (body->GetFlags() & orvan::physics2d::Body::kStartAsleepFlag) == 0)
        body->SetAwake(body->GetType() != orvan::physics2d::kStaticBody);
}
}

Joint2D::Joint2D(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_BreakForce(std::numeric_limits<float>::infinity())
    , m_BreakTorque(std::numeric_limits<float>::infinity())
{
}

void Joint2D::CleanupBeforeDestroy()
{
    // True, because the joint will not be made again and a saved reference angle has no further
    // use.
    DestroyJoint(true);
    Behaviour::CleanupBeforeDestroy();
}

void Joint2D::InitializeClass()
{
    RegisterRenamedFieldForDerived("Joint2D", "m_CollideConnected", "m_EnableCollision");
}

void Joint2D::Reset()
{
    Behaviour::Reset();
    m_EnableCollision = false;
    m_ConnectedRigidBody = 0;
    // Infinity fails the isfinite tests in IsBreakable, so a reset joint has no break limit.
    m_BreakForce = std::numeric_limits<float>::infinity();
    m_BreakTorque = std::numeric_limits<float>::infinity();
}

void Joint2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // The negated test also catches NaN, which a plain "<= 0" would let through. The resulting 0
    // is a finite limit, so the joint counts as breakable.
    if (!(m_BreakForce > 0.0f))
        m_BreakForce = 0.0f;
    if (!(m_BreakTorque > 0.0f))
        m_BreakTorque = 0.0f;
}

// The one field list behind writing, reading, converting and the type tree, so these cannot drift
// apart. Names and order are the stored format; a change to them calls for a look at
// kJoint2DVersion.
template<class TTransfer>
void Joint2D::TransferFields(TTransfer& transfer)
{
    transfer.SetVersion(kJoint2DVersion);
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    // The bool takes less than an aligned slot, so the stream is padded before the reference that
    // follows.
    transfer.Align();
    TransferPPtr(transfer, m_ConnectedRigidBody, "m_ConnectedRigidBody", "PPtr<Rigidbody2D>");
    transfer.Transfer(m_BreakForce, "m_BreakForce", kBreakMeta);
    transfer.Transfer(m_BreakTorque, "m_BreakTorque", kBreakMeta);
}

void Joint2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Joint2D::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void Joint2D::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    transfer.TransferReference(m_ConnectedRigidBody, 0, nullptr);
}

void Joint2D::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Joint2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

Rigidbody2D* Joint2D::GetConnectedBody() const
{
    // Resolved from the ID on each call, so a destroyed body yields null instead of a dangling
    // pointer. FindBodies then joins to the ground body, just as for ID 0.
    return m_ConnectedRigidBody != 0 ? dynamic_object_cast<Rigidbody2D>(InstanceIdToObject(m_ConnectedRigidBody)) : nullptr;
}

PhysicsScene2D* Joint2D::GetScene() const
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    PhysicsScene2D* scene = manager != nullptr ? manager->GetPhysicsScene(m_SceneHandle) : nullptr;
    // The stored pointer is only compared, not followed, until the handle lookup returns the same
    // address. This covers both a destroyed scene and a handle that now leads to another one.
    return scene != nullptr && scene == m_PhysicsScene ? scene : nullptr;
}

void Joint2D::EnterUpdateLists()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // Pointer and handle must be set before RecreateJoint, which creates nothing while GetScene
    // returns null.
    m_PhysicsScene = manager != nullptr && GetGameObjectPtr() != nullptr ? manager->GetPhysicsSceneOf(GetGameObject()) : nullptr;
    m_SceneHandle = m_PhysicsScene != nullptr ? m_PhysicsScene->handle : -1;
    RecreateJoint(false);
}

void Joint2D::LeaveUpdateLists()
{
    // Must come before the scene is cleared: DestroyJoint reaches both the world and the breakable
    // list through GetScene.
    DestroyJoint(false);
    m_PhysicsScene = nullptr;
    m_SceneHandle = -1;
}

void Joint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Mode 0 and modes containing bit 4 rebuild the joint. Mode 2 only records the connected body
    // and returns, while mode 6 rebuilds because 6 & 4 is 4.
    if (mode != 0 && (mode & 4) == 0)
    {
        m_LastConnectedBody = m_ConnectedRigidBody;
        return;
    }
    m_Configured = false;
    // The reference angle is forgotten only when the connected body differs from the one last
    // recorded; other edits keep it.
    RecreateJoint(m_ConnectedRigidBody != m_LastConnectedBody);
    m_LastConnectedBody = m_ConnectedRigidBody;
    if (mode == 0)
    {
        if (Rigidbody2D* own = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Rigidbody2D>() : nullptr)
            own->RefreshAttachedColliders();
        if (Rigidbody2D* connected = GetConnectedBody())
            connected->RefreshAttachedColliders();
    }
}

void Joint2D::Deactivate(DeactivateReason reason)
{
    m_Configured = false;
    // Plain disabling keeps the reference angle for the next activation; only destruction of the
    // component or its GameObject forgets it.
    DestroyJoint(reason == kComponentBeingDestroyedDeactivate || reason == kGameObjectBeingDestroyedDeactivate);
    Behaviour::Deactivate(reason);
}

// The flag is unused here and exists for overrides that save a reference angle. Calling this
// without a live joint is harmless, and the member is cleared before the world frees the joint.
void Joint2D::DestroyJoint(bool)
{
    SetBreakable(false);
    if (m_Joint == nullptr)
        return;
    m_Configured = false;
    orvan::physics2d::Joint* joint = m_Joint;
    m_Joint = nullptr;
    // A scene destroyed first took its world and the joint with it.
    if (PhysicsScene2D* scene = GetScene(); scene != nullptr && scene->world != nullptr)
        scene->world->DestroyJoint(joint);
}

void Joint2D::RecreateJoint(bool forgetReferenceAngle)
{
    DestroyJoint(forgetReferenceAngle);
    // An inactive or disabled component ends up with no joint; EnterUpdateLists calls here again
    // later.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy() && GetEnabled() && GetScene() != nullptr)
        CreateJoint();
}

void Joint2D::SetConnectedBody(Rigidbody2D* body)
{
    if (!HasConnectedBody())
    {
        WarningStringObject(FormatString(kConnectedNotSettableWarning, GetTypeDescriptor()->className).c_str(), GetInstanceID());
        return;
    }
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (body != nullptr && manager != nullptr && GetGameObjectPtr() != nullptr && body->GetGameObjectPtr() != nullptr &&
        manager->GetPhysicsSceneHandle(body->GetGameObject()) != manager->GetPhysicsSceneHandle(GetGameObject()))
    {
        WarningStringObject(FormatString(kConnectedOtherSceneWarning, GetTypeDescriptor()->className).c_str(), GetInstanceID());
        return;
    }
    m_ConnectedRigidBody = body != nullptr ? body->GetInstanceID() : 0;
    // Recorded now so that the next AwakeAfterLoad does not take this for a new change and forget
    // the reference angle again.
    m_LastConnectedBody = m_ConnectedRigidBody;
    // Has to precede the rebuild, so that the joint is made from up-to-date body poses.
    if (manager != nullptr)
        manager->AutoSyncTransforms();
    RecreateJoint(true);
}

void Joint2D::SetBreakForce(float force)
{
    if (std::isnan(force))
        return;
    m_BreakForce = BreakValue(force);
    // A new limit needs no new joint, only a possible change of list membership: going from 10 to
    // infinity with infinite torque takes the joint off the list.
    if (m_Joint != nullptr)
        SetBreakable(IsBreakable());
}

void Joint2D::SetBreakTorque(float torque)
{
    if (std::isnan(torque))
        return;
    m_BreakTorque = BreakValue(torque);
    if (m_Joint != nullptr)
        SetBreakable(IsBreakable());
}

bool Joint2D::IsBreakable() const
{
    return std::isfinite(m_BreakForce) || std::isfinite(m_BreakTorque);
}

void Joint2D::SetBreakable(bool on)
{
    // m_Breakable mirrors membership of the list, so this return also prevents duplicate entries.
    if (on == m_Breakable)
        return;
    PhysicsScene2D* scene = GetScene();
    if (scene == nullptr)
    {
        m_Breakable = false;
        return;
    }
    dynamic_array<Joint2D*>& list = scene->breakableJoints;
    if (on)
        list.push_back(this);
    else
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == this)
            {
                // The last entry fills the gap, so order is not kept: removing A from A, B, C
                // leaves C, B.
                list[i] = list.back();
                list.pop_back();
                break;
            }
    m_Breakable = on;
}

Rigidbody2D* Joint2D::FindOwnRigidbody() const
{
    Rigidbody2D* own = GetGameObject().QueryComponent<Rigidbody2D>();
    if (own == nullptr)
    {
        WarningStringObject(FormatString(kJointNoRigidbodyWarning, GetGameObject().GetName()).c_str(), GetInstanceID());
        return nullptr;
    }
    // Bodies are made on demand, so a joint may be created before its rigid body has made its own.
    own->CreateBody();
    return own;
}

bool Joint2D::FindBodies(orvan::physics2d::Body*& bodyA, orvan::physics2d::Body*& bodyB)
{
    // Some failures below return after one or both outputs are set, so callers must go by the
    // return value and not by the pointers.
    bodyA = bodyB = nullptr;
    PhysicsScene2D* scene = GetScene();
    if (scene == nullptr || GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return false;
    Rigidbody2D* own = FindOwnRigidbody();
    if (own == nullptr || own->GetBody() == nullptr)
        return false;
    bodyA = own->GetBody();
    Rigidbody2D* connected = GetConnectedBody();
    if (connected != nullptr)
    {
        connected->CreateBody();
        bodyB = connected->GetBody();
    }
    else
        bodyB = scene->groundBody;
    const char* name = GetGameObject().GetName();
    if (bodyB == nullptr)
        return false;
    if (bodyA == bodyB)
    {
        WarningStringObject(FormatString(kJointToItselfWarning, name).c_str(), GetInstanceID());
        return false;
    }
    if (bodyA->GetWorld() != bodyB->GetWorld())
    {
        WarningStringObject(FormatString(kJointOtherSceneWarning, name).c_str(), GetInstanceID());
        return false;
    }
    return true;
}

void Joint2D::AdoptJoint(orvan::physics2d::Joint* joint)
{
    m_Joint = joint;
    if (joint == nullptr)
        return;
    joint->SetUserData(this);
    WakeUnlessStartingAsleep(joint->GetBodyA());
    WakeUnlessStartingAsleep(joint->GetBodyB());
    // Needs m_PhysicsScene to be current, since the list belongs to the scene.
    SetBreakable(IsBreakable());
    m_Configured = IsGamePlaying();
}

bool Joint2D::ShouldBreak(float deltaTime) const
{
    // The comparison is strict: with a limit of 10, a reaction of (6, 8) has magnitude 10 and
    // holds, while (6, 9) breaks the joint. An infinite limit skips the reaction query.
    if (std::isfinite(m_BreakForce) && Magnitude(GetReactionForce(deltaTime)) > m_BreakForce)
        return true;
    // Compared with its sign: a reaction torque in the negative sense never breaks the joint.
    return std::isfinite(m_BreakTorque) && GetReactionTorque(deltaTime) > m_BreakTorque;
}

void Joint2D::BreakOverloadedJoints(PhysicsScene2D& scene, float deltaTime)
{
    if (scene.breakableJoints.empty())
        return;
    // Collected first by instance ID: the message runs scripts that may add, remove or destroy
    // joints, so each is looked up again before it is told and before it goes.
    dynamic_array<int32_t> broken(kMemTempAlloc);
    for (Joint2D* joint : scene.breakableJoints)
        if (joint->m_Joint != nullptr && joint->ShouldBreak(deltaTime))
            broken.push_back(joint->GetInstanceID());
    for (int32_t id : broken)
    {
        auto* joint = dynamic_object_cast<Joint2D>(InstanceIdToObject(id));
        if (joint == nullptr || joint->GetGameObjectPtr() == nullptr)
            continue;
        // Handlers may not destroy objects immediately while the message is being delivered; the
        // previous flags are put back right after it.
        const int restricted = SetRestrictedCallbackFlags(GetRestrictedCallbackFlags() | kNoImmediateDestruction);
        MessageData data;
        data.type = kOnJointBreak2D.parameterType;
        // The cast to Object comes first so that the integer carries the address of the Object
        // base, whatever the joint's own type.
        data.data = reinterpret_cast<int64_t>(static_cast<Object*>(joint));
        SendMessageToComponents(joint->GetGameObject(), kOnJointBreak2D, data);
        SetRestrictedCallbackFlags(restricted);
        joint = dynamic_object_cast<Joint2D>(InstanceIdToObject(id));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
            DestroyObjectChecked(joint, false);
    }
}
