#pragma once
// A renderer component for tests: registered as a kind of Renderer, it offers the bounds a test
// sets. Its world matrix becomes current only when UpdateTransformInfo runs, so a test can tell
// whether a query brought it up to date first.
#include "Runtime/Geometry/RendererLocalBounds.h"
#include "Runtime/Math/MathConstants.h"
#include "Runtime/Objects/Component.h"

inline constexpr int32_t kFakeRendererID = 900016;

class FakeRenderer : public Orvan::Component, public RendererBoundsSource
{
    ORVAN_DECLARE_OBJECT_CLASS(FakeRenderer)
public:
    FakeRenderer(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}

    void UpdateTransformInfo() override
    {
        ++updateCount;
        m_WorldMatrix = pendingWorldMatrix;
    }
    const Matrix4x4f& GetWorldMatrix() const override { return m_WorldMatrix; }
    const AABB& GetLocalBounds() const override { return localBounds; }
    Matrix4x4f GetWorldToLocalMatrix() const override { return worldToLocal; }

    Matrix4x4f pendingWorldMatrix = MathConstants::identity;
    AABB localBounds;
    Matrix4x4f worldToLocal = MathConstants::identity;
    int updateCount = 0;

private:
    Matrix4x4f m_WorldMatrix = MathConstants::identity;
};
