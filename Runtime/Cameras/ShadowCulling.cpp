/*
 * Works out which objects can throw a shadow into the camera's view. SetupShadowCullData copies
 * the camera record and places the shadow sphere, MakeShadowCasterFrustum cuts the view volume to
 * a depth range, and BuildShadowCasterCullingPlanes opens that volume towards the light. The
 * cascade masks combine these planes with sphere tests, the cube masks use the planes of each
 * face, and SplitCastersByMask turns either kind of mask into one list per split. Results go to
 * the caller's storage.
 */
#include "Runtime/Cameras/ShadowCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Geometry/FrustumCorners.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"

namespace
{
// The frustum edge two planes share, as corner indices.
struct PlaneEdge
{
    // Corners 0 to 3 are the near face and 4 to 7 the far face in the same order, so left and
    // bottom, for example, meet along corners 0 and 4.
    int planeA;
    int planeB;
    int cornerA;
    int cornerB;
};

// Side planes in the order left, bottom, right, top (0, 2, 1, 3), each with the next; then the
// near and far planes with each side plane in that order.
constexpr PlaneEdge kSilhouetteEdges[] = {
    {kPlaneLeft, kPlaneBottom, 0, 4},
    {kPlaneBottom, kPlaneRight, 1, 5},
    {kPlaneRight, kPlaneTop, 2, 6},
    {kPlaneTop, kPlaneLeft, 3, 7},
    {kPlaneNear, kPlaneLeft, 0, 3},
    {kPlaneNear, kPlaneBottom, 0, 1},
    {kPlaneNear, kPlaneRight, 1, 2},
    {kPlaneNear, kPlaneTop, 2, 3},
    {kPlaneFar, kPlaneLeft, 4, 7},
    {kPlaneFar, kPlaneBottom, 4, 5},
    {kPlaneFar, kPlaneRight, 5, 6},
    {kPlaneFar, kPlaneTop, 6, 7},
};

// Closer to a plane than this, a light counts as lying on it: the plane still faces the light, but
// no silhouette edge is built from it.
constexpr float kLightPlaneThreshold = 0.01f;

// The plane through a and b holding direction, oriented so that inside is positive.
bool MakeEdgePlane(const Vector3f& a, const Vector3f& b, const Vector3f& direction, const Vector3f& inside, Plane& out)
{
    Vector3f normal = Cross(b - a, direction);
    const float length = Magnitude(normal);
    // An edge parallel to the direction, or without length, defines no plane. The negated
    // comparison also catches NaN.
    if (!(length > 1e-12f))
        return false;
    normal = normal / length;
    float distance = -Dot(normal, a);
    if (Dot(normal, inside) + distance < 0.0f)
    {
        normal = -normal;
        distance = -distance;
    }
    out = Plane(normal, distance);
    return true;
}

float Clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }
}

float GetShadowSphereFactor(bool orthographic, float fieldOfView)
{
    if (orthographic)
        return 0.4f;
    return 0.4f * Clamp01(1.0f - fieldOfView / 180.0f);
}

