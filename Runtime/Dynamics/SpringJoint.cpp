#include "Runtime/Dynamics/SpringJoint.h"

#include <algorithm>

#include "Kits/PhysicsKit/PhysicsKitJoints.h"
#include "Runtime/Dynamics/JointTransfer.h"
#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
constexpr int kSpringJointVersion = 2;
constexpr uint16_t kDistanceFlagsOn = 0xE;

// Below 0 gives 0; the upper limit also takes +infinity. NaN stays: the setters follow their rule as written.
float ClampSetting(float value, float upper)
{
    return value < 0.0f ? 0.0f : std::min(value, upper);
}

// Into [lower, upper], NaN included (to the lower end).
float ClampLoaded(float value, float lower, float upper)
{
    return value >= lower ? std::min(value, upper) : lower;
}

physkit::DistanceJoint* AsDistance(physkit::Joint* joint)
{
    return joint != nullptr && joint->getConcreteType() == physkit::JointConcreteType::eDISTANCE ? static_cast<physkit::DistanceJoint*>(joint) : nullptr;
}
}

namespace Orvan
{
ORVAN_IMPLEMENT_CLASS(SpringJoint, nullptr, nullptr, nullptr)

SpringJoint::SpringJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
{
}

SpringJoint::~SpringJoint() = default;

void SpringJoint::Reset()
{
    Joint::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.0f;
    m_Spring = 10.0f;
    m_Damper = 0.2f;
    m_Tolerance = 0.025f;
}

void SpringJoint::CheckConsistency()
{
    Joint::CheckConsistency();
    m_Spring = ClampLoaded(m_Spring, 0.0f, kMaxStrength);
    m_Damper = ClampLoaded(m_Damper, 0.0f, kMaxStrength);
    m_MinDistance = ClampLoaded(m_MinDistance, 0.0f, kMaxDistance);
    m_MaxDistance = ClampLoaded(m_MaxDistance, 0.0f, kMaxDistance);
    m_Tolerance = ClampLoaded(m_Tolerance, kMinTolerance, kMaxStrength);
}

template<class TTransfer>
void SpringJoint::TransferFields(TTransfer& transfer)
{
    transfer.SetVersion(kSpringJointVersion);
    TransferJointHead(transfer);
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_Damper, "m_Damper");
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_Tolerance, "m_Tolerance");
    TransferJointTail(transfer);
}

void SpringJoint::TransferWrite(StreamWriteTransfer& transfer)
{
    Joint::TransferWrite(transfer);
    TransferFields(transfer);
}

void SpringJoint::TransferRead(StreamReadTransfer& transfer)
{
    Joint::TransferRead(transfer);
    TransferFields(transfer);
}

void SpringJoint::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Joint::TransferRemap(transfer);
    TransferConnectedBodyRemap(transfer);
}

void SpringJoint::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Joint::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void SpringJoint::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Joint::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void SpringJoint::Create()
{
    WaitForPendingPhysicsJobs();
    if (m_Joint != nullptr && !IsUsable())
        DestroyJoint();
    if (m_Joint == nullptr)
    {
        physkit::Physics* physics = GetPxPhysics();
        Rigidbody* own = RequireOwnBody();
        if (physics == nullptr || own == nullptr)
            return;
        // The kit joint needs the actor it binds to, also when the body has not woken yet.
        if (own->GetActor() == nullptr)
            own->CreateActor(true);
        if (own->GetActor() == nullptr)
            return;
        Rigidbody* connected = GetConnectedBody();
        physkit::RigidActor* connectedActor = connected != nullptr ? connected->GetActor() : nullptr;
        m_Joint = physkit::DistanceJointCreate(*physics, own->GetActor(), physkit::Transform(physkit::Identity), connectedActor,
            physkit::Transform(physkit::Identity));
        if (m_Joint == nullptr)
            return;
    }
    physkit::DistanceJoint& joint = *AsDistance(m_Joint);
    joint.setStiffness(m_Spring);
    joint.setDamping(m_Damper);
    joint.setTolerance(m_Tolerance);
    if (joint.getMinDistance() < m_MaxDistance)
    {
        joint.setMinDistance(m_MinDistance);
        joint.setMaxDistance(m_MaxDistance);
    }
    else
    {
        joint.setMinDistance(m_MaxDistance);
        joint.setMaxDistance(m_MinDistance);
    }
    joint.setDistanceJointFlags(static_cast<uint16_t>(joint.getDistanceJointFlags() | kDistanceFlagsOn));
    SetupJoint(0);
}

void SpringJoint::SetupJointFrames(int32_t flags)
{
    if (IsGameObjectActive() && IsUsable())
        BuildJointFrames(flags);
}

void SpringJoint::SetSpring(float spring)
{
    WaitForPendingPhysicsJobs();
    m_Spring = ClampSetting(spring, kMaxStrength);
    if (IsUsable())
        AsDistance(m_Joint)->setStiffness(m_Spring);
}

void SpringJoint::SetDamper(float damper)
{
    WaitForPendingPhysicsJobs();
    m_Damper = ClampSetting(damper, kMaxStrength);
    if (IsUsable())
        AsDistance(m_Joint)->setDamping(m_Damper);
}

void SpringJoint::SetMaxDistance(float distance)
{
    WaitForPendingPhysicsJobs();
    m_MaxDistance = ClampSetting(distance, kMaxDistance);
    if (IsUsable())
        ApplyDistancesOrdered();
}

void SpringJoint::ApplyDistancesOrdered()
{
    physkit::DistanceJoint& joint = *AsDistance(m_Joint);
    joint.setMinDistance(std::min(m_MinDistance, m_MaxDistance));
    joint.setMaxDistance(std::max(m_MinDistance, m_MaxDistance));
}
}
