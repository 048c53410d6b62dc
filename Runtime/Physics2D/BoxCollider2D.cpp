/*
 * Builds the Box2D polygons of a box collider from its size, offset and edge radius, or from the
 * tiled outline of a sprite. Setters sanitise their input and then rebuild the fixtures, while
 * loaded values are repaired in CheckConsistency. CreateShapes turns the current fields into
 * polygons under the matrix it is given and appends them to the caller's list.
 */
#include "Runtime/Physics2D/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/RendererLocalBounds.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics2D/FiniteValueCheck2D.h"
#include "Runtime/Physics2D/SpriteColliderSource2D.h"
#include "Runtime/Physics2D/TiledColliderOutline2D.h"
#include "Runtime/Physics2D/World/PolygonHull.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"

ORVAN_IMPLEMENT_CLASS(BoxCollider2D, &BoxCollider2D::InitializeClass, nullptr, nullptr)

namespace
{
constexpr int kBoxCollider2DVersion = 2;
// The square of 0.0025, as the hull builder takes a squared distance.
constexpr float kBoxWeldDistanceSquared = 6.25e-6f;
}

void BoxCollider2D::InitializeClass()
{
    // Lets a change of the sprite's tiling property reach box colliders through the message
    // system.
    GetMessageHandlers().RegisterMessageHandler(
        GetClassTypeStatic(), kOnSpriteTilingPropertyChange, &HandleSpriteTilingPropertyChange<BoxCollider2D>, nullptr);
}

void BoxCollider2D::Reset()
{
    Collider2D::Reset();
    ResetTiling();
    m_Size = Vector2f(1.0f, 1.0f);
    m_EdgeRadius = 0.0f;
}

void BoxCollider2D::ResetWithContext()
{
    // Without a game object or a renderer with bounds, the size and offset already set stay as
    // they are.
    if (GetGameObjectPtr() == nullptr)
        return;
    GameObject& gameObject = GetGameObject();
    const bool hasSpriteRenderer = FetchSpriteTilingProperty(gameObject);
    // The sprite renderer's box when it draws a sprite, else whatever renderer the object has.
    AABB bounds;
    // The short circuit matters: the sprite renderer is dereferenced only when one was found.
    const bool found = hasSpriteRenderer && GetSpriteRendererLocalBounds(*FindSpriteRenderer(gameObject), bounds);
    if (!found && !GetRendererLocalBounds(gameObject, bounds))
        return;
    // Extents are half sizes, so an extent of 0.5 gives a size of 1.
    m_Size = Vector2f(2.0f * bounds.m_Extent.x, 2.0f * bounds.m_Extent.y);
    SetOffsetInternal(Vector2f(bounds.m_Center.x, bounds.m_Center.y));
}

void BoxCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    // Must come before the lower bound, because std::max(NaN, kMinSize) returns NaN.
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
        m_Size = Vector2f(1.0f, 1.0f);
    m_Size.x = std::max(m_Size.x, kMinSize);
    m_Size.y = std::max(m_Size.y, kMinSize);
    if (!std::isfinite(m_EdgeRadius) || m_EdgeRadius < 0.0f)
        m_EdgeRadius = 0.0f;
    m_EdgeRadius = std::min(m_EdgeRadius, kMaxEdgeRadius);
}

template<class TTransfer>
void BoxCollider2D::TransferFields(TTransfer& transfer)
{
    TransferTiling(transfer);
    // The version lets the converting read recognise data that still needs the m_Center step.
    transfer.SetVersion(kBoxCollider2DVersion);
    TransferVector2f(transfer, m_Size, "m_Size");
    transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
}

void BoxCollider2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Collider2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void BoxCollider2D::TransferRead(StreamReadTransfer& transfer)
{
    Collider2D::TransferRead(transfer);
    TransferFields(transfer);
}