void SetupShadowCullData(const CullingParameters& p, const SceneNode* nodes, const AABB* bounds, const void* sceneCullingParameters,
    bool isStereo, bool useSphere, float shadowDistance, ShadowCullData& data)
{
    data.cameraToWorld = p.cameraToWorld;
    data.clipToWorld = p.clipToWorld;
    data.shadowWorldToClip = p.shadowWorldToClip;
    data.worldToClip = p.worldToClip;
    data.standardProjection = p.standardProjection;
    data.stereoWorldToClip[0] = p.stereoWorldToClip[0];
    data.stereoWorldToClip[1] = p.stereoWorldToClip[1];
    data.worldToClipMatrix = p.worldToClipMatrix;
    data.cullingMask = p.cullingMask;
    data.position = p.position;
    data.viewDirection = p.viewDirection;
    data.eulerAngles = p.eulerAngles;
    data.velocity = p.velocity;
    data.nearClipPlane = p.nearClipPlane;
    data.farClipPlane = p.farClipPlane;
    data.projectionNear = p.projectionNear;
    data.projectionFar = p.projectionFar;
    data.aspect = p.aspect;
    data.fieldOfView = p.fieldOfView;
    data.isOrthographic = p.isOrthographic;
    data.orthoSize = p.orthoSize;
    data.cameraPixelHeight = p.cameraPixelHeight;
    data.cameraPixelWidth = static_cast<int32_t>(p.pixelRect[2]);
    data.farPlaneWidth = p.farPlaneWidth;
    data.shadowFarPlaneOffset = p.shadowFarPlaneOffset;
    std::copy(p.shadowCullingPlanes, p.shadowCullingPlanes + 6, data.shadowCullingPlanes);
    std::copy(p.shadowCullingPlanesCopy, p.shadowCullingPlanesCopy + 6, data.shadowCullingPlanesCopy);
    std::copy(p.cameraLayerCullDistances, p.cameraLayerCullDistances + kLayerCount, data.layerCullDistances);
    data.layerCullSpherical = p.layerCullSpherical != 0;
    data.isStereo = isStereo;
    data.shadowDistance = shadowDistance;
    data.shadowDistanceRatio = p.projectionFar != 0.0f ? shadowDistance / p.projectionFar : 0.0f;
    data.shadowFarDistance = p.shadowFarPlaneOffset + p.farClipPlane;
    if (useSphere)
    {
        const float h = GetShadowSphereFactor(p.isOrthographic, p.fieldOfView);
        // Subtracting the z axis moves the centre ahead, as the camera looks down its negative z.
        // With a 60 degree field of view h is 0.4 x (1 - 60 / 180) = 0.267, so a distance of 150
        // puts the centre 40 ahead with a radius of 110, and the sphere ends 150 along the view.
        data.sphereCenter = p.position - p.cameraToWorld.GetAxisZ() * (h * shadowDistance);
        data.sphereRadius = (1.0f - h) * shadowDistance;
        data.sphereRadiusSquared = data.sphereRadius * data.sphereRadius;
        data.useSphere = true;
    }
    else
    {
        data.sphereCenter = Vector3f(0, 0, 0);
        // The square of this radius, 1e30, still fits a float, so squared distance tests keep
        // working without a sphere.
        data.sphereRadius = kNoShadowSphereRadius;
        data.sphereRadiusSquared = kNoShadowSphereRadius * kNoShadowSphereRadius;
        data.useSphere = false;
    }
    // Unlike the values copied above, these three stay pointers, so what they point to must
    // outlive data's use.
    data.sceneNodes = nodes;
    data.sceneBounds = bounds;
    data.sceneCullingParameters = sceneCullingParameters;
}

void ComputeShadowFadeParams(float farClip, float strength, float shadowDistance, float fadeDistance, float out[4])
{
    out[0] = 1.0f - strength;
    if (fadeDistance > 0.0f)
    {
        out[1] = shadowDistance != 0.0f ? farClip / shadowDistance : std::numeric_limits<float>::infinity();
        // The fade covers the last fifth of the shadow distance. With both distances 150, start is
        // 120, out[2] is 1/30 and out[3] is -4, so distance * out[2] + out[3] rises from 0 at 120
        // to 1 at 150.
        const float start = fadeDistance - 0.2f * shadowDistance;
        const float span = fadeDistance - start;
        out[2] = span != 0.0f ? 1.0f / span : 0.0f;
        out[3] = -start * out[2];
    }
    else
    {
        out[1] = std::numeric_limits<float>::infinity();
        out[2] = 0.0f;
        out[3] = 1.0f;
    }
}

void GetShadowFadeSphere(const ShadowCullData& data, Vector4f& centerAndFlag, float& shadowDistance, float& fadeDistance)
{
    centerAndFlag = Vector4f(data.sphereCenter.x, data.sphereCenter.y, data.sphereCenter.z, data.useSphere ? 1.0f : 0.0f);
    shadowDistance = data.shadowDistance;
    fadeDistance = data.useSphere ? data.sphereRadius : data.shadowDistance;
}

