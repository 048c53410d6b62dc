#pragma once
// A collider of arbitrary closed paths, decomposed into convex polygon shapes of at most 8
// corners; with tiling in effect it would follow the tiled sprite instead.
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Physics2D/ColliderTilingExtension.h"
#include "Runtime/Physics2D/Collider2D.h"

class PolygonCollider2D : public Collider2D, public ColliderTilingExtension
{
    ORVAN_DECLARE_OBJECT_CLASS(PolygonCollider2D)
public:
    PolygonCollider2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();

    void Reset() override;
    // The physics outline of the sprite its SpriteRenderer draws; without one, or when that gives no
    // path, a regular pentagon fitted to the renderer's local bounds (size 1 at the origin without
    // a renderer). Then takes the sprite renderer's tiling.
    void ResetWithContext() override;
    void CheckConsistency() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    int GetCompositeCapability() const override { return 2; }
    bool CreateShapes(ColliderShapeList2D& shapes, const Matrix4x4f& colliderToBody) override;
    void RefreshTiling() override { RecreateFixtures(nullptr); }

    const Polygon2D& GetPoints() const { return m_Points; }
    // Replaces the outline and rebuilds the fixtures.
    void SetPoints(const Polygon2D& points);
    Polygon2D& GetPointsForWrite() { return m_Points; }

private:
    // One regular pentagon, starting at the top and running counter-clockwise.
    void SetPentagon();

    Polygon2D m_Points;
};
