/*
 * Holds the rules that decide which lights matter to a camera and how. Lights are first filtered
 * by bake class, layers, intensity and shape; then a parallel job sorts the local lights' bounding
 * spheres into visible and nearly visible ones. A combining step closes the gaps that the parallel
 * ranges leave in the output. For the survivors, the screen rectangles and the full light record
 * are worked out from the light's shape and the camera's matrices. The main directional light is
 * picked by a brightness score that favours lights with shadows.
 */
#include "Runtime/Cameras/LightCullingRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr float kMinimumIntensity = 0.001f;
constexpr float kShadowedMainLightFactor = 16.0f;

// Shared by the parallel ranges and the combining step, which deletes it. The planes are copied
// in, but spheres and output are borrowed and must stay valid until the combining step has run.
struct SphereCullingJob
{
    Plane planes[kMaxCullingPlanes];
    int32_t planeCount = 0;
    const Vector4f* spheres = nullptr;
    LightSphereCullingOutput* output = nullptr;
    BlockRange ranges[kMaxBatchJobCount];
    int32_t visibleCounts[kMaxBatchJobCount] = {};
    int32_t offscreenCounts[kMaxBatchJobCount] = {};
    int32_t jobCount = 0;
};

// Sorts one range of spheres. Results are packed from the range's own start index, so parallel
// ranges write to separate slots and need no locking.
void CullSphereRange(void* userData, uint32_t index)
{
    SphereCullingJob& job = *static_cast<SphereCullingJob*>(userData);
    const BlockRange& range = job.ranges[index];
    const int32_t start = int32_t(range.startIndex);
    int32_t visible = 0, offscreen = 0;
    for (int32_t j = start; j < start + int32_t(range.rangeSize); ++j)
    {
        const Vector4f& s = job.spheres[j];
        const float d = GetFrustumDistance(job.planes, job.planeCount, Vector3f(s.x, s.y, s.z));
        const float r = s.w;
        // With radius 10, a sphere at distance 6 is visible, one at 15 is off screen with fade 1 -
        // 5/10 = 0.5, and one at 20 or more is dropped. The fade starts at 1 where the sphere just
        // stops touching the view.
        if (d < r)
            job.output->visible[start + visible++] = j;
        else if (d < 2.0f * r)
        {
            job.output->offscreen[start + offscreen] = j;
            job.output->offscreenFades[start + offscreen] = 1.0f - (d - r) / r;
            ++offscreen;
        }
    }
    job.visibleCounts[index] = visible;
    job.offscreenCounts[index] = offscreen;
}

// Closes the gaps between ranges. If two ranges start at 0 and 16 and find 3 and 5 visible lights,
// the second group moves from slot 16 to slot 3, giving 8 in a row. Light order is kept.
void CombineSphereRanges(void* userData)
{
    SphereCullingJob* job = static_cast<SphereCullingJob*>(userData);
    LightSphereCullingOutput& out = *job->output;
    int32_t visible = 0, offscreen = 0;
    for (int32_t k = 0; k < job->jobCount; ++k)
    {
        const int32_t start = int32_t(job->ranges[k].startIndex);
        // The target is not beyond the source, because earlier ranges found at most as many lights
        // as they hold. Going through the ranges in order therefore does not overwrite results
        // still to be moved.
        std::copy(out.visible + start, out.visible + start + job->visibleCounts[k], out.visible + visible);
        std::copy(out.offscreen + start, out.offscreen + start + job->offscreenCounts[k], out.offscreen + offscreen);
        std::copy(out.offscreenFades + start, out.offscreenFades + start + job->offscreenCounts[k], out.offscreenFades + offscreen);
        visible += job->visibleCounts[k];
        offscreen += job->offscreenCounts[k];
    }
    out.visibleCount = visible;
    out.offscreenCount = offscreen;
    // Deleted here, after the counts are stored, since this step runs once the ranges are done.
    ORVAN_DELETE(job, kMemTempJobAlloc);
}

