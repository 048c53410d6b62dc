/*
 * Keeps the settings of a spring between two anchors and carries them into a distance joint of the
 * physics world. Loading, resetting and the setters change the member values first; CreateJoint
 * builds the joint from them, and ApplyToJoint pushes later changes into the joint that exists.
 * The rest length is either the stored distance or, with auto-configuration, the anchors' distance
 * measured when the joint is created.
 */
#include "Runtime/Physics2D/SpringJoint2D.h"

#include <algorithm>

#include "Runtime/Physics2D/FiniteValueCheck2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/DistanceJoint.h"
#include "Runtime/Physics2D/World/World.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"

ORVAN_IMPLEMENT_CLASS(SpringJoint2D, nullptr, nullptr, nullptr)

namespace
{
// The reaction force needs the inverse time step, so shorter steps report zero instead of dividing
// by almost nothing.
constexpr float kMinSpringReactionStep = 1e-4f;
}

SpringJoint2D::SpringJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
{
    SetAutoConfigureDefault(false);
}

void SpringJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    // Has to follow the base reset so that this class's default is the one that stays.
    SetAutoConfigureDefault(false);
    m_AutoConfigureDistance = true;
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    const int32_t id = GetInstanceID();
    // FiniteOr runs first because std::clamp lets a NaN through. A distance of 0 ends up as 0.005.
    m_Distance = std::clamp(FiniteOr(m_Distance, 1.0f, "m_Distance", id), kMinDistance, kMaxValue);
    m_DampingRatio = std::clamp(FiniteOr(m_DampingRatio, 0.0f, "m_DampingRatio", id), 0.0f, 1.0f);
    m_Frequency = std::clamp(FiniteOr(m_Frequency, 1.0f, "m_Frequency", id), 0.0f, kMaxValue);
}

// One field list serves all four transfers, so the written, read and described layouts cannot
// drift apart. The order of the lines is the stored order.
template<class TTransfer>
void SpringJoint2D::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    // Pads after the one-byte bool so the floats start aligned.
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

void SpringJoint2D::TransferWrite(StreamWriteTransfer& transfer)
{
    AnchoredJoint2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void SpringJoint2D::TransferRead(StreamReadTransfer& transfer)
{
    AnchoredJoint2D::TransferRead(transfer);
    TransferFields(transfer);
}

void SpringJoint2D::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    AnchoredJoint2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void SpringJoint2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    AnchoredJoint2D::TransferConvertingRead(transfer);
    TransferFields(transfer);
    // Data of version 3 or older keeps its stored distance instead of having it measured in
    // CreateJoint. This comes after the fields are read, so a read cannot undo it.
    if (transfer.StoredVersionAtMost(3))
        m_AutoConfigureDistance = false;
}

void SpringJoint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    AnchoredJoint2D::AwakeAfterLoad(mode);
    if ((mode & 16) != 0)
        ApplyToJoint();
}

void SpringJoint2D::CreateJoint()
{
    orvan::physics2d::Body* bodyA = nullptr;
    orvan::physics2d::Body* bodyB = nullptr;
    if (!FindBodies(bodyA, bodyB))
        return;
    orvan::physics2d::DistanceJointDef def;
    ComputeAnchors(*bodyA, *bodyB, def.localAnchorA, def.localAnchorB);
    // The anchors are local to their bodies and must be brought to world space before measuring.
    // World anchors (0, 0) and (3, 4) give 5, and coinciding anchors give kMinDistance. The result
    // replaces m_Distance, so GetDistance then returns it.
    if (m_AutoConfigureDistance && !IsConfigured())
    {
        const b2Vec2 worldA = b2Mul(bodyA->GetTransform(), def.localAnchorA);
        const b2Vec2 worldB = b2Mul(bodyB->GetTransform(), def.localAnchorB);
        m_Distance = std::clamp(b2Distance(worldA, worldB), kMinDistance, kMaxValue);
    }
    def.length = m_Distance;
    def.frequencyHz = m_Frequency;
    def.dampingRatio = m_DampingRatio;
    AdoptJoint(GetScene()->world->CreateJoint<orvan::physics2d::DistanceJoint>(bodyA, bodyB, GetEnableCollision(), def));
}

Vector2f SpringJoint2D::GetReactionForce(float deltaTime) const
{
    const auto* joint = static_cast<const orvan::physics2d::DistanceJoint*>(GetJoint());
    if (joint == nullptr || deltaTime < kMinSpringReactionStep)
        return Vector2f(0.0f, 0.0f);
    const b2Vec2 force = joint->GetReactionForce(1.0f / deltaTime);
    return Vector2f(force.x, force.y);
}

// The clamping comes before the joint test, so the members stay in range even while no joint
// exists.
void SpringJoint2D::ApplyToJoint()
{
    m_Distance = std::clamp(m_Distance, kMinDistance, kMaxValue);
    m_DampingRatio = std::clamp(m_DampingRatio, 0.0f, 1.0f);
    m_Frequency = std::clamp(m_Frequency, 0.0f, kMaxValue);
    if (auto* joint = static_cast<orvan::physics2d::DistanceJoint*>(GetJoint()))
    {
        joint->SetLength(m_Distance);
        joint->SetDampingRatio(m_DampingRatio);
        joint->SetFrequency(m_Frequency);
    }
}

// A non-finite value leaves the old distance in place. Auto-configuration stays as it was, so a
// later CreateJoint may still replace the distance set here.
void SpringJoint2D::SetDistance(float distance)
{
    if (!IsFiniteArgument(distance, "distance", GetInstanceID()))
        return;
    m_Distance = distance;
    ApplyToJoint();
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    if (!IsFiniteArgument(ratio, "dampingRatio", GetInstanceID()))
        return;
    m_DampingRatio = ratio;
    ApplyToJoint();
}

// A negative frequency is clamped to 0, which makes the joint rigid.
void SpringJoint2D::SetFrequency(float frequency)
{
    if (!IsFiniteArgument(frequency, "frequency", GetInstanceID()))
        return;
    m_Frequency = frequency;
    ApplyToJoint();
}
