#pragma once
// Lights as shaders read them: the shape and bake tests, the per-light description and
// world-to-light matrix, the light-type keywords, colour and light texture, the forward-base,
// forward-add and vertex-lit constants, the per-renderer forward light selection and the light
// scissor rectangle.
#include <cstdint>

#include "Runtime/Cameras/LightFalloff.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/FastPropertyName.h"

class GfxDevice;
class ShaderPropertySheet;
struct ActiveLights;
struct BuiltinShaderParams;
struct CulledLight;
struct RenderNode;
struct ShaderKeywordSet;
struct ShaderPassContext;
struct TextureBindingRecord;
class Texture;

// Built-in keyword bits of the light types and vertex lights.
enum LightKeywordBits : uint32_t
{
    kKeywordSpot = 0,
    kKeywordDirectional = 1,
    kKeywordDirectionalCookie = 2,
    kKeywordPoint = 3,
    kKeywordPointCookie = 4,
    kKeywordVertexLightOn = 21,
};

bool IsLightShapeValid(const LightSharedSettings& light);
// {bake kind, mixed lighting mode}: 2 for area lights, else the bake type when baked, else 4.
struct LightBakeModePair
{
    int32_t bakeKind;
    int32_t mixedLightingMode;
};
LightBakeModePair GetLightBakeModePair(const LightSharedSettings& light);
// 0 realtime, 1 mixed subtractive, 2 baked (area lights always).
int GetLightBakeClass(const LightSharedSettings& light);

void PrecalcLightDescription(const LightSharedSettings& light, LightDescription& description);
// Leaves the output unwritten for area lights and for directional lights without a cookie.
void ComputeWorldToLightMatrix(const LightSharedSettings& light, Matrix4x4f& out);
void SetLightTypeKeywords(const LightSharedSettings& light, ShaderKeywordSet& keywords);

// "_LightTexture0", registered on first use.
FastPropertyName GetLightTexturePropertyName();

// The pass's per-draw state: its keywords and property sheet, and the device's built-in values.
struct LightPassState
{
    ShaderPassContext& pass;
    BuiltinShaderParams& builtins;
};

void SetLightColorAndTexture(const LightSharedSettings& light, LightPassState& state, const TextureBindingRecord* cookie,
    const TextureBindingRecord* defaultSpotCookie, const TextureBindingRecord* attenuation, float multiplier);

// The per-renderer light selection, appended to the render loop's byte buffer. The light pointers
// follow the header: the per-pixel lights, then the vertex lights; then one occlusion value each.
struct ForwardLightsBlock
{
    Vector4f sh[kSHShaderVectorCount];
    int32_t probeMode;
    const CulledLight* mainLight;
    float mainLightOcclusion;
    int32_t additionalLightCount;
    int32_t vertexLightCount;
    float lastAdditionalLightBlend;
    float lastVertexLightBlend;

    int32_t GetLightCount() const { return additionalLightCount + vertexLightCount; }
    const CulledLight* const* GetLights() const { return reinterpret_cast<const CulledLight* const*>(this + 1); }
    const float* GetOcclusions() const { return reinterpret_cast<const float*>(GetLights() + GetLightCount()); }
};
static_assert(sizeof(ForwardLightsBlock) % alignof(void*) == 0);

enum ForwardLightsRequestFlags : uint8_t
{
    kForwardLightsLightmapped = 1u << 0,
    kForwardLightsVertexLit = 1u << 1,
    kForwardLightsProbeModeShift = 2,
    kForwardLightsProbeModeMask = 7u << 2,
    kForwardLightsNoAdditionalPass = 1u << 5,
    kForwardLightsNoLights = 1u << 6,
};

struct ForwardLightsRequest
{
    uint8_t flags = 0;
    int32_t maxPixelLights = 0;
    // The scene lighting context's ambient probe and flags (bit 1: baked probe occlusion).
    SphericalHarmonicsL2 ambientSH{};
    uint8_t lightingFlags = 0;
};

struct ForwardLightListEntry
{
    uint32_t culledLightIndex;
    float score;
};

// What light probes give a renderer: its interpolated SH and per-light probe occlusion. A frame
// without light probes passes none.
class ForwardLightProbeSource
{
public:
    virtual ~ForwardLightProbeSource() = default;
    // False when the renderer samples a proxy volume that is not among the camera's volumes.
    virtual bool AddNodeSH(const RenderNode& node, SphericalHarmonicsL2& sh) const = 0;
    // The occlusion of the light with that probe-occlusion index (-1 for none) at the renderer.
    virtual float GetNodeOcclusion(const RenderNode& node, int32_t probeOcclusionLightIndex) const = 0;
    // The four probe-occlusion channels at the renderer.
    virtual Vector4f GetNodeProbeOcclusion(const RenderNode& node) const = 0;
};

// One render loop's blocks, 16-byte aligned.
using ForwardLightsBuffer = dynamic_array<uint8_t, 16>;

// Appends the renderer's block (16-byte aligned) and answers its offset.
size_t BuildForwardLightsBlock(ForwardLightsBuffer& buffer, const ForwardLightListEntry* lights, int32_t count,
    const ActiveLights& activeLights, const RenderNode& node, const ShaderPropertySheet* propertyBlock, bool hasOffscreenLights,
    const ForwardLightsRequest& request, float occlusionBias, const ForwardLightProbeSource* probes);
inline const ForwardLightsBlock& GetForwardLightsBlock(const ForwardLightsBuffer& buffer, size_t offset)
{
    return *reinterpret_cast<const ForwardLightsBlock*>(buffer.data() + offset);
}

void AddLightToSH(const Vector3f& boundsCenter, const Vector3f& boundsExtents, const LightSharedSettings& light, SphericalHarmonicsL2& sh,
    float weight);

// The binding a light pass or the global sheet takes a texture from; id 0 for none.
TextureBindingRecord MakeTextureBindingRecord(const Texture* texture);
// The culled light's own cookie as a pass binds it.
TextureBindingRecord MakeLightCookieBinding(const CulledLight& light);

void SetupForwardBaseLights(const ForwardLightsBlock& block, LightPassState& state, const TextureBindingRecord* defaultSpotCookie,
    const TextureBindingRecord* attenuation);
void SetupForwardAddLight(const CulledLight& light, LightPassState& state, const TextureBindingRecord* cookie,
    const TextureBindingRecord* defaultSpotCookie, const TextureBindingRecord* attenuation, float multiplier);
// At most eight descriptions; the rest of the eight entries are cleared.
void SetupVertexLightConstants(int count, const LightDescription* descriptions, LightPassState& state);
void SetupVertexLitPassLights(const ForwardLightsBlock& block, LightPassState& state);

// The value offset of a vector property of the sheet, or -1.
int32_t PropertySheetFindVectorOffset(const ShaderPropertySheet& sheet, FastPropertyName name);

RectInt LightRectToPixelRect(const Vector4f& normalizedRect, const Rectf& viewport, bool offsetByViewport);
void SetLightScissorRect(const CulledLight& light, bool useCurrentEye, const Rectf& viewport, bool offsetByViewport, int targetWidth,
    int targetHeight, GfxDevice& device);
void RestoreScissorState(bool scissorWasEnabled, const RectInt& savedRect, GfxDevice& device);