// Normalized-device bounds of the points; a point at or behind the eye makes them full screen.
bool ProjectedBounds(const Matrix4x4f& worldToClip, const Vector3f* points, int count, float& minX, float& minY, float& maxX, float& maxY)
{
    minX = minY = std::numeric_limits<float>::infinity();
    maxX = maxY = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& p = points[i];
        const float x = worldToClip.Get(0, 0) * p.x + worldToClip.Get(0, 1) * p.y + worldToClip.Get(0, 2) * p.z + worldToClip.Get(0, 3);
        const float y = worldToClip.Get(1, 0) * p.x + worldToClip.Get(1, 1) * p.y + worldToClip.Get(1, 2) * p.z + worldToClip.Get(1, 3);
        const float w = worldToClip.Get(3, 0) * p.x + worldToClip.Get(3, 1) * p.y + worldToClip.Get(3, 2) * p.z + worldToClip.Get(3, 3);
        // Written as a negated comparison so that a NaN w also ends up here. Dividing by a zero or
        // negative w would give a meaningless or mirrored position, so the bounds open up to the
        // full screen.
        if (!(w > 1e-6f))
        {
            minX = minY = -1.0f;
            maxX = maxY = 1.0f;
            return true;
        }
        minX = std::min(minX, x / w);
        maxX = std::max(maxX, x / w);
        minY = std::min(minY, y / w);
        maxY = std::max(maxY, y / w);
    }
    // Clamped to the screen before the test, so bounds entirely to one side collapse and the
    // function returns false. No points also gives false.
    minX = std::max(minX, -1.0f);
    minY = std::max(minY, -1.0f);
    maxX = std::min(maxX, 1.0f);
    maxY = std::min(maxY, 1.0f);
    return count > 0 && minX < maxX && minY < maxY;
}
}

// A light with bake class 2 is left out, as is one that shares no layer with the mask, has an
// intensity below 0.001 or has an invalid shape.
bool IsLightActiveForCulling(const LightSharedSettings& light, uint32_t cullingMask)
{
    return GetLightBakeClass(light) != 2 && (light.cullingMask & cullingMask) != 0 && light.intensity >= kMinimumIntensity &&
           IsLightShapeValid(light);
}

float GetLightCullingLuminance(const LightSharedSettings& light)
{
    const ColorRGBAf& c = light.color;
    return light.intensity * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
}

