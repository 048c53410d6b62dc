/*
 * Keeps the kit's set of realtime lights in step with the scene's by sending differences instead
 * of the whole set. Each frame the lights are turned into records under a hashed key, merged in
 * key order with the records kept from before, and split into removals and additions. A light that
 * changes gets a new key, so it is removed and added again, with no separate update path. The
 * manager owns the set kept between frames, and the frame step is reached through a function
 * pointer installed in the services.
 */
#include "Runtime/GI/Enlighten/GILightUpdates.h"

#include <cmath>
#include <cstring>

#include "Kits/GIKit/KitLights.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightFalloff.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIChangeHashes.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Graphics/GlobalIlluminationQueries.h"
#include "Runtime/Math/ColorUtility.h"

namespace
{
constexpr float kPi = 3.1415927f;
// Light removals of a frame up to this many stay on the stack.
constexpr size_t kStackRemovals = 124;

// The same key gives the same identifier each time, which is how RemoveLight can name the light
// that SendLightToKit added.
Geo::GeoGuid KeyToGuid(const Hash128& key)
{
    Geo::GeoGuid guid;
    std::memcpy(guid.bytes, key.u64, sizeof(guid.bytes));
    return guid;
}

void CopyVector3(float* out, const Vector3f& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Bounce scales the light in both branches. The linear branch takes finalColor without multiplying
// by intensity here; the gamma branch scales first and converts after, so intensity 2 with bounce
// 0.5 gives scale 1 and converts the plain colour. Alpha is scaled but not converted.
ColorRGBAf LinearLightColor(const LightSharedSettings& light)
{
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    const float bounce = light.bounceIntensity;
    if (graphics != nullptr && graphics->GetLightsUseLinearIntensity())
    {
        const ColorRGBAf& c = light.finalColor;
        return ColorRGBAf(c.r * bounce, c.g * bounce, c.b * bounce, c.a * bounce);
    }
    const float scale = light.intensity * bounce;
    const ColorRGBAf& c = light.color;
    return ColorRGBAf(GammaToLinearSpace(c.r * scale), GammaToLinearSpace(c.g * scale), GammaToLinearSpace(c.b * scale), c.a * scale);
}

void FillRecord(GILight& record, const LightSharedSettings& light, const OrvanInputLightFalloffTable* defaultTable)
{
    record = GILight();
    record.key = MakeLightKey(light);
    record.lightDataWord = light.ownerInstanceID;
    FillGILight(record, light, defaultTable);
}

void UpdateLightsStep(EnlightenRuntimeManager& manager)
{
    UpdateLights(manager);
}
}

Hash128 MakeLightKey(const LightSharedSettings& light)
{
    Hash128 key = HashLightForGI(light);
    const uint64_t pair = GetLightBakingOutputPair(light);
    const Hash128 pairHash = HashIntPair(static_cast<int32_t>(pair & 0xFFFFFFFFu), static_cast<int32_t>(pair >> 32));
    ComputeHash128(&pairHash, sizeof(pairHash), &key.u64[0], &key.u64[1]);
    return key;
}

void FillGILight(GILight& record, const LightSharedSettings& light, const OrvanInputLightFalloffTable* defaultTable)
{
    record.lightType = light.type;
    CopyVector3(record.position, light.GetWorldPosition());
    if (light.type != kLightPoint)
        CopyVector3(record.direction, light.GetForwardAxis());
    else
        CopyVector3(record.direction, Vector3f(0.0f, 0.0f, 0.0f));
    record.linearColor = LinearLightColor(light);
    record.range = light.GetEffectiveRange();
    record.spotAngle = 0.0f;
    record.coneAngle = 0.0f;
    if (light.type == kLightSpot)
    {
        record.spotAngle = light.spotAngle / 360.0f * 2.0f * kPi;
        // The half angle's tangent is shrunk by 0.71875, not the angle itself: for 90 degrees, tan
        // 45 is 1, atan(0.71875) is about 35.7 degrees, and the doubled result is about 71.4
        // degrees, or 1.246 radians.
        record.coneAngle = 2.0f * std::atan(std::tan(light.spotAngle * 0.5f / 360.0f * 2.0f * kPi) * 0.71875f);
    }
    const OrvanInputLightFalloffTable* table = light.giFalloff.table != nullptr ? light.giFalloff.table : defaultTable;
    // The record borrows the samples and takes no reference, so the table has to outlive the
    // records that point at it.
    record.falloffTable = table != nullptr ? table->GetTable() : nullptr;
}

bool SendLightToKit(const GILight& record, Enlighten::UpdateManager* updateManager)
{
    if (updateManager == nullptr)
        return false;
    Enlighten::InputLight light;
    switch (record.lightType)
    {
        case kLightSpot:
            light.kind = Enlighten::kSpotlight;
            break;
        case kLightPoint:
            light.kind = Enlighten::kPointLight;
            break;
        case kLightDirectional:
            light.kind = Enlighten::kDirectionalLight;
            break;
        default:
            return false;
    }
    if (light.kind != Enlighten::kDirectionalLight)
    {
        CopyVector3(light.position, Vector3f(record.position[0], record.position[1], record.position[2]));
        light.position[3] = 1.0f;
    }
    if (light.kind != Enlighten::kPointLight)
    {
        CopyVector3(light.direction, Vector3f(record.direction[0], record.direction[1], record.direction[2]));
        light.direction[3] = 1.0f;
    }
    light.color[0] = record.linearColor.r;
    light.color[1] = record.linearColor.g;
    light.color[2] = record.linearColor.b;
    light.color[3] = record.linearColor.a;
    // A directional light has no reach, marked by -1; its position and falloff table likewise stay
    // at the InputLight defaults.
    light.range = light.kind == Enlighten::kDirectionalLight ? -1.0f : record.range;
    if (light.kind == Enlighten::kSpotlight)
    {
        light.spotAngle = record.spotAngle;
        light.coneAngle = record.coneAngle;
    }
    if (light.kind != Enlighten::kDirectionalLight)
        light.falloffTable = record.falloffTable;
    light.key = KeyToGuid(record.key);
    return updateManager->UpdateLight(light);
}

void UpdateLights(EnlightenRuntimeManager& manager)
{
    dynamic_array<Light*> lights(kMemTempAlloc);
    // With realtime GI off the list stays empty, so lights sent earlier turn into removals below,
    // apart from those still queued.
    if (IsRealtimeGIActive())
        CollectRealtimeGILights(lights);
    if (!lights.empty())
    {
        // Brings the moved lights' world data up to date before it is read.
        if (LightManager* lightManager = GetLightManager())
            lightManager->ProcessTransformChanges();
    }

    const OrvanInputLightFalloffTable* defaultTable = manager.GetDefaultFalloffTable();
    GILightSet wanted;
    for (Light* light : lights)
    {
        if (GILight* record = wanted.Append())
            FillRecord(*record, light->GetSettings(), defaultTable);
    }
    for (const GILight& queued : manager.queuedLights.Entries())
    {
        if (GILight* record = wanted.Append())
            *record = queued;
    }

    if (manager.currentLights.GetContentHash() == wanted.GetContentHash())
        return;

    Hash128 stackKeys[kStackRemovals];
    dynamic_array<Hash128> removals(kMemTempAlloc);
    removals.set_external(stackKeys, 0, kStackRemovals);
    // Points into wanted, which must not change until the last loop is done.
    dynamic_array<const GILight*> additions(kMemTempAlloc);
    const dynamic_array<GILight>& current = manager.currentLights.Entries();
    const dynamic_array<GILight>& target = wanted.Entries();
    size_t c = 0;
    size_t w = 0;
    // A merge of two lists that depends on both being in ascending key order. With A and C held
    // and B and C wanted, A is removed, B is added and C is left alone.
    while (c < current.size() || w < target.size())
    {
        if (w == target.size() || (c < current.size() && Hash128Less(current[c].key, target[w].key)))
            removals.push_back(current[c++].key);
        else if (c == current.size() || Hash128Less(target[w].key, current[c].key))
            additions.push_back(&target[w++]);
        else
        {
            ++c;
            ++w;
        }
    }

    HLRTManager* updateManager = manager.PeekUpdateManager();
    for (const Hash128& key : removals)
    {
        if (updateManager != nullptr)
            updateManager->RemoveLight(KeyToGuid(key));
    }
    manager.currentLights.RemoveKeys(removals.data(), removals.size());
    for (const GILight* record : additions)
    {
        // Recorded even when the kit does not take the kind, so a rectangle light does not come
        // back as a difference next frame.
        if (GILight* slot = manager.currentLights.Append())
            *slot = *record;
        SendLightToKit(*record, updateManager);
    }
}

void ReplaceFalloffTable(OrvanInputLightFalloffTable*& holder, OrvanInputLightFalloffTable* table)
{
    // Retained before the release: when the holder already has this table and owns its last
    // reference, releasing first could destroy it.
    if (table != nullptr)
        table->Retain();
    if (holder != nullptr)
        holder->Release();
    holder = table;
}

void BuildDefaultFalloffValues(float* values)
{
    std::memcpy(values, Enlighten::kDefaultLightFalloffTable, sizeof(float) * Enlighten::kLightFalloffTableSize);
    values[0] = 0.0f;
    values[1] = 0.0f;
    // The attenuation takes a squared distance, so a sample at 0.5 is evaluated at 0.25. Entries 0
    // and 1 stay 0, and any after 14 keep the kit's values.
    for (int i = 2; i <= 14; ++i)
        values[i] = EvaluateLightFalloff(Enlighten::kLightFalloffDistances[i] * Enlighten::kLightFalloffDistances[i]);
}

void InstallLightServices()
{
    GetRealtimeGIServices().updateLights = &UpdateLightsStep;
}
