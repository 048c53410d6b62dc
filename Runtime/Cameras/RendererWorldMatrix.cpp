/*
 * Stores a renderer's new world matrix beside the previous frame's, derives its world bounds and
 * copies them to the culling scene if it is registered there.
 */
#include <cmath>

#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/Renderer.h"

void Renderer::ApplyWorldMatrix(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame, bool keepMirroredBit)
{
    TransformInfo& info = m_RendererData.transformInfo;
    // Only the first call in a frame moves the old matrix to previous, so repeated calls keep it;
    // -1 means no earlier update, hence no motion.
    if (m_LastTransformUpdateFrame != frame)
    {
        info.previousWorldMatrix = m_LastTransformUpdateFrame == -1 ? worldMatrix : info.worldMatrix;
        m_LastTransformUpdateFrame = frame;
    }
    info.worldMatrix = worldMatrix;
    info.worldMatrix.Get(3, 0) = 0.0f;
    info.worldMatrix.Get(3, 1) = 0.0f;
    info.worldMatrix.Get(3, 2) = 0.0f;
    info.worldMatrix.Get(3, 3) = 1.0f;
    info.transformType = keepMirroredBit ? transformType : transformType & ~kTransformOddNegativeScale;
    const Matrix4x4f& m = info.worldMatrix;
    const Vector3f e = info.localAABB.m_Extent;
    // Absolute values keep the box enclosing: turned 90 degrees about z, extent (2, 1, 0) becomes
    // (1, 2, 0).
    Vector3f extent;
    for (int r = 0; r < 3; ++r)
        extent[r] = std::fabs(m.Get(r, 0)) * e.x + std::fabs(m.Get(r, 1)) * e.y + std::fabs(m.Get(r, 2)) * e.z;
    info.worldAABB = AABB(m.MultiplyPoint3(info.localAABB.m_Center), extent);
    if (IsRegistered())
        if (CullingScene* scene = GetCullingScene())
            scene->GetNodeBounds(GetCullingSceneHandle()) = info.worldAABB;
}