// A plane can just cut casters away, so one left out through excluded or a full array makes the
// volume larger and loses no caster. Frustum planes are added first, and silhouette planes take
// the room that is left.
int BuildShadowCasterCullingPlanes(const ShadowCasterFrustum& frustum, bool directional, const Vector3f& light, const bool* excluded, Plane* out,
    int capacity)
{
    bool facing[6];
    bool candidate[6];
    int count = 0;
    for (int i = 0; i < 6; ++i)
    {
        const Plane& plane = frustum.planes[i];
        const bool isExcluded = excluded != nullptr && excluded[i];
        if (directional)
        {
            // Normals point inwards, so a negative product means the light leaves the volume
            // through this plane, and nothing beyond it can shade the inside. Light going straight
            // down keeps a floor plane (0, 1, 0) and drops a ceiling plane (0, -1, 0), which
            // admits casters above.
            facing[i] = Dot(plane.normal, light) < 0.0f;
            candidate[i] = true;
            if (facing[i] && !isExcluded && count < capacity)
                out[count++] = plane;
            continue;
        }
        const float o = plane.GetDistanceToPoint(light);
        facing[i] = o > -kLightPlaneThreshold;
        candidate[i] = o >= kLightPlaneThreshold || o <= -kLightPlaneThreshold;
        if (facing[i] && !isExcluded && count < capacity)
        {
            Plane kept = plane;
            // A plane the light sits just behind is moved to pass through the light.
            if (o < 0.0f)
                kept.distance -= o;
            out[count++] = kept;
        }
    }

    Vector3f inside(0, 0, 0);
    for (const Vector3f& corner : frustum.corners)
        inside = inside + corner;
    // The mean of the corners lies inside the convex volume and tells MakeEdgePlane which side to
    // keep.
    inside = inside * 0.125f;
    for (const PlaneEdge& edge : kSilhouetteEdges)
    {
        if (count >= capacity)
            break;
        if (facing[edge.planeA] == facing[edge.planeB] || !candidate[edge.planeA] || !candidate[edge.planeB])
            continue;
        // Only planeA is looked up, so a plane that callers exclude must stand first in its
        // kSilhouetteEdges entries, as near and far do.
        if (excluded != nullptr && excluded[edge.planeA])
            continue;
        const Vector3f& a = frustum.corners[edge.cornerA];
        const Vector3f& b = frustum.corners[edge.cornerB];
        const Vector3f towards = directional ? light : light - a;
        Plane plane;
        if (MakeEdgePlane(a, b, towards, inside, plane))
            out[count++] = plane;
    }
    return count;
}

bool ExcludeLightmappedShadowCasters(const LightSharedSettings& light, bool defaultExclude)
{
    // The order decides: a non-zero bake class wins over everything, a mask channel of -1 then
    // keeps the casters, and shadowCasterMode counts after both.
    if (GetLightBakeClass(light) != 0)
        return true;
    if (light.bakingOutput.occlusionMaskChannel == -1)
        return false;
    switch (light.shadowCasterMode)
    {
    case 1: return true;
    case 2: return false;
    default: return defaultExclude;
    }
}

void MergeLayerCullDistances(const float* camera, const float* light, float* out)
{
    for (uint32_t i = 0; i < kLayerCount; ++i)
    {
        const float a = camera[i];
        const float b = light[i];
        // Zero means unlimited and must be handled before the minimum: for 0 and 50, std::min
        // would pick 0 and lift the limit.
        if (a == 0.0f)
            out[i] = b;
        else if (b == 0.0f)
            out[i] = a;
        else
            out[i] = std::min(a, b);
    }
}

void UnionBounds(const MinMaxBox* boxes, int count, MinMaxBox& inOut)
{
    for (int i = 0; i < count; ++i)
    {
        inOut.m_Min = Min(inOut.m_Min, boxes[i].m_Min);
        inOut.m_Max = Max(inOut.m_Max, boxes[i].m_Max);
    }
}

