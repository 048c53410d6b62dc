#pragma once
// The per-light record of one shadow map: made by the preparation, filled by the preparation job
// (casters, cascades, light matrices), read by the rendering and its drawing jobs. Reference
// counted; the last release destroys it.
#include <atomic>
#include <cstdint>

#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Cameras/OptionalCulling.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class LightSharedSettings;
class Object;
struct CullResults;
struct SharedMaterialData;

// A caster: its node and the half-open range of its material entries.
struct ShadowCasterRecord
{
    int32_t nodeIndex = 0;
    int32_t firstMaterial = 0;
    int32_t endMaterial = 0;
};

struct ShadowCasterMaterial
{
    int32_t subMeshIndex = 0;
    int32_t subShaderIndex = 0;
    const Object* shader = nullptr;
    SharedMaterialData* material = nullptr;
};

struct ShadowCascadeInfo
{
    bool valid = false;
    Matrix4x4f lightToWorld;
    Matrix4x4f worldToLight;
    Matrix4x4f projection;
    Matrix4x4f viewProjection;
    Matrix4x4f worldToShadowNoTile;
    Vector3f sphereCentre = Vector3f(0, 0, 0);
    float sphereRadius = -1e9f;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};

// Shadow projections of the quality settings.
enum ShadowProjectionMode : int32_t
{
    kShadowProjectionCloseFit = 0,
    kShadowProjectionStableFit = 1,
};

// Formats of the map (render-texture formats) and of its depth buffer.
enum ShadowMapFormat : int32_t
{
    kShadowMapFormatColor = 0,
    kShadowMapFormatDepth = 1,
    kShadowMapFormatShadowMap = 3,
    kShadowMapFormatRHalf = 15,
    kShadowMapFormatRGFloat = 12,
    kShadowMapFormatRFloat = 14,
};

struct ShadowMapJobHeader
{
    ShadowMapJobHeader();
    ~ShadowMapJobHeader();
    ShadowMapJobHeader(const ShadowMapJobHeader&) = delete;
    ShadowMapJobHeader& operator=(const ShadowMapJobHeader&) = delete;

    std::atomic<int32_t> refCount{1};
    // One reference held, dropped by the destructor.
    LightSharedSettings* settings = nullptr;
    MinMaxBox receiverBounds = MinMaxBox::Empty();
    int32_t shadowProjection = kShadowProjectionCloseFit;
    int32_t width = 0;
    int32_t height = 0;
    bool isCubeMap = false;
    int32_t resolutionShift = 0;
    int32_t customResolution = 0;
    float nearPlaneOffset = 0.0f;
    int32_t format = kShadowMapFormatShadowMap;
    // 1: 16-bit, 2: 24 or 32-bit.
    int32_t depthFormat = 1;
    Matrix4x4f cameraProjection;
    Matrix4x4f cameraToWorld;
    ShadowCullData cullData;
    CullResults* cullResults = nullptr;
    dynamic_array<ShadowCasterRecord> casterList{kMemTempJobAlloc};
    dynamic_array<uint8_t> casterPassMasks{kMemTempJobAlloc};
    dynamic_array<ShadowCasterMaterial> casterMaterials{kMemTempJobAlloc};
    // The light's casters known by their bounds only: their indices into the culling results'
    // extra-caster bounds and a copy of those bounds (other lights may add to the results' array
    // while this header's job runs), and per pass those that reach it, turned into nodes when the
    // map is drawn.
    dynamic_array<int32_t> extraCasterIndices{kMemTempJobAlloc};
    dynamic_array<AABB> extraCasterBounds{kMemTempJobAlloc};
    dynamic_array<ExternalShadowCasterResult> externalCasterResults{kMemTempJobAlloc};
    // Per pass, the casters drawn into that pass only.
    dynamic_array<dynamic_array<ShadowCasterRecord>> passCasterLists{kMemTempJobAlloc};
    // The replacement shader and tag of the camera, for the casters' sub-shaders.
    const Object* replacementShader = nullptr;
    int32_t replacementTag = 0;
    int32_t lightType = 0;
    float lightRange = 0.0f;
    int32_t lightShadowType = 0;
    float lightBias = 0.0f;
    float lightNormalBias = 0.0f;
    float lightNearPlane = 0.0f;
    Vector3f lightPosition = Vector3f(0, 0, 0);
    Vector3f lightDirection = Vector3f(0, 0, 1);
    RenderNodeQueue nodeQueue{kMemTempJobAlloc};
    Matrix4x4f worldToShadow[4];
    JobGroupHandle prepareJob;
    ShadowCascadeInfo cascades[4];
    Vector4f splitSpheres[4];
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    int32_t atlasColumns = 1;
    int32_t atlasRows = 1;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t cascadesBuilt = 0;
    int32_t cascadeCount = 1;
    Matrix4x4f faceViews[6];
    Matrix4x4f faceProjections[6];
    Vector3f faceDirections[6];
    Matrix4x4f spotView;
    Matrix4x4f spotProjection;
    bool useCascadedShadowMaps = false;
    bool reversedZ = false;
    int32_t qualityShadows = 0;
    float shadowDistance = 0.0f;
};

ShadowMapJobHeader* CreateShadowMapJobHeader(LightSharedSettings& settings);
void RetainShadowMapJobHeader(ShadowMapJobHeader& header);
// The thread that drops the last reference destroys the header.
void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header);
