#pragma once
// The per-camera rules of light culling: which lights take part, which directional light is the
// main light, a local light's bounding sphere, the parallel sphere test that sorts local lights
// into visible, off-screen (with a fade) and dropped, and a light's screen rectangles.
#include <cstdint>

#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/Vector4.h"

class LightSharedSettings;
class LightManager;
struct CulledLight;

// Not baked-only, seen by the camera's mask, bright enough and of a valid shape.
bool IsLightActiveForCulling(const LightSharedSettings& light, uint32_t cullingMask);
// Intensity x (0.3 r + 0.59 g + 0.11 b) of the light's colour.
float GetLightCullingLuminance(const LightSharedSettings& light);
// The brightest directional light, 16 times brighter with shadows; render mode 2 never wins and
// ties keep the earlier light. -1 when none qualifies.
int32_t FindMainLightIndex(const LightSharedSettings* const* lights, int32_t count);
// The main light among the manager's directional lights; with onlyActive they must also pass
// the activity test with every layer.
LightSharedSettings* FindMainDirectionalLight(const LightManager& manager, bool onlyActive);
// Centre and radius: the range for a point light, range / cos(half angle) for a spot light.
Vector4f GetLightBoundingSphere(const LightSharedSettings& light);

// How far a point lies outside the planes (the largest outside distance), 0 inside all of them.
float GetFrustumDistance(const Plane* planes, int32_t planeCount, const Vector3f& point);

constexpr int64_t kLightsPerSphereCullingJob = 16;

struct LightSphereCullingOutput
{
    // Room for `count` entries each.
    int32_t* visible = nullptr;
    int32_t* offscreen = nullptr;
    float* offscreenFades = nullptr;
    int32_t visibleCount = 0;
    int32_t offscreenCount = 0;
};

// Jobs of at least 16 lights, at most 16 jobs; each writes its own slices and one combine step
// moves them together in job order. A sphere inside (d < r) is visible, one within twice its
// radius is off-screen with fade 1 - (d - r) / r, others are dropped. Nothing for 0 lights.
void ScheduleLightSphereCulling(JobGroupHandle& out, JobGroupHandle dependency, const CullingParameters& parameters, const Vector4f* spheres,
    int32_t count, LightSphereCullingOutput& output);

// The light volume's normalized screen rectangle per eye (x, y, width, height) and the mask of
// eyes it covers; directional and area lights cover nothing here.
void ComputeLightScreenRects(const ShadowCullData& camera, const LightSharedSettings& light, Vector4f rects[2], uint32_t& eyeMask);

// A local light's per-camera record: its bounds, whether it may cross the near or far plane, and
// whether it casts shadows for this camera. A spot light whose nearest point lies beyond the far
// plane stays listed but is not visible. One reference on the light is taken.
void SetupLocalActiveLight(const LightSharedSettings& light, const ShadowCullData& camera, bool shadowsPossible, const Vector4f& sphere,
    const Vector4f rects[2], bool twoEyes, bool visible, float fade, CulledLight& out);
