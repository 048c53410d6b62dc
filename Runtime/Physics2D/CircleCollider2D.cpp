/*
 * Keeps a circle's radius within limits and turns it into one shape in body space when the base
 * class builds fixtures. Loading and resetting write the fields and leave the fixtures alone,
 * while SetRadius rebuilds them at once. The transfer methods run the base's fields before the
 * radius, so reading follows the order of writing.
 */
#include "Runtime/Physics2D/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/RendererLocalBounds.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/FiniteValueCheck2D.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Transform/Transform.h"

ORVAN_IMPLEMENT_CLASS(CircleCollider2D, nullptr, nullptr, nullptr)

namespace
{
constexpr int kCircleCollider2DVersion = 2;
}

void CircleCollider2D::Reset()
{
    Collider2D::Reset();
    m_Radius = 0.5f;
}

void CircleCollider2D::ResetWithContext()
{
    AABB bounds;
    if (GetGameObjectPtr() == nullptr || !GetRendererLocalBounds(GetGameObject(), bounds))
        return;
    // The longer axis decides: extents of 2 by 0.5 give radius 2, and empty bounds give
    // kMinRadius.
    m_Radius = std::clamp(std::max(bounds.m_Extent.x, bounds.m_Extent.y), kMinRadius, kMaxRadius);
    SetOffsetInternal(Vector2f(bounds.m_Center.x, bounds.m_Center.y));
}

void CircleCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    // The finite check comes before the clamp, because comparisons with NaN are false and a clamp
    // would let it through.
    m_Radius = std::clamp(FiniteOr(m_Radius, 0.5f, "m_Radius", GetInstanceID()), kMinRadius, kMaxRadius);
}

template<class TTransfer>
void CircleCollider2D::TransferFields(TTransfer& transfer)
{
    transfer.SetVersion(kCircleCollider2DVersion);
    transfer.Transfer(m_Radius, "m_Radius");
}

void CircleCollider2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Collider2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void CircleCollider2D::TransferRead(StreamReadTransfer& transfer)
{
    Collider2D::TransferRead(transfer);
    TransferFields(transfer);
}

void CircleCollider2D::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Collider2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void CircleCollider2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Collider2D::TransferConvertingRead(transfer);
    TransferFields(transfer);
    // Data up to version 1 names the centre m_Center here. It is read after the base's fields,
    // which would otherwise overwrite it.
    if (transfer.StoredVersionAtMost(1))
    {
        Vector2f center = GetOffset();
        TransferVector2f(transfer, center, "m_Center");
        // The loaded value goes in as it is; CheckConsistency zeroes a non-finite one.
        SetOffsetInternal(center);
    }
}

void CircleCollider2D::SetRadius(float radius)
{
    if (!IsFiniteArgument(radius, "radius", GetInstanceID()))
        return;
    m_Radius = std::clamp(radius, kMinRadius, kMaxRadius);
    RecreateFixtures(nullptr);
}

bool CircleCollider2D::CreateShapes(ColliderShapeList2D& shapes, const Matrix4x4f& m)
{
    if (GetGameObjectPtr() == nullptr || !IsActive())
        return false;
    const Vector2f offset = GetOffset();
    const Vector3f scale = GetGameObject().GetTransformPtr<Transform>()->GetLossyScale();
    // A circle cannot stretch into an ellipse, so the larger absolute scale counts: radius 0.5
    // under scale (-3, 2) becomes 1.5.
    const float s = std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (!shapes.push_back(ColliderShape2D()))
        return false;
    ColliderShape2D& shape = shapes.back();
    shape.isCircle = true;
    shape.circle.m_p.Set(m.Get(0, 3) + m.Get(0, 0) * offset.x + m.Get(0, 1) * offset.y,
        m.Get(1, 3) + m.Get(1, 0) * offset.x + m.Get(1, 1) * offset.y);
    shape.circle.m_radius = std::clamp(std::max(m_Radius * s, kMinRadius), kMinRadius, kMaxRadius);
    return true;
}
