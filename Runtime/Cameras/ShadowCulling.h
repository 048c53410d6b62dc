#pragma once
// What shadow-caster culling computes before and around its jobs: the camera's shadow-culling
// sphere and fade values, the planes that bound where a light's casters can be, the per-layer
// distance merge, the shadow length of a directional caster, and the per-cascade and per-face
// caster masks with the per-split lists made from them. No state; any thread.
#include <cstdint>

#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class LightSharedSettings;

// Planes kept for one light, and for one cascade.
constexpr int kMaxShadowCasterPlanes = 10;
constexpr int kMaxCascadeCasterPlanes = 12;
constexpr int kMaxShadowCascades = 4;
constexpr float kNoShadowSphereRadius = 1e15f;

// 0.4 for an orthographic camera, else 0.4 x clamp(1 - fov / 180, 0, 1).
float GetShadowSphereFactor(bool orthographic, float fieldOfView);

// The camera's culling record copied into data, with the shadow distance and its sphere.
void SetupShadowCullData(const CullingParameters& camera, const SceneNode* nodes, const AABB* bounds, const void* sceneCullingParameters,
    bool isStereo, bool useSphere, float shadowDistance, ShadowCullData& data);

// (1 - strength, far / distance, 1 / (fade - start), -start / (fade - start)) with start = fade -
// 0.2 distance; (1 - strength, +inf, 0, 1) without a fade distance.
void ComputeShadowFadeParams(float farClip, float strength, float shadowDistance, float fadeDistance, float out[4]);
// The sphere centre with w = 1 when the sphere is used (else 0), the distance and the fade distance.
void GetShadowFadeSphere(const ShadowCullData& data, Vector4f& centerAndFlag, float& shadowDistance, float& fadeDistance);

// The camera frustum as planes (left, right, bottom, top, near, far; inward normals) and its eight
// corners (near face then far face, each from (-1, -1) counter-clockwise).
struct ShadowCasterFrustum
{
    Plane planes[6];
    Vector3f corners[8];
};

// Planes that hold every point able to cast a shadow into the frustum: the frustum planes that
// face the light and the silhouette planes through the light. excluded (may be null) names
// frustum planes left out. A directional light passes its forward axis, other lights their
// position. Returns the plane count, at most capacity.
int BuildShadowCasterCullingPlanes(const ShadowCasterFrustum& frustum, bool directional, const Vector3f& lightPositionOrDirection,
    const bool* excluded, Plane* out, int capacity);

// True when the light leaves the lightmapped casters to the baked shadows.
bool ExcludeLightmappedShadowCasters(const LightSharedSettings& light, bool defaultExclude);

// Per layer the smaller of the two non-zero distances (0 is unlimited); 0 when both are.
void MergeLayerCullDistances(const float* camera, const float* light, float* out);

void UnionBounds(const MinMaxBox* boxes, int count, MinMaxBox& inOut);

// How far a caster's shadow reaches along the light direction before it leaves the camera
// planes; 0 when no plane is hit.
float CalculateShadowCasterLength(const Vector3f& center, float radius, const Vector3f& lightDirection, const Plane planes[6]);

// A cascade as the masks read it.
struct ShadowCascadeTestRecord
{
    bool valid = false;
    Vector3f sphereCenter = Vector3f(0, 0, 0);
    float sphereRadius = -1e9f;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
};

// Bit k of masks[i] is set when caster i can throw a shadow into cascade k. lightToWorld gives
// the light's axes. Nothing is written with one cascade and a light that is not directional.
void ComputeCascadeCasterMasks(uint8_t* masks, const AABB* casterBounds, int casterCount, const ShadowCascadeTestRecord* cascades,
    int cascadeCount, const Matrix4x4f& lightToWorld, const ShadowCullData& camera, bool directional);
// Bit f of masks[i] is set when caster i lies inside the planes of cube face f.
void ComputeCubeFaceCasterMasks(uint8_t* masks, const AABB* casterBounds, int casterCount, const Matrix4x4f faceProjections[6],
    const Matrix4x4f faceViews[6]);
// For each split k, the casters (as given in casterIndices) whose mask has bit k, in order.
void SplitCastersByMask(dynamic_array<int32_t>* out, const uint8_t* masks, const int32_t* casterIndices, int casterCount, int splitCount);

// The camera frustum of the culling record, cut at the view distances [nearDistance, farDistance].
void MakeShadowCasterFrustum(const ShadowCullData& camera, float nearDistance, float farDistance, ShadowCasterFrustum& out);