void BoxCollider2D::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Collider2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void BoxCollider2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Collider2D::TransferConvertingRead(transfer);
    TransferFields(transfer);
    // Version 1 data names the offset m_Center. It is read after the base class's fields so that
    // it replaces the offset set there.
    if (transfer.StoredVersionAtMost(1))
    {
        Vector2f center = GetOffset();
        TransferVector2f(transfer, center, "m_Center");
        SetOffsetInternal(center);
    }
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    // One test covers both components, since a NaN or infinity in either makes the sum non-finite.
    if (!IsFiniteArgument(size.x + size.y, "size", GetInstanceID()))
        return;
    const float dx = size.x - m_Size.x, dy = size.y - m_Size.y;
    // Compares the squared distance with the stored size. A skipped change leaves m_Size alone, so
    // slow growth still takes effect once its total passes the threshold.
    if (dx * dx + dy * dy <= kChangeThreshold)
        return;
    m_Size.x = size.x > kMinSize ? size.x : kMinSize;
    m_Size.y = size.y > kMinSize ? size.y : kMinSize;
    RecreateFixtures(nullptr);
}

void BoxCollider2D::SetEdgeRadius(float radius)
{
    if (!IsFiniteArgument(radius, "edgeRadius", GetInstanceID()))
        return;
    // A negative radius becomes 0. Unlike SetSize, this rebuilds the fixtures even when the value
    // is unchanged.
    m_EdgeRadius = std::clamp(radius, 0.0f, kMaxEdgeRadius);
    RecreateFixtures(nullptr);
}

bool BoxCollider2D::CreateShapes(ColliderShapeList2D& shapes, const Matrix4x4f& m)
{
    if (GetGameObjectPtr() == nullptr || !IsActive())
        return false;
    const Vector2f offset = GetOffset();
    const float w = m_Size.x * 0.5f, h = m_Size.y * 0.5f;
    Polygon2D outline(kMemTempAlloc);
    Polygon2D::Path corners(kMemTempAlloc);
    // Counter-clockwise from the lower left, so corners[0] is the minimum and corners[2] the
    // maximum that the tiling hook takes. Offset (1, 0) and size (2, 4) give (0, -2), (2, -2), (2,
    // 2), (0, 2).
    for (const Vector2f& corner : {Vector2f(offset.x - w, offset.y - h), Vector2f(offset.x + w, offset.y - h),
             Vector2f(offset.x + w, offset.y + h), Vector2f(offset.x - w, offset.y + h)})
        corners.push_back(corner);
    bool tiled = false;
    if (IsTilingInEffect())
    {
        const TiledColliderOutlineHooks& hooks = GetTiledColliderOutlineHooks();
        // Without a hook, tiled stays false and the collider falls back to the plain box.
        if (hooks.rectangle == nullptr)
            ReportTiledOutlineUnsupported(GetInstanceID());
        else
        {
            tiled = true;
            if (!hooks.rectangle(GetSpriteTilingProperty(), corners[0], corners[2], kTiledColliderOutlineTolerance, outline))
                return false;
        }
    }
    if (!tiled)
        outline.SetPath(0, corners);

    const float radius = m_EdgeRadius + GetPolygonRadius();
    const size_t before = shapes.size();
    for (size_t p = 0; p < outline.GetPathCount(); ++p)
    {
        const Polygon2D::Path& path = outline.GetPath(p);
        // Only rectangles fit the four-point array; paths of another length are skipped.
        if (path.size() != 4)
            continue;
        b2Vec2 points[4];
        // Applies the matrix's x and y rows to a point at z = 0, with the translation from column
        // 3.
        for (int i = 0; i < 4; ++i)
            points[i].Set(m.Get(0, 3) + m.Get(0, 0) * path[i].x + m.Get(0, 1) * path[i].y,
                m.Get(1, 3) + m.Get(1, 0) * path[i].x + m.Get(1, 1) * path[i].y);
        ColliderShape2D shape;
        // A rectangle that yields no valid polygon is dropped, and the others are still added.
        if (!orvan::physics2d::SetPolygonFromPoints(shape.polygon, points, 4, kBoxWeldDistanceSquared))
            continue;
        shape.polygon.m_radius = radius;
        // When the list cannot grow, the shapes added so far are kept.
        if (!shapes.push_back(shape))
            break;
    }
    // The list may already hold entries on arrival, so success means that this call added at least
    // one.
    return shapes.size() > before;
}
