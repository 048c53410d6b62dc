#pragma once
// The settings record of one light, kept apart from the light component and reference counted so
// that render jobs and shadow-map work can keep reading a light's settings for the rest of a
// frame while the component changes or goes away. Written on the main thread only.
#include <atomic>
#include <cstdint>

#include "Runtime/Cameras/LightRecords.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Memory/MemLabel.h"

class RenderingCommandBuffer;
class Transform;
class OrvanInputLightFalloffTable;

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightRectangle = 3,
    kLightDisc = 4,
};

enum LightRenderMode : int32_t
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,
    kLightRenderModeNotImportant = 2,
};

enum LightmappingMode : int32_t
{
    kLightmappingMixed = 1,
    kLightmappingBaked = 2,
    kLightmappingRealtime = 4,
};

inline bool IsAreaLightType(int32_t type) { return type == kLightRectangle || type == kLightDisc; }

// What shaders read of a light, kept ready by the light.
struct LightDescription
{
    Vector4f position = Vector4f(0, 0, 1, 0);
    Vector4f direction = Vector4f(1, 0, 0, 0);
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    float range = 10.0f;
    float attenuationFactor = 0.25f;
    float spotAngle = -1.0f;
    int32_t type = kLightPoint;
};

struct LightShadowSettings
{
    int32_t type = 0;
    int32_t resolution = -1;
    int32_t customResolution = -1;
    float strength = 1.0f;
    float bias = 0.05f;
    float normalBias = 0.4f;
    float nearPlane = 0.2f;
};

// The realtime-GI falloff state of a light; the table is counted while held.
struct LightGIFalloff
{
    int32_t state = 0;
    OrvanInputLightFalloffTable* table = nullptr;
};

constexpr int kLightEventCount = 6;
constexpr size_t kLightExtraBlockSize = 128;

class LightSharedSettings
{
public:
    MemLabelId memoryLabel{kMemDefaultId};
    std::atomic<int32_t> refCount{1};
    int32_t ownerInstanceID = 0;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    int32_t auxIndex = -1;
    int32_t type = kLightPoint;
    float intensity = 1.0f;
    float range = 10.0f;
    Vector2f areaSize = Vector2f(1.0f, 1.0f);
    float spotAngle = 30.0f;
    float cookieSize = 10.0f;
    float spotCotangent = 3.7320507f;
    float spotInvCosine = 1.0352762f;
    int32_t renderMode = kLightRenderModeAuto;
    LightBakingOutput bakingOutput;
    int32_t lightmapping = kLightmappingRealtime;
    int32_t shadowCasterMode = 0;
    bool drawHalo = false;
    int32_t cookie = 0;
    LightTextureBinding cookieTexture;
    float colorTemperature = 6570.0f;
    bool useColorTemperature = false;
    LightShadowSettings shadows;
    void* extraBlock = nullptr;
    LightDescription description;
    ColorRGBAf finalColor = ColorRGBAf(1, 1, 1, 1);
    float areaRange = 7.053368f;
    dynamic_array<RenderingCommandBuffer*> commandBuffers[kLightEventCount];
    // Beside each buffer, the shadow passes it runs for (a face, cascade or spot bit; -1 every pass).
    dynamic_array<int32_t> commandBufferMasks[kLightEventCount];
    Matrix4x4f lightToWorld;
    Matrix4x4f worldToLight;
    float bounceIntensity = 1.0f;
    LightGIFalloff giFalloff;
    // The culling mask of the light component, read by culling and the light selection.
    uint32_t cullingMask = ~0u;

    bool HasCookie() const { return cookieTexture.texture != 0; }
    int32_t GetInstanceID() const { return ownerInstanceID; }
    // The area range for area lights, the range otherwise.
    float GetEffectiveRange() const { return IsAreaLightType(type) ? areaRange : range; }
    Vector3f GetWorldPosition() const { return lightToWorld.GetPosition(); }
    Vector3f GetForwardAxis() const { return lightToWorld.GetAxisZ(); }
};

// What the realtime GI of this player offers lights; without a GI manager the hook is null and
// lights hold no falloff table.
struct LightGIServices
{
    // The manager's current table with a reference for the caller.
    OrvanInputLightFalloffTable* (*acquireFalloffTable)() = nullptr;
};
LightGIServices& GetLightGIServices();

// A texture a light's cookie can name: what validation and binding need of it.
struct LightCookieInfo
{
    TextureID texture = 0;
    int32_t dimension = 0;
    int32_t width = 0;
    int32_t height = 0;
};
// Resolves a cookie instance ID; false when it names no texture. The default looks the object up.
using LightCookieResolver = bool (*)(int32_t instanceID, LightCookieInfo& out);
void SetLightCookieResolver(LightCookieResolver resolver);

// A new record with a count of 1 and the fields of creation; `Reset` puts the other defaults.
LightSharedSettings* CreateLightSharedSettings(MemLabelId label);
void ResetLightSharedSettings(LightSharedSettings& settings);
void CopyLightSharedSettings(LightSharedSettings& destination, const LightSharedSettings& source);
// Releases what the record holds; the record itself stays allocated.
void DestroyLightSharedSettings(LightSharedSettings& settings);
void RetainLightSharedSettings(LightSharedSettings& settings);
// The last release destroys and frees the record.
void ReleaseLightSharedSettings(LightSharedSettings* settings);
void ClearLightCommandBuffers(LightSharedSettings& settings);
void AddLightCommandBuffer(LightSharedSettings& settings, int event, RenderingCommandBuffer* buffer, int32_t passMask = -1);
void ValidateLightSharedSettings(LightSharedSettings& settings);
// Final colour, spot values, description and area range; returns the area range.
float UpdateLightDerivedValues(LightSharedSettings& settings, bool useLinearIntensity);
void UpdateLightTransform(LightSharedSettings& settings, Transform& transform);
void UpdateLightTransformFromMatrix(LightSharedSettings& settings, const Matrix4x4f& localToWorldNoScale);
void UpdateCookieBinding(LightSharedSettings& settings);
