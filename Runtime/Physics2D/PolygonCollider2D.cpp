/*
 * Keeps an outline of closed paths in m_Points and turns it into convex shapes for the physics
 * body. The outline comes from SetPoints, from stored data, or from ResetWithContext, which takes
 * it from a sprite or falls back to a pentagon. CreateShapes reads it, or a tiled version of it
 * when sprite tiling is in effect, and leaves the splitting to DecomposePolygonPaths. Of the
 * methods here that change the outline, SetPoints is the one that directly asks for new fixtures.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Geometry/Polygon2DTransfer.h"
#include "Runtime/Geometry/RendererLocalBounds.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics2D/PolygonDecomposition2D.h"
#include "Runtime/Physics2D/SpriteColliderSource2D.h"
#include "Runtime/Physics2D/TiledColliderOutline2D.h"
#include "Runtime/Physics2D/TiledPathMerge2D.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(PolygonCollider2D, &PolygonCollider2D::InitializeClass, nullptr, nullptr)

namespace
{
constexpr int kPolygonCollider2DVersion = 1;
constexpr int kPentagonCorners = 5;
}

PolygonCollider2D::PolygonCollider2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
    , m_Points(kMemPhysics2D)
{
}

void PolygonCollider2D::InitializeClass()
{
    GetMessageHandlers().RegisterMessageHandler(
        GetClassTypeStatic(), kOnSpriteTilingPropertyChange, &HandleSpriteTilingPropertyChange<PolygonCollider2D>, nullptr);
    // Data that holds the outline under the name m_Poly is read into m_Points.
    RegisterRenamedField("PolygonCollider2D", "m_Poly", "m_Points");
}

void PolygonCollider2D::Reset()
{
    Collider2D::Reset();
    ResetTiling();
    m_Points.SetPathCount(0);
}

void PolygonCollider2D::ResetWithContext()
{
    GameObject* gameObject = GetGameObjectPtr();
    const SpriteRenderer* renderer = gameObject != nullptr ? FindSpriteRenderer(*gameObject) : nullptr;
    const Sprite* sprite = renderer != nullptr ? renderer->ResolveSpriteObject() : nullptr;
    if (sprite != nullptr)
        GetSpritePhysicsOutline(*sprite, m_Points);
    // The sprite test is needed beside the path count: without a sprite m_Points may still hold
    // earlier paths, which would keep the pentagon from being set.
    if (sprite == nullptr || m_Points.GetPathCount() == 0)
        SetPentagon();
    if (gameObject != nullptr)
        FetchSpriteTilingProperty(*gameObject);
}

void PolygonCollider2D::SetPentagon()
{
    // Fitted to the renderer's local bounds, or at the origin with size 1 without them.
    Vector2f center(0.0f, 0.0f);
    float size = 1.0f;
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetRendererLocalBounds(GetGameObject(), bounds))
    {
        center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
        // The larger half-extent becomes the distance from centre to corner, so extents 2 and 0.5
        // give 2 and the pentagon reaches past the short side.
        size = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
        // Written as a negation so that NaN, like zero or a negative size, also ends as 1.
        if (!(size > 0.0f))
            size = 1.0f;
    }
    Polygon2D::Path pentagon(kMemTempAlloc);
    for (int i = 0; i < kPentagonCorners; ++i)
    {
        const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / kPentagonCorners;
        // The minus before the sine gives the counter-clockwise order: with centre 0 and size 1
        // the corners begin (0, 1), (-0.951, 0.309).
        pentagon.push_back(Vector2f(center.x - size * std::sin(angle), center.y + size * std::cos(angle)));
    }
    m_Points.SetPathCount(0);
    m_Points.SetPath(0, pentagon);
}

void PolygonCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    m_Points.SanitizePoints();
}

void PolygonCollider2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Collider2D::TransferWrite(transfer);
    TransferTiling(transfer);
    TransferPolygon2DBinaryWrite(m_Points, transfer);
}

void PolygonCollider2D::TransferRead(StreamReadTransfer& transfer)
{
    Collider2D::TransferRead(transfer);
    TransferTiling(transfer);
    TransferPolygon2DBinaryRead(m_Points, transfer);
}

void PolygonCollider2D::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Collider2D::TransferTypeTree(transfer);
    TransferTiling(transfer);
    transfer.SetVersion(kPolygonCollider2DVersion);
    transfer.BeginField("m_Points", "Polygon2D", &m_Points, 0);
    TransferPolygon2DTypeTree(m_Points, transfer);
    transfer.EndField();
}

void PolygonCollider2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Collider2D::TransferConvertingRead(transfer);
    TransferTiling(transfer);
    transfer.SetVersion(kPolygonCollider2DVersion);
    // An absent field leaves m_Points as it is; EndField belongs only to a field that BeginField
    // found.
    if (transfer.BeginField("m_Points", "Polygon2D", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    TransferPolygon2DConvertingRead(m_Points, transfer);
    transfer.EndField();
}

void PolygonCollider2D::SetPoints(const Polygon2D& points)
{
    m_Points.SetPathCount(static_cast<uint32_t>(points.GetPathCount()));
    for (size_t i = 0; i < points.GetPathCount(); ++i)
        m_Points.SetPath(static_cast<int32_t>(i), points.GetPath(i));
    // The points are cleaned before the rebuild, so the fixtures are made from the same outline
    // that GetPoints returns.
    m_Points.SanitizePoints();
    RecreateFixtures(nullptr);
}

bool PolygonCollider2D::CreateShapes(ColliderShapeList2D& shapes, const Matrix4x4f& colliderToBody)
{
    // Only the first path's size is tested here; later paths with under three points are skipped
    // one by one in DecomposePolygonPaths.
    if (GetGameObjectPtr() == nullptr || !IsActive() || m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() < 3)
        return false;
    if (IsTilingInEffect())
    {
        // Two kinds of failure differ: with no hook installed the collider reports it and goes on
        // with the plain outline, while a hook or merge that fails gives no shapes at all.
        const TiledColliderOutlineHooks& hooks = GetTiledColliderOutlineHooks();
        if (hooks.paths == nullptr)
            ReportTiledOutlineUnsupported(GetInstanceID());
        else
        {
            // The tiled paths stand in for the outline in this decomposition only.
            Polygon2D tiled(kMemTempAlloc);
            Polygon2D merged(kMemTempAlloc);
            if (!hooks.paths(GetSpriteTilingProperty(), m_Points, kTiledColliderOutlineTolerance, tiled) ||
                !orvan::physics2d::MergeTiledPaths(tiled, merged))
                return false;
            return orvan::physics2d::DecomposePolygonPaths(merged, colliderToBody, GetOffset(), GetPolygonRadius(), shapes);
        }
    }
    return orvan::physics2d::DecomposePolygonPaths(m_Points, colliderToBody, GetOffset(), GetPolygonRadius(), shapes);
}
