/*
 * Stores a joint's two anchors and turns them into the body-local points a Box2D joint is built
 * from. The anchors are kept in unscaled object units, and ComputeAnchors applies the transforms'
 * scale. That method can also write the connected anchor back, so a stored value may come from the
 * bodies' placement rather than from a setter. Changing an anchor while a joint exists rebuilds
 * the joint.
 */
#include "Runtime/Physics2D/AnchoredJoint2D.h"

#include <cmath>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Transform/Transform.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(AnchoredJoint2D, nullptr, nullptr, nullptr)

namespace
{
constexpr uint32_t kAnchorMeta = 0x200000;
constexpr uint32_t kConnectedAnchorMeta = 0xA00000;

void ZeroIfNotFinite(Vector2f& v)
{
    // One bad component resets both, so a half-valid anchor is never kept.
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        v = Vector2f(0.0f, 0.0f);
}

b2Vec2 LossyScaleXY(GameObject& go)
{
    const Vector3f scale = go.GetTransformPtr<Transform>()->GetLossyScale();
    return b2Vec2(scale.x, scale.y);
}
}

void AnchoredJoint2D::Reset()
{
    Joint2D::Reset();
    m_AutoConfigureConnectedAnchor = true;
    m_Anchor = m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::CheckConsistency()
{
    Joint2D::CheckConsistency();
    ZeroIfNotFinite(m_Anchor);
    ZeroIfNotFinite(m_ConnectedAnchor);
}

// The four transfer passes share this one field list, which keeps the described layout and the
// streamed data in the same order.
template<class TTransfer>
void AnchoredJoint2D::TransferAnchorFields(TTransfer& transfer)
{
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    TransferVector2f(transfer, m_Anchor, "m_Anchor", kAnchorMeta);
    TransferVector2f(transfer, m_ConnectedAnchor, "m_ConnectedAnchor", kConnectedAnchorMeta);
}

void AnchoredJoint2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Joint2D::TransferWrite(transfer);
    TransferAnchorFields(transfer);
}

void AnchoredJoint2D::TransferRead(StreamReadTransfer& transfer)
{
    Joint2D::TransferRead(transfer);
    TransferAnchorFields(transfer);
}

void AnchoredJoint2D::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Joint2D::TransferTypeTree(transfer);
    TransferAnchorFields(transfer);
}

void AnchoredJoint2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Joint2D::TransferConvertingRead(transfer);
    TransferAnchorFields(transfer);
    // Older data keeps its stored connected anchor as it is. This has to follow the field
    // transfer, which would otherwise overwrite the flag.
    if (transfer.StoredVersionAtMost(3))
        m_AutoConfigureConnectedAnchor = false;
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    ZeroIfNotFinite(m_Anchor);
    // Without a live joint the value is just stored.
    if (GetJoint() != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    ZeroIfNotFinite(m_ConnectedAnchor);
    if (GetJoint() != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::SetAutoConfigureConnectedAnchor(bool on)
{
    m_AutoConfigureConnectedAnchor = on;
    if (GetJoint() != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::ComputeAnchors(const orvan::physics2d::Body& bodyA, const orvan::physics2d::Body& bodyB, b2Vec2& localA, b2Vec2& localB)
{
    // Box2D transforms hold only position and rotation, so scale goes into the point itself:
    // anchor x 0.5 at scale 2 becomes 1.0.
    const b2Vec2 scaleA = LossyScaleXY(GetGameObject());
    localA.Set(m_Anchor.x * scaleA.x, m_Anchor.y * scaleA.y);
    Rigidbody2D* connected = GetConnectedBody();
    const b2Vec2 scaleB = connected != nullptr ? LossyScaleXY(connected->GetGameObject()) : b2Vec2(1.0f, 1.0f);
    // Once IsConfigured() holds, the stored anchor is used even in automatic mode, so it does not
    // follow later movement of the bodies.
    if (!m_AutoConfigureConnectedAnchor || IsConfigured())
    {
        localB.Set(m_ConnectedAnchor.x * scaleB.x, m_ConnectedAnchor.y * scaleB.y);
        return;
    }
    const b2Vec2 world = b2Mul(bodyA.GetTransform(), localA);
    if (connected != nullptr)
    {
        localB = b2MulT(bodyB.GetTransform(), world);
        // Divides the scale out again so that the branch above restores the same point: local x 3
        // at scale 2 is stored as 1.5. An axis with zero scale stores 0 instead of dividing by it.
        m_ConnectedAnchor = Vector2f(scaleB.x != 0.0f ? localB.x / scaleB.x : 0.0f, scaleB.y != 0.0f ? localB.y / scaleB.y : 0.0f);
    }
    else
    {
        // With no connected body, the anchor is kept in world space and scaleB stays 1.
        localB = world;
        m_ConnectedAnchor = Vector2f(world.x, world.y);
    }
}
