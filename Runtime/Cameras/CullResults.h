#pragma once
// The per-camera culling output and the light records in it: the visible lights of a camera, their
// per-camera shadow records, and the culling results that one culling pass fills and one render
// pass reads. The camera's culling and light culling give them their behaviour.
#include <cstdint>

#include "Runtime/Cameras/CullingCore.h"
#include "Runtime/Cameras/LightRecords.h"
#include "Runtime/Cameras/ReflectionProbeCulling.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/Vector4.h"

class BaseRenderer;
class LightSharedSettings;
class Object;
struct SceneRenderData;

// The visible-node lists of a culling pass: created with a capacity under the job-temporary label.
bool CreateIndexList(IndexList& list, int32_t capacity);
void FreeIndexList(IndexList& list);

// One light visible to a camera.
struct CulledLight
{
    // One reference held.
    LightSharedSettings* light = nullptr;
    LightBakingOutput bakingOutput;
    // The light's shadowed-light record, -1 when it casts no shadows this frame.
    int32_t shadowedLightIndex = -1;
    bool castsShadows = false;
    bool visibleOnScreen = false;
    int32_t effectiveBakeType = 0;
    uint32_t cullingMask = ~0u;
    bool mayCrossNearPlane = false;
    bool mayCrossFarPlane = false;
    AABB bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // Normalised screen rectangles per eye (x, y, width, height); the second for two eyes only.
    Vector4f screenRects[2] = {Vector4f(0, 0, 1, 1), Vector4f(0, 0, 1, 1)};
    bool twoEyes = false;
    bool hasCookie = false;
    LightTextureBinding cookie;
    int32_t renderMode = 0;
    int32_t lightType = 0;
    Vector4f sphere = Vector4f(0, 0, 0, 0);
    Vector3f position = Vector3f(0, 0, 0);
    float range = 0.0f;
    float luminance = 0.0f;
    bool offscreen = false;
    float fade = 1.0f;
    // Index into the culling results' per-light shadow outputs.
    int32_t shadowOutputIndex = -1;
};

// The visible lights of a camera: directional lights first (the main light at their head), then
// visible spot, visible point, off-screen spot and off-screen point lights.
struct ActiveLights
{
    dynamic_array<CulledLight> lights{kMemTempJobAlloc};
    bool hasMainLight = false;
    uint64_t directionalCount = 0;
    uint64_t visibleSpotCount = 0;
    uint64_t visiblePointCount = 0;
    uint64_t offscreenSpotCount = 0;
    uint64_t offscreenPointCount = 0;
    bool hasDirectionalShadows = false;
    bool directionalShadowmaskLights = false;
    bool localShadowmaskLights = false;
};

// The LOD inputs, up to 10 planes, the masks; the layer-cull mode becomes 0 (none).
void SetCullingParameters(CullingParameters& parameters, const CullingParameters& lodSource, uint32_t cullingMask, uint64_t sceneMask,
    const Plane* planes, int32_t planeCount);

// Drops every light's reference and empties the list.
void ReleaseActiveLights(ActiveLights& lights);
// The lights with their counters and flags, one new reference per copied light.
void CopyActiveLights(const ActiveLights& source, ActiveLights& destination);

constexpr int kRenderNodeSourceCount = 6;

// A visible light's shadow record for one camera.
struct ShadowedLight
{
    int32_t culledLightIndex = -1;
    MinMaxBox casterBounds = MinMaxBox::Empty();
    // The light's visible casters per node source, and casters known by their bounds only:
    // indices into the results' extraCasterBounds (job-temporary memory, freed with the results).
    IndexList visibleCasters[kRenderNodeSourceCount];
    int32_t* extraCasterIndices = nullptr;
    int32_t extraCasterCount = 0;
    JobGroupHandle cullingJob;
    JobGroupHandle occlusionJob;
};

// A renderer a visibility list hands its type's callbacks.
struct VisibleRendererItem
{
    BaseRenderer* renderer = nullptr;
    uint8_t lodMask = 0;
    // Bit 0x20: skip.
    uint8_t flags = 0;
};

struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // Waits for every culling job the record holds, in the order the render entry needs.
    void SyncJobs();
    // Built once from the visible lists: the render nodes, copies of the lights and the
    // sorting-group records. Later calls return the same record.
    SceneRenderData* GetOrCreateSceneRenderData();
    void ReleaseSceneRenderData();

    JobGroupHandle cullingJob;
    JobGroupHandle secondCullingJob;
    // The light job after the per-light culling jobs.
    JobGroupHandle localLightBuilderJob;
    JobGroupHandle localLightCullingJobs;
    // The per-source processing of the visible renderer lists and the post-processing after it.
    JobGroupHandle listProcessingJob;
    JobGroupHandle postProcessingJob;
    // One list per culling-scene source; the first only without an occlusion visibility buffer.
    IndexList visibleNodes[kRenderNodeSourceCount];
    // Per visible list, the node and bounds arrays its positions index (null: the list is unused).
    const SceneNode* visibleNodeSources[kRenderNodeSourceCount] = {};
    const AABB* visibleBoundsSources[kRenderNodeSourceCount] = {};
    // How many nodes each of those arrays held when the camera was culled.
    int32_t visibleSourceCounts[kRenderNodeSourceCount] = {};
    // Fills willRenderObject and perTypeVisible from the visible lists.
    JobGroupHandle visibleRendererListsJob;
    bool usesOcclusion = false;
    const void* occlusionVisibility = nullptr;
    JobGroupHandle occlusionJob;
    dynamic_array<VisibleRendererItem> willRenderObject{kMemTempJobAlloc};
    dynamic_array<VisibleRendererItem> perTypeVisible[kRendererTypeCount];
    ActiveLights activeLights;
    dynamic_array<uint8_t> localLightFullShadows{kMemDynamicArray};
    dynamic_array<ShadowedLight> shadowedLights{kMemTempJobAlloc};
    // The bounds of every light's bounds-only casters.
    dynamic_array<AABB> extraCasterBounds{kMemTempJobAlloc};
    JobGroupHandle reflectionProbeCullingJob;
    JobGroupHandle reflectionProbeGatherJob;
    // Every candidate probe of the camera with its visible flag.
    dynamic_array<VisibleReflectionProbe> visibleReflectionProbes{kMemTempJobAlloc};
    // The probe boxes and records the culling jobs read, copied for this camera, with the
    // candidates and the visible ones among them.
    dynamic_array<AABB> reflectionProbeBoxes{kMemTempJobAlloc};
    dynamic_array<ReflectionProbeRecord> reflectionProbeRecords{kMemTempJobAlloc};
    dynamic_array<int64_t> reflectionProbeCandidates{kMemTempJobAlloc};
    dynamic_array<int64_t> reflectionProbeVisible{kMemTempJobAlloc};
    int64_t reflectionProbeVisibleCount = 0;
    SceneCullingParameters sceneCullingParameters{};
    bool cullLights = false;
    bool cullReflectionProbes = false;
    bool isStereo = false;
    // When set, the scene render data assigns light and reflection probes to its nodes.
    bool assignProbesToNodes = true;
    float lodBias = -1.0f;
    // The camera's LOD selection, one data set per LOD group manager; the scene culling
    // parameters' LOD data points here.
    dynamic_array<LODDataSet> lodDataSets{kMemTempJobAlloc};
    dynamic_array<uint8_t> lodMasks{kMemTempJobAlloc};
    dynamic_array<float> lodFades{kMemTempJobAlloc};
    ShadowCullData* shadowCullData = nullptr;
    JobGroupHandle shadowCullJob;
    const Object* replacementShader = nullptr;
    int32_t replacementTag = 0;
    dynamic_array<int32_t> lightIndices{kMemDynamicArray};
    dynamic_array<int32_t> reflectionProbeIndices{kMemDynamicArray};
    bool culled = false;
    // The camera's actual rendering path when it was culled; -1 before.
    int32_t renderingPath = -1;
    SceneRenderData* sceneRenderData = nullptr;
};
