#pragma once
// The skybox's geometry and projection: a unit sphere built from a subdivided octahedron with
// extra triangles near the horizon, the six-face cube for six-sided sky shaders, the shared
// cubemap face orientations, and the projection whose far plane is at infinity.
#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

// Triangle-list positions of the sphere after the subdivision passes only (512 triangles).
std::vector<Vector3f> BuildSkyboxSphereSubdivided();
// One horizon pass: triangles with a vertex above the threshold in |y| stay, the others split in three.
std::vector<Vector3f> SplitSkyboxHorizon(const std::vector<Vector3f>& triangles, float threshold);
// The sphere as drawn: the subdivided sphere after the horizon passes at 0.5 and then 0.25.
std::vector<Vector3f> BuildSkyboxSphere();

struct SkyboxCubeVertex
{
    Vector3f position;
    Vector2f uv;
};
inline constexpr int kSkyboxCubeVertexCount = 36;
// Face i is vertices 6i to 6i + 5, in the order +z, -z, +x, -x, +y, -y.
const SkyboxCubeVertex* GetSkyboxCubeVertices();

// Per cube face, its three basis vectors.
extern const Vector3f kCubemapFaceBases[6][3];

// The projection the sky is drawn with: `projection` is the camera's with its near plane moved
// to `nearPlane` (the identity for an orthographic camera); the depth terms put the far plane at
// infinity with the depth offset `epsilon`.
Matrix4x4f MakeSkyboxProjection(const Matrix4x4f& projection, float nearPlane, float epsilon);
