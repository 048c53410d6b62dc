#pragma once
// One shadow map per shadowed light and camera render: the preparation (size, format, cascade
// splits, the caster nodes and the job that fits the light matrices), the rendering of the casters
// into the map's faces or cascade tiles, the cascade constants the receivers read, and the
// clearing of the shadow keywords.
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/RenderPaths/ShadowMapJobHeader.h"

class GfxDevice;
class RenderTexture;
struct BillboardState;
struct BuiltinShaderParams;
struct CulledLight;
class LightSharedSettings;
struct QualitySetting;
struct TierGraphicsSettings;
struct CullResults;
struct ShaderKeywordSet;
struct ShaderPassContext;

constexpr uint32_t kKeywordShadowsSingleCascade = 10;
// The shader-feature bit of the graphics capabilities that soft shadows need.
constexpr uint32_t kShaderFeatureSoftShadows = 1u << 7;
// Set-active flags the forward path passes for its shadow maps.
constexpr uint32_t kShadowMapForwardFlags = 32;
constexpr int32_t kShadowCastersPerDrawJob = 128;
// The points of the shadow chain where a light's command buffers run.
constexpr int32_t kLightEventBeforeShadowMap = 0;
constexpr int32_t kLightEventAfterShadowMap = 1;
constexpr int32_t kLightEventBeforeScreenSpaceMask = 2;
constexpr int32_t kLightEventAfterScreenSpaceMask = 3;
constexpr int32_t kLightEventBeforeShadowMapPass = 4;
constexpr int32_t kLightEventAfterShadowMapPass = 5;

// Shadow passes draw one view at a time: a single-pass stereo mode of the device (1, 2 or 3) is
// switched off with its keyword for their duration and put back after.
class SinglePassStereoSuspension
{
public:
    SinglePassStereoSuspension(GfxDevice& device, ShaderKeywordSet& keywords);
    ~SinglePassStereoSuspension() { Restore(); }
    // Puts the mode and keyword back now; later calls do nothing.
    void Restore();
    SinglePassStereoSuspension(const SinglePassStereoSuspension&) = delete;
    SinglePassStereoSuspension& operator=(const SinglePassStereoSuspension&) = delete;

private:
    GfxDevice& m_Device;
    ShaderKeywordSet& m_Keywords;
    int m_Mode = 0;
};
// The keyword of a single-pass stereo mode: 27 for mode 1, 29 for 2, 30 for 3.
uint32_t SinglePassStereoKeyword(int mode);

// Null when there are no receivers, no casters or no map format the device can render.
ShadowMapJobHeader* PrepareShadowMap(CullResults& results, const CulledLight& light, const MinMaxBox& receiverBounds);
// The map (a temporary texture the caller returns to the pool), or null.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, ShaderPassContext& passContext, uint32_t setActiveFlags);
// The work of the preparation job, callable directly.
void PrepareShadowCastersJob(ShadowMapJobHeader& header);

// The light's buffers of the event whose pass mask shares a bit with mask, in the order added.
void RunLightCommandBuffers(const LightSharedSettings& light, int32_t event, int32_t mask, ShaderPassContext& passContext);
// The billboard constants of one shadow pass: a point light's face looks from the light's position,
// every other pass by its view matrix.
void SetShadowPassBillboard(BillboardState& state, int32_t lightType, const Matrix4x4f& view, const Vector3f& lightPosition);
// Draw jobs for c casters with a device offering parallelJobs: min(parallel, ceil(c / 128)).
int32_t ShadowMapDrawJobCount(int32_t casterCount, int32_t parallelJobs);
// The light's pass mask: point 63, spot 1024, directional 960.
int32_t ShadowMapLightPassMask(int32_t lightType);
// What PrepareShadowMap picks for a light: 3 or 1 for spot and directional, the depth cube, an
// 8-bit or float colour format for point lights; -1 when none renders.
int32_t ChooseShadowMapFormat(int32_t lightType);

void SetCascadedShadowConstants(const Matrix4x4f worldToShadow[4], int32_t cascadeCount, const float splitDistances[5], const Vector4f splitSpheres[4],
    ShaderPassContext& passContext);
void ClearShadowKeywords(ShaderKeywordSet& keywords);

// A built-in value by name, marking the block changed; nothing for a name the tables lack.
void WriteShadowBuiltinVector(BuiltinShaderParams& builtins, const char* name, const Vector4f& value);
void WriteShadowBuiltinMatrix(BuiltinShaderParams& builtins, const char* name, const Matrix4x4f& value);
// The current quality level and the graphics settings' tier of the device; null without them.
const QualitySetting* CurrentShadowQuality();
const TierGraphicsSettings* CurrentShadowTier();
