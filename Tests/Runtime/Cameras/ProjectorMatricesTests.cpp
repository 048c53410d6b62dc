// The projector's per-receiver matrices against values worked by hand: a projector at (1, 2, 3)
// looking down +z with a 90-degree (or orthographic) lens maps the frustum's edge to texture
// coordinate 1 and its axis to 0.5, the distance to z / far and the clip value to
// (z - near) / (far - near).
#include "Runtime/Cameras/ProjectorMatrices.h"

#include <gtest/gtest.h>

namespace
{
Matrix4x4f ProjectorAt123()
{
    Matrix4x4f worldToProjector;
    worldToProjector.SetTranslate(Vector3f(-1, -2, -3));
    return worldToProjector;
}

Vector4f Apply(const Matrix4x4f& m, const Vector3f& p) { return m.MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f)); }

TEST(ProjectorMatricesTest, APerspectiveProjectorMapsItsFrustumIntoTextureDistanceAndClipSpace)
{
    ProjectorLens lens;
    lens.nearClip = 1.0f;
    lens.farClip = 11.0f;
    lens.fieldOfView = 90.0f;
    lens.aspect = 1.0f;
    const ProjectorMatrices m = ComputeProjectorMatrices(lens, ProjectorAt123());

    // (6, -3, 8) is local (5, -5, 5): the frustum's right and bottom edge, 5 along the axis.
    const Vector4f edge = Apply(m.texture, Vector3f(6, -3, 8));
    EXPECT_NEAR(edge.x / edge.w, 1.0f, 1e-6f);
    EXPECT_NEAR(edge.y / edge.w, 0.0f, 1e-6f);
    EXPECT_NEAR(edge.w, 5.0f, 1e-6f);
    const Vector4f axis = Apply(m.texture, Vector3f(1, 2, 8));
    EXPECT_NEAR(axis.x / axis.w, 0.5f, 1e-6f);
    EXPECT_NEAR(axis.y / axis.w, 0.5f, 1e-6f);

    EXPECT_NEAR(Apply(m.distance, Vector3f(6, -3, 8)).x, 5.0f / 11.0f, 1e-6f);
    EXPECT_NEAR(Apply(m.clip, Vector3f(6, -3, 8)).x, 0.4f, 1e-6f);
    EXPECT_NEAR(Apply(m.clip, Vector3f(1, 2, 4)).x, 0.0f, 1e-6f);
    EXPECT_NEAR(Apply(m.clip, Vector3f(1, 2, 14)).x, 1.0f, 1e-6f);

    // Culling: the near and far points land on the clip cube's depth faces, the edge on its side.
    const Vector4f nearPoint = Apply(m.viewProjection, Vector3f(1, 2, 4));
    const Vector4f farPoint = Apply(m.viewProjection, Vector3f(1, 2, 14));
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-5f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-5f);
    const Vector4f side = Apply(m.viewProjection, Vector3f(6, 2, 8));
    EXPECT_NEAR(side.x / side.w, 1.0f, 1e-6f);
}

TEST(ProjectorMatricesTest, AnOrthographicProjectorSpansAspectTimesSizeAcross)
{
    ProjectorLens lens;
    lens.nearClip = 0.0f;
    lens.farClip = 10.0f;
    lens.orthographic = true;
    lens.orthographicSize = 3.0f;
    lens.aspect = 2.0f;
    const ProjectorMatrices m = ComputeProjectorMatrices(lens, ProjectorAt123());
    // Local (6, 3, 2): the right and top edge; local (-6, -3, 2) the left and bottom one.
    const Vector4f corner = Apply(m.texture, Vector3f(7, 5, 5));
    EXPECT_NEAR(corner.x, 1.0f, 1e-6f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-6f);
    EXPECT_NEAR(corner.w, 1.0f, 1e-6f);
    const Vector4f other = Apply(m.texture, Vector3f(-5, -1, 5));
    EXPECT_NEAR(other.x, 0.0f, 1e-6f);
    EXPECT_NEAR(other.y, 0.0f, 1e-6f);
    EXPECT_NEAR(Apply(m.distance, Vector3f(7, 5, 5)).x, 0.2f, 1e-6f);
    EXPECT_NEAR(Apply(m.clip, Vector3f(7, 5, 5)).x, 0.2f, 1e-6f);
}
}
