#pragma once
// The shadows of one forward list: which lights cast shadows on what the list draws, their
// receiver bounds, one shadow map per light (rendered, or reused from the camera's cache of this
// frame), the screen-space collection of cascaded directional shadows, and the shadow state each
// draw gets for the light of its pass.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class RenderTexture;
struct CameraShadowCache;
struct CameraShadowData;
struct CulledLight;
struct CullResults;
struct RenderLoopContext;
struct ShaderPassContext;
struct ShadowMapJobHeader;

struct ForwardShadowRecord
{
    const CulledLight* light = nullptr;
    // The map drawn with: the shadow map, or the screen-space map of a collected directional light.
    RenderTexture* shadowMap = nullptr;
    RenderTexture* temporaryMap = nullptr;
    Matrix4x4f worldToShadow;
    MinMaxBox receivers = MinMaxBox::Empty();
    CameraShadowData* cached = nullptr;
    ShadowMapJobHeader* casters = nullptr;
    bool releaseTemporary = false;
};

struct ForwardShadowState
{
    ForwardShadowRecord mainShadow;
    dynamic_array<ForwardShadowRecord> additionalShadows{kMemTempJobAlloc};
    float fadeShadowDistance = 0.0f;
    float fadeDistance = 0.0f;
    float farClip = 0.0f;
    int32_t shadowProjection = 0;
    bool softShadows = false;
    bool rendered = false;
};

// Extends the light's record, or makes one unless a local light lies wholly beyond the shadow
// distance.
void AddShadowReceiver(const AABB& bounds, const CulledLight& light, const Matrix4x4f& worldToCamera, dynamic_array<ForwardShadowRecord>& records,
    float shadowDistance);
ForwardShadowRecord* FindShadowRecord(ForwardShadowState& state, const CulledLight* light);

// The cache lookups and shadow-map preparations; the main light to use (null: the list has none).
const CulledLight* PrepareForwardShadows(ForwardShadowState& state, RenderLoopContext& context, const CulledLight* mainLight, CullResults& results);
// Renders (or takes from the cache) every record's map. True when a map exists for some light.
bool RenderForwardShadows(ForwardShadowState& state, RenderLoopContext& context, ShaderPassContext& passContext);
// The shadow state of a pass drawn for the light; false (keywords cleared) without a map.
bool ApplyForwardShadowState(const ForwardShadowState& state, const ForwardShadowRecord& record, ShaderPassContext& passContext);
void ReleaseForwardShadows(ForwardShadowState& state, bool stereo);

// "orvan_WorldToShadow", "_ShadowMapTexture", the point-light values, the fade and the offsets.
bool SetupForwardShadowParams(const CulledLight& light, RenderTexture* map, const Matrix4x4f& worldToShadow, float fadeShadowDistance,
    float fadeDistance, float farClip, ShaderPassContext& passContext);