// Returns an index into the given array, or -1 when it is empty or no light qualifies. A white
// light of intensity 0.1 with shadows scores 0.1 * 16 = 1.6 and beats an unshadowed white light of
// intensity 1.
int32_t FindMainLightIndex(const LightSharedSettings* const* lights, int32_t count)
{
    int32_t best = -1;
    // Below zero, so that a black light with score 0 can still become the main light.
    float bestScore = -1.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const LightSharedSettings& light = *lights[i];
        if (light.renderMode == kLightRenderModeNotImportant)
            continue;
        float score = GetLightCullingLuminance(light);
        if (light.shadows.type != 0)
            score *= kShadowedMainLightFactor;
        // A strict comparison, so the first of several equal lights wins.
        if (score > bestScore)
        {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

// Walks the manager directly and takes no reference, so a caller that keeps the result must retain
// it.
LightSharedSettings* FindMainDirectionalLight(const LightManager& manager, bool onlyActive)
{
    dynamic_array<const LightSharedSettings*> directional(kMemTempAlloc);
    for (LightManagerEntry* entry = manager.First(); entry != nullptr; entry = manager.Next(*entry))
    {
        const LightSharedSettings* light = entry->GetLightSettings();
        if (light == nullptr || light->type != kLightDirectional)
            continue;
        // The full mask lets lights of any layer through; a light whose own mask is 0 still fails.
        if (onlyActive && !IsLightActiveForCulling(*light, ~0u))
            continue;
        directional.push_back(light);
    }
    const int32_t main = FindMainLightIndex(directional.data(), int32_t(directional.size()));
    return main >= 0 ? const_cast<LightSharedSettings*>(directional[size_t(main)]) : nullptr;
}

// The sphere is centred on the light itself. For a spot light the range is scaled by spotInvCosine
// to take in the rim of the far end, which lies farther away than the range: range 10 and factor
// 1.25 give radius 12.5.
Vector4f GetLightBoundingSphere(const LightSharedSettings& light)
{
    const Vector3f p = light.GetWorldPosition();
    const float radius = light.type == kLightSpot ? light.range * light.spotInvCosine : light.range;
    return Vector4f(p.x, p.y, p.z, radius);
}

// Gives the largest distance by which the point lies behind any one plane, and 0 when it is behind
// none. Near a frustum corner this is less than the true distance, so lights there are kept rather
// than lost.
float GetFrustumDistance(const Plane* planes, int32_t planeCount, const Vector3f& point)
{
    float outside = 0.0f;
    for (int32_t i = 0; i < planeCount; ++i)
        outside = std::max(outside, -planes[i].GetDistanceToPoint(point));
    return outside;
}

// Schedules the range jobs and then the combining step. The output counts are valid only once
// those jobs have finished.
void ScheduleLightSphereCulling(JobGroupHandle& out, JobGroupHandle dependency, const CullingParameters& parameters, const Vector4f* spheres,
    int32_t count, LightSphereCullingOutput& output)
{
    // Set before the early return, so an empty input leaves valid zero counts and schedules
    // nothing.
    output.visibleCount = 0;
    output.offscreenCount = 0;
    if (count <= 0 || spheres == nullptr)
        return;
    SphereCullingJob* job = ORVAN_NEW(SphereCullingJob, kMemTempJobAlloc);
    job->planeCount = std::clamp(parameters.cullingPlaneCount, 0, kMaxCullingPlanes);
    std::copy(parameters.cullingPlanes, parameters.cullingPlanes + job->planeCount, job->planes);
    job->spheres = spheres;
    job->output = &output;
    job->jobCount = SplitIntoBlockRanges(job->ranges, count, kLightsPerSphereCullingJob);
    // When the split yields no ranges, one range takes the whole input.
    if (job->jobCount == 0)
    {
        job->ranges[0] = BlockRange{0, count, 1};
        job->jobCount = 1;
    }
    ScheduleJobForEachDepends(out, &CullSphereRange, job, job->jobCount, dependency, &CombineSphereRanges);
}

// Projects the corners of a simple shape around the light. A light type without a shape here has
// no points and ends with eye mask 0.
void ComputeLightScreenRects(const ShadowCullData& camera, const LightSharedSettings& light, Vector4f rects[2], uint32_t& eyeMask)
{
    eyeMask = 0;
    rects[0] = rects[1] = Vector4f(0, 0, 0, 0);
    Vector3f points[8];
    int count = 0;
    const Vector3f p = light.GetWorldPosition();
    const float r = light.range;
    if (light.type == kLightPoint)
    {
        // The three low bits of i choose the signs of x, y and z, which gives the eight corners of
        // the cube around the light.
        for (int i = 0; i < 8; ++i)
            points[count++] = p + Vector3f(i & 1 ? r : -r, i & 2 ? r : -r, i & 4 ? r : -r);
    }
    else if (light.type == kLightSpot)
    {
        const Matrix4x4f& m = light.lightToWorld;
        const Vector3f right(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0));
        const Vector3f up(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1));
        const Vector3f forward(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2));
        // Half the width of the far end, as range times the tangent. Range 10 and cotangent 2 give
        // 5; a cotangent of 0 would divide by zero, so the width becomes 0.
        const float side = light.spotCotangent != 0.0f ? r / light.spotCotangent : 0.0f;
        points[count++] = p;
        for (int i = 0; i < 4; ++i)
            points[count++] = p + forward * r + right * (i & 1 ? side : -side) + up * (i & 2 ? side : -side);
    }
    const int eyes = camera.isStereo ? 2 : 1;
    for (int eye = 0; eye < eyes; ++eye)
    {
        const Matrix4x4f& worldToClip = camera.isStereo ? camera.stereoWorldToClip[eye] : camera.worldToClipMatrix;
        float minX, minY, maxX, maxY;
        if (!ProjectedBounds(worldToClip, points, count, minX, minY, maxX, maxY))
            continue;
        // Turns bounds from -1..1 into x, y, width and height in 0..1: bounds of -0.5 to 0.5 give
        // a start of 0.25 and a size of 0.5. An eye that does not see the light keeps an empty
        // rectangle and no mask bit.
        rects[eye] = Vector4f((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
        eyeMask |= 1u << eye;
    }
}

// Overwrites the whole record and takes one reference on the light, which the holder of the record
// has to release.
void SetupLocalActiveLight(const LightSharedSettings& light, const ShadowCullData& camera, bool shadowsPossible, const Vector4f& sphere,
    const Vector4f rects[2], bool twoEyes, bool visible, float fade, CulledLight& out)
{
    RetainLightSharedSettings(const_cast<LightSharedSettings&>(light));
    out = CulledLight();
    out.light = const_cast<LightSharedSettings*>(&light);
    out.shadowedLightIndex = -1;
    out.visibleOnScreen = visible;
    out.twoEyes = twoEyes;
    out.fade = fade;
    out.screenRects[0] = rects[0];
    out.screenRects[1] = twoEyes ? rects[1] : Vector4f(0, 0, 0, 0);
    out.sphere = sphere;
    out.position = light.GetWorldPosition();
    out.range = light.GetEffectiveRange();
    out.luminance = GetLightCullingLuminance(light);
    out.offscreen = !visible;
    out.effectiveBakeType = GetLightBakeClass(light);
    out.bakingOutput = light.bakingOutput;
    out.cullingMask = light.cullingMask;
    out.hasCookie = light.HasCookie();
    out.cookie = light.cookieTexture;
    out.renderMode = light.renderMode;
    out.lightType = light.type;

    const Vector3f center(sphere.x, sphere.y, sphere.z);
    // Distance from the camera along its view direction; negative behind the camera.
    auto viewDepth = [&](const Vector3f& p) { return Dot(camera.viewDirection, p) - Dot(camera.viewDirection, camera.position); };
    const float depth = viewDepth(center);
    const float r = sphere.w;
    // The planes are moved slightly inwards, so a light that just touches one already counts as
    // crossing it.
    const float nearPlane = camera.nearClipPlane * 1.001f;
    const float farPlane = camera.farClipPlane * 0.999f;
    float nearest = depth - r;
    if (light.type == kLightSpot)
    {
        const Matrix4x4f& m = light.lightToWorld;
        const Vector3f right(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0));
        const Vector3f up(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1));
        const Vector3f forward(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2));
        const float side = light.spotCotangent != 0.0f ? light.range / light.spotCotangent : 0.0f;
        // The apex and the four corners of the far end, the same shape that
        // ComputeLightScreenRects projects.
        Vector3f points[5] = {out.position};
        for (int i = 0; i < 4; ++i)
            points[i + 1] = out.position + forward * light.range + right * (i & 1 ? side : -side) + up * (i & 2 ? side : -side);
        float zMin = std::numeric_limits<float>::infinity(), zMax = -std::numeric_limits<float>::infinity();
        Vector3f lo = points[0], hi = points[0];
        for (const Vector3f& p : points)
        {
            const float z = viewDepth(p);
            zMin = std::min(zMin, z);
            zMax = std::max(zMax, z);
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        out.mayCrossNearPlane = zMin <= nearPlane;
        out.mayCrossFarPlane = zMax >= farPlane;
        // Both values are lower limits for the light's nearest depth, so the larger one is the
        // tighter limit.
        nearest = std::max(zMin, depth - r);
        if (nearest > camera.farClipPlane)
        {
            out.visibleOnScreen = false;
            out.screenRects[0] = out.screenRects[1] = Vector4f(0, 0, 0, 0);
        }
        out.bounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    }
    else
    {
        out.bounds = AABB(center, Vector3f(r, r, r));
        // The radius is widened for the plane tests: at depth 10 with radius 5 the light is taken
        // to start at 10 - 6.35 = 3.65.
        out.mayCrossNearPlane = depth - 1.27f * r <= nearPlane;
        out.mayCrossFarPlane = depth + 1.27f * r >= farPlane;
    }

    // Off-screen lights fail here, as do lights that begin beyond the shadow distance.
    bool shadows = out.visibleOnScreen && nearest < camera.shadowDistance && shadowsPossible;
    if (shadows && camera.useSphere)
    {
        // The cheap sphere overlap first.
        const Vector3f offset = center - camera.sphereCenter;
        const float reach = r + camera.sphereRadius;
        shadows = Dot(offset, offset) <= reach * reach;
        if (shadows)
        {
            // The bounds must reach into the shadowed sphere.
            const Vector3f lo = out.bounds.m_Center - out.bounds.m_Extent, hi = out.bounds.m_Center + out.bounds.m_Extent;
            const Vector3f& c = camera.sphereCenter;
            // Clamping the sphere's centre to the box gives the box point nearest to it. For a
            // spot light this can reject what the first test let through, as its bounding sphere
            // also reaches behind the light.
            const Vector3f closest(std::clamp(c.x, lo.x, hi.x), std::clamp(c.y, lo.y, hi.y), std::clamp(c.z, lo.z, hi.z));
            const Vector3f gap = closest - c;
            shadows = Dot(gap, gap) <= camera.sphereRadiusSquared;
        }
    }
    out.castsShadows = shadows;
}
