#pragma once
// The last step of culling one camera: the lights that can affect the view and their shadow
// records, the jobs that finish the per-light work, the scene-culling callbacks,
// "OnWillRenderObject" and the renderers' pending transform changes.
#include <cstdint>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightCullingRules.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/Vector4.h"

class LightSharedSettings;

constexpr int kLightsPerCullingPiece = 16;

// What the camera's culling hands the light step. A hook left null is a step this player does
// not have (no shadow-caster culling, no reflection-probe registry yet).
struct LightCullingServices
{
    // The per-source processing of the visible renderer lists, and the post-processing after it.
    void (*scheduleListProcessing)(CullResults& results, JobGroupHandle& out) = nullptr;
    void (*scheduleVisibleRendererLists)(CullResults& results, JobGroupHandle dependency, JobGroupHandle& out) = nullptr;
    void (*sendWillRenderObject)(CullResults& results) = nullptr;
    void (*applyRendererTransformChanges)() = nullptr;
    // Caster culling for the shadowed lights [first, last).
    void (*scheduleShadowCasterCulling)(CullResults& results, int32_t first, int32_t last) = nullptr;
    // The probes of the registry visible to the camera, with their job; absent without a registry.
    void (*cullReflectionProbes)(CullResults& results) = nullptr;
    // Modules that add lights of their own register here: called with spot lights (type 0) and
    // then point lights (type 2), each appends records of that type to the list (one light
    // reference each) and adds their number to the count.
    CallbackArray<CullResults&, dynamic_array<CulledLight>&, uint64_t&, int> additionalLights;
    CallbackArray<CullResults&> sceneCulling;
};
LightCullingServices& GetLightCullingServices();

// The per-camera light job data: the gathered local lights (one reference each) with their
// bounding spheres and full-shadow flags, the sphere culling output, the per-light screen
// rectangles and eye masks, and the camera values the builder needs.
struct LightCullingJobData
{
    LightCullingJobData();
    dynamic_array<LightSharedSettings*> lights;
    dynamic_array<Vector4f> spheres;
    dynamic_array<int32_t> visible;
    dynamic_array<int32_t> offscreen;
    dynamic_array<float> offscreenFades;
    LightSphereCullingOutput culled;
    // What the additional-light callbacks added, listed after the culled lights of their type.
    dynamic_array<CulledLight> callbackLights;
    uint64_t callbackSpotCount = 0;
    uint64_t callbackPointCount = 0;
    CullResults* results = nullptr;
    // The camera as the light step sees it (a copy: the builder runs after the culling returned).
    ShadowCullData camera;
    // The quality level's shadows, and shadow distance beyond the near plane.
    bool shadowsEnabled = false;
    bool shadowsPossible = false;
    bool shadowCullingActive = false;
};

void CullCameraLightsAndProbes(CullResults& results);
void AssignShadowedLights(ActiveLights& lights, dynamic_array<ShadowedLight>& shadowed, int32_t first, int32_t last);
// The job after the per-light culling; frees the job data.
void LightCullingJob(void* jobData);
