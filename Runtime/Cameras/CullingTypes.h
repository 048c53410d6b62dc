#pragma once
// The records every visibility pass shares: visible-node index lists, the culling scene's node
// words, LOD data, and the per-light and shadow-culling inputs of the light filters.
#include <cstdint>

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/TagManager.h"

class BaseRenderer;

// Positions in a node array; the caller owns the storage. Filters never write past the input
// size, so a list with room for its whole input range is always large enough.
struct IndexList
{
    int32_t* indices = nullptr;
    int32_t size = 0;
    int32_t reservedSize = 0;

    IndexList() = default;
    IndexList(int32_t* storage, int32_t count, int32_t reserved) : indices(storage), size(count), reservedSize(reserved) {}
};

constexpr uint32_t kLODDataIndexMask = 0xFFFFu;
constexpr int kLODMaskShift = 16;
constexpr int kAllowOcclusionShift = 24;
constexpr uint32_t kLODGroupMask = 0x0FFFFFFFu;
constexpr uint32_t kNodeWantsWillRenderObject = 1u << 28;
constexpr uint32_t kNodeDisabled = 1u << 29;
constexpr int kNodeShadowCastingShift = 30;

enum ShadowCastingMode : uint32_t
{
    kShadowCastingOff = 0,
    kShadowCastingOn = 1,
    kShadowCastingTwoSided = 2,
    kShadowCastingShadowsOnly = 3,
};

struct SceneNode
{
    // Culling mask of the renderer's runtime scene; new nodes hold bit 63 only.
    uint64_t sceneMask = uint64_t(1) << 63;
    BaseRenderer* renderer = nullptr;
    uint32_t layer = 0;
    int32_t occlusionIndex = -1;
    // Bits 0-15 LOD data index, 16-23 LOD mask, 24-31 allow occlusion when dynamic.
    uint32_t lodWord = 1u << kAllowOcclusionShift;
    // Bits 0-27 LOD group (0: none), 28 wants will-render-object, 29 disabled, 30-31 shadow casting.
    uint32_t flagsWord = 0;

    uint32_t GetLODGroup() const { return flagsWord & kLODGroupMask; }
    uint32_t GetLODDataIndex() const { return lodWord & kLODDataIndexMask; }
    uint8_t GetLODMask() const { return static_cast<uint8_t>(lodWord >> kLODMaskShift); }
    bool AllowsOcclusion() const { return (lodWord >> kAllowOcclusionShift) != 0; }
    uint32_t GetShadowCastingMode() const { return flagsWord >> kNodeShadowCastingShift; }
    bool IsDisabled() const { return (flagsWord & kNodeDisabled) != 0; }
};

// One LOD data set: per LOD group the active level bits and the fade, for the current camera.
struct LODDataSet
{
    const uint8_t* activeLODMasks = nullptr;
    const float* lodFades = nullptr;
    uint32_t count = 0;
};

struct LODDataArray
{
    const LODDataSet* sets = nullptr;
    uint32_t setCount = 0;
};

constexpr int kMaxCullingPlanes = 10;

enum LayerCullMode : int32_t
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

enum CullingPlaneIndex
{
    kPlaneLeft = 0,
    kPlaneRight = 1,
    kPlaneBottom = 2,
    kPlaneTop = 3,
    kPlaneNear = 4,
    kPlaneFar = 5,
};