float CalculateShadowCasterLength(const Vector3f& center, float radius, const Vector3f& lightDirection, const Plane planes[6])
{
    int hit = -1;
    const float d = NearestRayPlaneHit(Ray(center, lightDirection), planes, 6, &hit);
    if (hit < 0)
        return 0.0f;
    // k is the cosine between the ray and the plane normal, and k / root the cotangent. A centre
    // 10 from the plane with d = 20 gives k = 0.5, so a radius of 2 adds about 2 / 0.577 = 3.46
    // for the sphere's side to cross as well.
    const float k = std::fabs(planes[hit].GetDistanceToPoint(center)) / (d + 0.0001f);
    const float root = std::sqrt(std::max(1.0f - k * k, 0.0f));
    // A ray along the plane normal: the sphere adds nothing sideways.
    if (root == 0.0f)
        return d;
    return d + radius / (k / root + 0.0001f);
}

void MakeShadowCasterFrustum(const ShadowCullData& camera, float nearDistance, float farDistance, ShadowCasterFrustum& out)
{
    std::copy(camera.shadowCullingPlanes, camera.shadowCullingPlanes + 6, out.planes);
    const Vector3f view = camera.viewDirection;
    out.planes[kPlaneNear] = Plane(view, -Dot(view, camera.position) - nearDistance);
    out.planes[kPlaneFar] = Plane(-view, Dot(view, camera.position) + farDistance);
    Vector3f full[8];
    ExtractFrustumCorners(camera.clipToWorld, full);
    const float span = camera.farClipPlane - camera.nearClipPlane;
    // The cuts are fractions of the camera's own depth range: with clip planes at 1 and 101, a
    // slice from 11 to 51 gives 0.1 and 0.5. An empty range falls back to the whole frustum.
    const float a = span > 0.0f ? (nearDistance - camera.nearClipPlane) / span : 0.0f;
    const float b = span > 0.0f ? (farDistance - camera.nearClipPlane) / span : 1.0f;
    SliceFrustumCorners(full, out.corners, a, b);
}

