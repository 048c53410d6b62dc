#pragma once
// A collider of one rectangle around its offset, rounded by an edge radius; with tiling in
// effect it follows the tiled sprite instead.
#include "Runtime/Physics2D/ColliderTilingExtension.h"
#include "Runtime/Physics2D/Collider2D.h"

class BoxCollider2D : public Collider2D, public ColliderTilingExtension
{
    ORVAN_DECLARE_OBJECT_CLASS(BoxCollider2D)
public:
    static constexpr float kMinSize = 0.0001f;
    static constexpr float kMaxEdgeRadius = 1000000.0f;

    BoxCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode) {}

    static void InitializeClass();

    void Reset() override;
    // Takes the sprite renderer's tiling, then fits the box to the sprite renderer's bounds, or to
    // any renderer's local bounds; the size stays without bounds.
    void ResetWithContext() override;
    void CheckConsistency() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    int GetCompositeCapability() const override { return 1; }
    bool CreateShapes(ColliderShapeList2D& shapes, const Matrix4x4f& colliderToBody) override;
    void RefreshTiling() override { RecreateFixtures(nullptr); }

    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);
    float GetEdgeRadius() const { return m_EdgeRadius; }
    void SetEdgeRadius(float radius);

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    Vector2f m_Size{1.0f, 1.0f};
    float m_EdgeRadius = 0.0f;
};
