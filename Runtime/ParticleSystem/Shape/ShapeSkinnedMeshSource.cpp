/*
 * Keeps the one pointer through which the shape module reaches skinned mesh renderers, and deforms
 * single vertices of a pose on the CPU. Both deformers rewrite position and normal in place, so
 * their order matters: blend-shape offsets are added to whatever is passed in, while skinning
 * multiplies it by a blended bone matrix.
 */
#include "Runtime/ParticleSystem/Shape/ShapeSkinnedMeshSource.h"

namespace
{
// Filled by the skinned-mesh module when it starts; empty in a build without one.
IShapeSkinnedMeshRenderers* gShapeSkinnedMeshRenderers = nullptr;
}

IShapeSkinnedMeshRenderers* GetShapeSkinnedMeshRenderers()
{
    return gShapeSkinnedMeshRenderers;
}

IShapeSkinnedMeshRenderers* SetShapeSkinnedMeshRenderers(IShapeSkinnedMeshRenderers* value)
{
    IShapeSkinnedMeshRenderers* previous = gShapeSkinnedMeshRenderers;
    gShapeSkinnedMeshRenderers = value;
    return previous;
}

void ApplyShapeBlendShapes(const ShapeSkinnedPose& pose, uint32_t vertex, Vector3f& position, Vector3f& normal)
{
    if (vertex >= pose.vertexCount)
        return;
    for (size_t k = 0; k < pose.blendShapeWeights.size(); ++k)
    {
        // With 100 vertices, shape 2's offset of vertex 5 is at 2 * 100 + 5 = 205.
        const size_t at = k * pose.vertexCount + vertex;
        const float w = pose.blendShapeWeights[k];
        if (w == 0.0f)
            continue;
        // Each delta array has its own bounds check, so a pose without normal deltas still moves
        // positions.
        if (at < pose.blendPositionDeltas.size())
            position = position + pose.blendPositionDeltas[at] * w;
        if (at < pose.blendNormalDeltas.size())
            normal = normal + pose.blendNormalDeltas[at] * w;
    }
}

void ApplyShapeSkinning(const ShapeSkinnedPose& pose, uint32_t vertex, Vector3f& position, Vector3f& normal)
{
    if (pose.bonesPerVertex <= 0 || vertex >= pose.boneWeights.size())
        return;
    const BoneWeights4& weights = pose.boneWeights[vertex];
    float m[16] = {};
    const int bones = pose.bonesPerVertex >= 4 ? 4 : pose.bonesPerVertex;
    for (int k = 0; k < bones; ++k)
    {
        const int32_t bone = weights.boneIndex[k];
        // A bone index outside the matrix array adds nothing, and the remaining weights are not
        // rescaled.
        if (bone < 0 || static_cast<size_t>(bone) >= pose.skinMatrices.size())
            continue;
        const Matrix4x4f& skin = pose.skinMatrices[static_cast<size_t>(bone)];
        for (int e = 0; e < 16; ++e)
            m[e] += skin[e] * weights.weight[k];
    }
    const Vector3f p = position, n = normal;
    // The blended matrix is column-major with its translation in m[12] to m[14]. The normal is not
    // renormalised here.
    position = Vector3f(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
        m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
    normal = Vector3f(m[0] * n.x + m[4] * n.y + m[8] * n.z, m[1] * n.x + m[5] * n.y + m[9] * n.z, m[2] * n.x + m[6] * n.y + m[10] * n.z);
}