void ComputeCascadeCasterMasks(uint8_t* masks, const AABB* casterBounds, int casterCount, const ShadowCascadeTestRecord* cascades,
    int cascadeCount, const Matrix4x4f& lightToWorld, const ShadowCullData& camera, bool directional)
{
    if (cascadeCount <= 1 && !directional)
        return;
    cascadeCount = std::min(cascadeCount, kMaxShadowCascades);
    struct Test
    {
        uint8_t bit;
        Vector3f center;
        float radius;
        Plane planes[kMaxCascadeCasterPlanes];
        int planeCount;
    };
    Test tests[kMaxShadowCascades];
    int testCount = 0;
    const Vector3f right = lightToWorld.GetAxisX();
    const Vector3f up = lightToWorld.GetAxisY();
    const Vector3f forward = lightToWorld.GetAxisZ();
    // Rotates without subtracting the light's position, which is enough because caster and sphere
    // centre both pass through it and their difference is what counts.
    auto toLight = [&](const Vector3f& p) { return Vector3f(Dot(p, right), Dot(p, up), Dot(p, forward)); };
    for (int i = 0; i < cascadeCount; ++i)
    {
        if (!cascades[i].valid)
            continue;
        Test& test = tests[testCount++];
        // The bit follows the cascade index, not the slot: with just cascades 0 and 2 valid,
        // tests[1] holds the value 4.
        test.bit = uint8_t(1u << i);
        test.center = directional ? toLight(cascades[i].sphereCenter) : cascades[i].sphereCenter;
        test.radius = cascades[i].sphereRadius;
        test.planeCount = 0;
        if (cascadeCount > 1)
        {
            ShadowCasterFrustum frustum;
            MakeShadowCasterFrustum(camera, cascades[i].nearDistance, cascades[i].farDistance, frustum);
            // Borders between cascades do not cut casters; just the first cascade's near plane and
            // the last one's far plane stay in use.
            bool excluded[6] = {false, false, false, false, i != 0, i != cascadeCount - 1};
            test.planeCount = BuildShadowCasterCullingPlanes(frustum, directional, directional ? forward : lightToWorld.GetPosition(), excluded,
                test.planes, kMaxCascadeCasterPlanes);
        }
    }

    for (int c = 0; c < casterCount; ++c)
    {
        const AABB& box = casterBounds[c];
        const float r = Magnitude(box.m_Extent);
        uint8_t mask = 0;
        if (directional)
        {
            const float length = CalculateShadowCasterLength(box.m_Center, r, forward, camera.shadowCullingPlanes);
            const Vector3f start = toLight(box.m_Center);
            const Vector3f end = toLight(box.m_Center + forward * length);
            for (int t = 0; t < testCount; ++t)
            {
                const Test& test = tests[t];
                const float reach = r + test.radius;
                const float dx = start.x - test.center.x;
                const float dy = start.y - test.center.y;
                const float lateral = dx * dx + dy * dy;
                if (lateral > reach * reach)
                    continue;
                // A caster past the sphere along the light throws its shadow away from it. With
                // reach 10 and lateral 36 the limit is 8 beyond the centre. The lateral test above
                // keeps the root's argument from going negative.
                if (start.z > test.center.z + std::sqrt(reach * reach - lateral))
                    continue;
                mask |= test.bit;
                // The whole swept sphere inside this cascade: later cascades get nothing of it.
                const float inner = test.radius - r;
                // With both end spheres inside, the sweep between them is inside too, as a sphere
                // is convex. The sign of inner matters because -3 squared would pass as 9. The
                // break relies on cascades running from near to far.
                if (inner >= 0.0f && SqrMagnitude(start - test.center) <= inner * inner && SqrMagnitude(end - test.center) <= inner * inner)
                    break;
            }
        }
        else
        {
            // No sphere test for these lights: all valid cascades are set, and the planes below
            // clear those out of reach.
            for (int t = 0; t < testCount; ++t)
                mask |= tests[t].bit;
        }
        if (cascadeCount > 1)
            for (int t = 0; t < testCount; ++t)
                if ((mask & tests[t].bit) != 0 && !IntersectAABBPlanes(box, tests[t].planes, tests[t].planeCount))
                    mask = uint8_t(mask & ~tests[t].bit);
        masks[c] = mask;
    }
}

void ComputeCubeFaceCasterMasks(uint8_t* masks, const AABB* casterBounds, int casterCount, const Matrix4x4f faceProjections[6],
    const Matrix4x4f faceViews[6])
{
    Plane planes[6][6];
    for (int f = 0; f < 6; ++f)
    {
        Matrix4x4f viewProjection = faceProjections[f];
        viewProjection.MultiplyInPlace(faceViews[f]);
        ExtractProjectionPlanes(viewProjection, planes[f]);
    }
    for (int c = 0; c < casterCount; ++c)
    {
        uint8_t mask = 0;
        // A box across a face border gets several bits: faces 0 and 2 give 0b101.
        for (int f = 0; f < 6; ++f)
            if (IntersectAABBFrustum(casterBounds[c], planes[f]))
                mask = uint8_t(mask | (1u << f));
        masks[c] = mask;
    }
}

void SplitCastersByMask(dynamic_array<int32_t>* out, const uint8_t* masks, const int32_t* casterIndices, int casterCount, int splitCount)
{
    for (int k = 0; k < splitCount; ++k)
    {
        out[k].clear();
        // masks and casterIndices run in parallel, and a caster may land in several lists: indices
        // {7, 9, 12} with masks {1, 3, 2} give {7, 9} and {9, 12}.
        for (int i = 0; i < casterCount; ++i)
            if ((masks[i] & (1u << k)) != 0)
                out[k].push_back(casterIndices[i]);
    }
}
