#include "Runtime/Cameras/SkyboxGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
Vector3f Midpoint(const Vector3f& a, const Vector3f& b)
{
    return Normalize(a * 0.5f + b * 0.5f);
}

void Emit(std::vector<Vector3f>& out, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

std::vector<Vector3f> Subdivide(const std::vector<Vector3f>& in)
{
    std::vector<Vector3f> out;
    out.reserve(in.size() * 4);
    for (size_t i = 0; i + 2 < in.size(); i += 3)
    {
        const Vector3f& t0 = in[i];
        const Vector3f& t1 = in[i + 1];
        const Vector3f& t2 = in[i + 2];
        const Vector3f m01 = Midpoint(t0, t1);
        const Vector3f m02 = Midpoint(t0, t2);
        const Vector3f m12 = Midpoint(t1, t2);
        Emit(out, t0, m01, m02);
        Emit(out, m01, t1, m12);
        Emit(out, m12, m02, m01);
        Emit(out, t2, m02, m12);
    }
    return out;
}

const SkyboxCubeVertex kCube[kSkyboxCubeVertexCount] = {
#define SKY_FACE(ax, ay, az, bx, by, bz, cx, cy, cz, dx, dy, dz) \
    {{ax, ay, az}, {0, 1}}, {{bx, by, bz}, {1, 1}}, {{cx, cy, cz}, {1, 0}}, {{ax, ay, az}, {0, 1}}, {{cx, cy, cz}, {1, 0}}, {{dx, dy, dz}, {0, 0}}
    SKY_FACE(-1, 1, 1, 1, 1, 1, 1, -1, 1, -1, -1, 1),
    SKY_FACE(1, 1, -1, -1, 1, -1, -1, -1, -1, 1, -1, -1),
    SKY_FACE(1, 1, 1, 1, 1, -1, 1, -1, -1, 1, -1, 1),
    SKY_FACE(-1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1),
    SKY_FACE(-1, 1, -1, 1, 1, -1, 1, 1, 1, -1, 1, 1),
    SKY_FACE(-1, -1, 1, 1, -1, 1, 1, -1, -1, -1, -1, -1),
#undef SKY_FACE
};
}

const Vector3f kCubemapFaceBases[6][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}},
    {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
    {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

std::vector<Vector3f> BuildSkyboxSphereSubdivided()
{
    const Vector3f up(0, 1, 0), down(0, -1, 0);
    const Vector3f px(1, 0, 0), nx(-1, 0, 0), pz(0, 0, 1), nz(0, 0, -1);
    std::vector<Vector3f> triangles;
    Emit(triangles, up, nz, px);
    Emit(triangles, up, px, pz);
    Emit(triangles, up, pz, nx);
    Emit(triangles, up, nx, nz);
    Emit(triangles, down, px, nz);
    Emit(triangles, down, pz, px);
    Emit(triangles, down, nx, pz);
    Emit(triangles, down, nz, nx);
    for (int pass = 0; pass < 3; ++pass)
        triangles = Subdivide(triangles);
    return triangles;
}

std::vector<Vector3f> SplitSkyboxHorizon(const std::vector<Vector3f>& in, float threshold)
{
    std::vector<Vector3f> out;
    out.reserve(in.size() * 2);
    for (size_t i = 0; i + 2 < in.size(); i += 3)
    {
        const Vector3f& t0 = in[i];
        const Vector3f& t1 = in[i + 1];
        const Vector3f& t2 = in[i + 2];
        const float highest = std::max({std::fabs(t0.y), std::fabs(t1.y), std::fabs(t2.y)});
        if (highest > threshold)
        {
            Emit(out, t0, t1, t2);
            continue;
        }
        // g is the vertex opposite the edge that is flattest in y.
        const float d01 = std::fabs(t0.y - t1.y);
        const float d12 = std::fabs(t1.y - t2.y);
        const float d02 = std::fabs(t0.y - t2.y);
        Vector3f g, p, q;
        if (d01 < d12 && d01 < d02)
        {
            g = t2, p = t0, q = t1;
        }
        else if (d01 > d12 && d12 < d02)
        {
            g = t0, p = t1, q = t2;
        }
        else
        {
            g = t1, p = t2, q = t0;
        }
        const Vector3f s = Midpoint(g, p);
        const Vector3f r = Midpoint(g, q);
        Emit(out, g, s, r);
        if (Magnitude(r - p) > Magnitude(s - q))
        {
            Emit(out, s, p, q);
            Emit(out, r, s, q);
        }
        else
        {
            Emit(out, r, s, p);
            Emit(out, r, p, q);
        }
    }
    return out;
}

std::vector<Vector3f> BuildSkyboxSphere()
{
    return SplitSkyboxHorizon(SplitSkyboxHorizon(BuildSkyboxSphereSubdivided(), 0.5f), 0.25f);
}

const SkyboxCubeVertex* GetSkyboxCubeVertices()
{
    return kCube;
}

Matrix4x4f MakeSkyboxProjection(const Matrix4x4f& projection, float nearPlane, float epsilon)
{
    Matrix4x4f sky = projection;
    sky.Get(2, 2) = epsilon - 1.0f;
    sky.Get(2, 3) = nearPlane * (epsilon - 2.0f);
    sky.Get(3, 2) = -1.0f;
    return sky;
}
