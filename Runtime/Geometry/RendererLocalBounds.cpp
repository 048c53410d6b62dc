/*
 * Finds a game object's renderer and re-expresses its local bounds in the space of the renderer's
 * transform. The output is zeroed first, so each early return leaves the zero box.
 */
#include "Runtime/Geometry/RendererLocalBounds.h"

#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/Math/Kernels/MatrixKernels.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"

bool GetRendererLocalBounds(GameObject& gameObject, AABB& out)
{
    out = kZeroAABB;
    // A renderer that cannot give its bounds counts as none.
    auto* renderer = dynamic_cast<RendererBoundsSource*>(gameObject.QueryComponentByType(GetClassType(kClassRow_Renderer)));
    if (renderer == nullptr)
        return false;
    // Must come before the matrix and bounds are read, or they could be stale.
    renderer->UpdateTransformInfo();
    const Matrix4x4f& world = renderer->GetWorldMatrix();
    const AABB local = renderer->GetLocalBounds();
    if (local.m_Extent == MathConstants::zero)
        return false;
    const Matrix4x4f worldToLocal = renderer->GetWorldToLocalMatrix();
    Matrix4x4f toLocal;
    // When the two matrices are exact inverses the product is the identity and the box keeps its
    // size and place.
    MultiplyMatrices4x4_NEON(&worldToLocal, &world, &toLocal);
    TransformAABB(local, toLocal, out);
    return true;
}
