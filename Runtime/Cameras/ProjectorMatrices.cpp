/*
 * Builds a projector's matrices by multiplying simple scales, translations and a projection onto
 * the world-to-projector matrix. In each product the rightmost factor acts first on a position.
 */
#include "Runtime/Cameras/ProjectorMatrices.h"

#include <initializer_list>

namespace
{
Matrix4x4f ProjectorScale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f ProjectorTranslation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

Matrix4x4f ProjectorProduct(std::initializer_list<Matrix4x4f> factors)
{
    Matrix4x4f result;
    result.SetIdentity();
    for (const Matrix4x4f& factor : factors)
        result.MultiplyInPlace(factor);
    return result;
}

// The identity with its first row (0, 0, 1, 0): x receives the local z.
Matrix4x4f ProjectorDepthToX()
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = 0.0f;
    m.Get(0, 2) = 1.0f;
    return m;
}
}

ProjectorMatrices ComputeProjectorMatrices(const ProjectorLens& lens, const Matrix4x4f& worldToProjector)
{
    Matrix4x4f projection;
    if (lens.orthographic)
    {
        // The size is half the height: aspect 2 and size 10 span -20 to 20 in x and -10 to 10 in
        // y.
        const float halfWidth = lens.aspect * lens.orthographicSize;
        projection.SetOrtho(-halfWidth, halfWidth, -lens.orthographicSize, lens.orthographicSize, lens.nearClip, lens.farClip);
    }
    else
    {
        projection.SetPerspective(lens.fieldOfView, lens.aspect, lens.nearClip, lens.farClip);
    }
    const Matrix4x4f flipZ = ProjectorScale(1.0f, 1.0f, -1.0f);
    const float inverseFar = 1.0f / lens.farClip;
    // The far plane must be neither zero nor equal to the near plane, as both reciprocals would
    // divide by zero.
    const float clipScale = 1.0f / (lens.farClip - lens.nearClip);

    ProjectorMatrices out;
    // Halving x and y first and adding half of w last turns the projection's -1 to 1 range into 0
    // to 1 after the divide by w: an edge at -1 becomes -0.5 + 0.5 = 0.
    out.texture = ProjectorProduct({ProjectorTranslation(0.5f, 0.5f, 0.0f), projection, flipZ, ProjectorScale(0.5f, 0.5f, 1.0f), worldToProjector});
    out.distance = ProjectorProduct({ProjectorDepthToX(), ProjectorScale(inverseFar, inverseFar, inverseFar), worldToProjector});
    // The shift acts before the scale, so x is (z - near) / (far - near): with planes 0.1 and 100,
    // a depth of 50.05 gives 49.95 / 99.9 = 0.5.
    out.clip = ProjectorProduct({ProjectorDepthToX(), ProjectorScale(clipScale, clipScale, clipScale), ProjectorTranslation(-lens.nearClip, -lens.nearClip, -lens.nearClip), worldToProjector});
    out.viewProjection = ProjectorProduct({projection, flipZ, worldToProjector});
    return out;
}