// One camera's culling inputs for one frame. The part up to `position` is the base shared with
// the scene culling parameters.
struct CullingParameters
{
    bool isOrthographic = false;
    Vector3f lodPosition = Vector3f(0, 0, 0);
    float fieldOfView = 0.0f;
    float orthoSize = 0.0f;
    int32_t cameraPixelHeight = 0;
    Plane cullingPlanes[kMaxCullingPlanes] = {};
    int32_t cullingPlaneCount = 0;
    uint32_t cullingMask = 0;
    uint64_t sceneMask = uint64_t(1) << 63;
    float layerFarCullDistances[kLayerCount] = {};
    int32_t layerCull = kLayerCullNone;
    Matrix4x4f worldToClipMatrix;
    Vector3f position = Vector3f(0, 0, 0);
    // The camera extension.
    float pixelRect[4] = {};
    Vector3f viewDirection = Vector3f(0, 0, 0);
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float nearClipPlane = 0.0f;
    float farClipPlane = 0.0f;
    float aspect = 0.0f;
    Matrix4x4f cameraToWorld;
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Matrix4x4f shadowWorldToClip;
    Matrix4x4f standardProjection;
    Matrix4x4f stereoWorldToClip[2];
    Vector3f eulerAngles = Vector3f(0, 0, 0);
    Vector3f velocity = Vector3f(0, 0, 0);
    float farPlaneWidth = 0.0f;
    Plane shadowCullingPlanes[6] = {};
    Plane shadowCullingPlanesCopy[6] = {};
    float shadowFarPlaneOffset = 0.0f;
    float cameraLayerCullDistances[kLayerCount] = {};
    int32_t layerCullSpherical = 0;
    int32_t cameraInstanceID = 0;
    int32_t cameraSceneOnly = 0;
    int32_t projectionIsOblique = 0;
};

// A camera's shadow-culling data; the light filters read its position, far plane, far-plane
// offset and spherical switch.
struct ShadowCullData
{
    Matrix4x4f cameraToWorld;
    Matrix4x4f clipToWorld;
    Matrix4x4f shadowWorldToClip;
    Matrix4x4f worldToClip;
    Matrix4x4f standardProjection;
    Matrix4x4f stereoWorldToClip[2];
    Matrix4x4f worldToClipMatrix;
    uint32_t cullingMask = 0;
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f viewDirection = Vector3f(0, 0, 0);
    Vector3f eulerAngles = Vector3f(0, 0, 0);
    Vector3f velocity = Vector3f(0, 0, 0);
    float nearClipPlane = 0.0f;
    float farClipPlane = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float aspect = 0.0f;
    float fieldOfView = 0.0f;
    bool isOrthographic = false;
    float orthoSize = 0.0f;
    int32_t cameraPixelHeight = 0;
    int32_t cameraPixelWidth = 0;
    float farPlaneWidth = 0.0f;
    float shadowFarPlaneOffset = 0.0f;
    Plane shadowCullingPlanes[6] = {};
    Plane shadowCullingPlanesCopy[6] = {};
    float layerCullDistances[kLayerCount] = {};
    bool layerCullSpherical = false;
    bool isStereo = false;
    // The camera's projection has an oblique near plane: light rectangles cover the whole view.
    bool isObliqueProjection = false;
    float shadowDistance = 0.0f;
    float shadowDistanceRatio = 0.0f;
    float shadowFarDistance = 0.0f;
    Vector3f sphereCenter = Vector3f(0, 0, 0);
    float sphereRadius = 0.0f;
    float sphereRadiusSquared = 0.0f;
    bool useSphere = false;
    const SceneNode* sceneNodes = nullptr;
    const AABB* sceneBounds = nullptr;
    const void* sceneCullingParameters = nullptr;

    const Plane& GetFarPlane() const { return shadowCullingPlanes[kPlaneFar]; }
};

// One light's caster filter inputs, built per light by the shadow-caster culling.
struct LightCullingInfo
{
    const ShadowCullData* shadowCullData = nullptr;
    const float* layerCullDistances = nullptr;
    uint32_t cullingMask = 0;
    bool excludeLightmapped = false;
    Vector3f sphereCenter = Vector3f(0, 0, 0);
    float sphereRadius = 0.0f;
    Plane planes[6] = {};
};

// What the shadow-distance test of the forward loop reads.
struct ShadowDistanceCheck
{
    Plane farPlane = {};
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    float shadowDistance = 0.0f;
    float innerRadiusSquared = 0.0f;
    bool spherical = false;
};
