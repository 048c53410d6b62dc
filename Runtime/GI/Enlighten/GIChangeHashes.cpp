/*
 * Reduces GI-relevant state to 128-bit hashes and picks the lights for GI. Each hash is a chain:
 * the current value seeds the next ComputeHash128 call, so the order and the split of the fields
 * are part of the result, and changing either changes every hash built that way. Material hashes
 * feed the skybox hash, which in turn feeds the environment hash. Light gathering walks the
 * LightManager and filters by bake type, where an installed query may turn mixed lights into
 * realtime ones.
 */
#include "Runtime/GI/Enlighten/GIChangeHashes.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Core/HashFunctions.h"
#include "Runtime/GI/Enlighten/KeyedTable.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// A constant that keeps an all-zero environment from hashing like no environment.
constexpr uint32_t kEnvironmentHashSalt = 0x0C02D526u;

// Shared by all callers of GetLightGIBakeType; while it is null, mixed lights stay mixed.
LightmapBakeTypeQuery g_BakeTypeSupported = nullptr;

// Hashes the object's raw bytes, so T must be a plain value without padding or pointers; padding
// bytes could make equal values hash differently.
template<typename T>
void HashValue(Hash128& h, const T& value)
{
    ComputeHash128(&value, sizeof(T), &h.u64[0], &h.u64[1]);
}

void HashBytes(Hash128& h, const void* bytes, size_t size)
{
    ComputeHash128(bytes, size, &h.u64[0], &h.u64[1]);
}

// Uses the name's text and not the FastPropertyName value itself. A name without text adds
// nothing.
void HashName(Hash128& h, FastPropertyName name)
{
    const char* text = GetFastPropertyNameString(name);
    if (text != nullptr)
        HashBytes(h, text, std::strlen(text));
}

ColorRGBAf ToLinear(const ColorRGBAf& c)
{
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

// Copied to an array first, so exactly four floats are hashed whatever the layout of ColorRGBAf.
void HashColor(Hash128& h, const ColorRGBAf& c)
{
    const float values[4] = {c.r, c.g, c.b, c.a};
    HashBytes(h, values, sizeof(values));
}

// (0, 0, -1) turned by the sun's rotation, or as it is without a sun.
Vector3f SunDirection()
{
    Vector3f direction(0.0f, 0.0f, -1.0f);
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr || settings->m_Sun == 0)
        return direction;
    // The stored ID may refer to no object or to one that is not a Light; both cases fall back to
    // the unrotated direction.
    Light* sun = dynamic_cast<Light*>(InstanceIdToObject(settings->m_Sun));
    Transform* transform = sun != nullptr ? sun->GetLightTransform() : nullptr;
    return transform != nullptr ? transform->TransformDirection(direction) : direction;
}

// Mode 0 looks at the baking output, mode 1 at the light's own lightmapping setting, so the two
// modes can disagree about the same light.
bool MatchesMode(const LightSharedSettings& light, int32_t mode, int32_t shadowQuery)
{
    // The low half of the pair is the bake type. Area lights report baked there, so they never
    // pass mode 0.
    if (mode == 0)
        return static_cast<int32_t>(GetLightBakingOutputPair(light) & 0xFFFFFFFFu) == kLightmappingRealtime;
    if (mode == 1)
        return GetLightGIBakeType(light, shadowQuery).first != kLightmappingRealtime;
    return true;
}
}

int32_t QuantizeForGI(float value)
{
    // Adding 0.5 before truncation rounds positive values to the nearest thousandth: 1.2344
    // becomes 1234.9 and then 1234, while 1.2346 becomes 1235.1 and then 1235.
    return static_cast<int32_t>(value * 1000.0f + 0.5f);
}

Hash128 HashQuantizedVector3(const Vector3f& v)
{
    const int32_t q[3] = {QuantizeForGI(v.x), QuantizeForGI(v.y), QuantizeForGI(v.z)};
    Hash128 h;
    HashBytes(h, q, sizeof(q));
    return h;
}

Hash128 HashQuantizedMatrix(const Matrix4x4f& m)
{
    int32_t q[16];
    for (int i = 0; i < 16; ++i)
        q[i] = QuantizeForGI(m.m_Data[i]);
    Hash128 h;
    HashBytes(h, q, sizeof(q));
    return h;
}

// The seed counts too, and swapping a and b gives another hash.
Hash128 CombineHash128(const Hash128& start, const Hash128& a, const Hash128& b)
{
    Hash128 h = start;
    HashValue(h, a);
    HashValue(h, b);
    return h;
}

// Hashes each saved property on its own, sorts those hashes and then hashes the sorted list
// together with the material-wide values. Name and value share one entry, so swapping the values
// of two properties is noticed.
Hash128 HashMaterialForGI(const Material* material)
{
    Hash128 h;
    if (material == nullptr)
        return h;
    const OrvanPropertySheet& saved = material->GetSavedProperties();
    // Reserved for all three property groups up front, so the pushes below do not reallocate.
    dynamic_array<Hash128> entries(kMemTempAlloc);
    entries.reserve(saved.m_TexEnvs.size() + saved.m_Floats.size() + saved.m_Colors.size());
    for (const auto& [name, env] : saved.m_TexEnvs)
    {
        Hash128 e;
        HashName(e, name);
        HashValue(e, env.m_Scale);
        HashValue(e, env.m_Offset);
        // Of the texture itself only the wrap and filter modes are hashed. An unset slot or an ID
        // that finds no texture leaves just name, scale and offset.
        if (const Texture* texture = env.m_Texture != 0 ? dynamic_cast<Texture*>(InstanceIdToObject(env.m_Texture)) : nullptr)
        {
            const GLTextureSettings& sampler = texture->GetSettings();
            HashValue(e, sampler.m_WrapU);
            HashValue(e, sampler.m_WrapV);
            HashValue(e, sampler.m_WrapW);
            HashValue(e, sampler.m_FilterMode);
        }
        entries.push_back(e);
    }
    for (const auto& [name, value] : saved.m_Floats)
    {
        Hash128 e;
        HashName(e, name);
        HashValue(e, value);
        entries.push_back(e);
    }
    for (const auto& [name, color] : saved.m_Colors)
    {
        Hash128 e;
        HashName(e, name);
        HashColor(e, color);
        entries.push_back(e);
    }
    // Sorted, so the order the properties were saved in does not count.
    std::sort(entries.begin(), entries.end(), &Hash128Less);
    if (!entries.empty())
        HashBytes(h, entries.data(), entries.size() * sizeof(Hash128));
    // From here on the order is fixed: lightmap flags, keywords, colour space, albedo boost.
    HashValue(h, material->GetLightmapFlags());
    const core::string& keywords = material->GetShaderKeywords();
    if (!keywords.empty())
        HashBytes(h, keywords.data(), keywords.size());
    // Colour space and albedo boost are global, so changing either one changes the hash of every
    // non-null material. Without lightmap settings the boost counts as 1.
    HashValue(h, static_cast<int32_t>(GetActiveColorSpace()));
    const LightmapSettings* lighting = GetLightmapSettingsPtr();
    HashValue(h, lighting != nullptr ? lighting->m_GISettings.m_AlbedoBoost : 1.0f);
    return h;
}

// Includes the sun direction, so turning the sun changes the hash although the material stays the
// same. The empty middle hash still adds its 16 bytes and is part of the value.
Hash128 HashSkyboxForGI(const Material* material)
{
    return CombineHash128(HashMaterialForGI(material), Hash128(), HashQuantizedVector3(SunDirection()));
}

Hash128 HashEnvironmentForGI()
{
    Hash128 h;
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return h;
    const Material* skybox = settings->m_SkyboxMaterial != 0 ? dynamic_cast<Material*>(InstanceIdToObject(settings->m_SkyboxMaterial)) : nullptr;
    // Mode 0 without a usable skybox material does not stop here; it falls through to the
    // single-colour branch at the end.
    if (settings->m_AmbientMode == 0 && skybox != nullptr)
    {
        h = HashSkyboxForGI(skybox);
        HashValue(h, settings->m_AmbientIntensity);
    }
    else if (settings->m_AmbientMode == 1)
    {
        HashColor(h, ToLinear(settings->m_AmbientSkyColor));
        HashColor(h, ToLinear(settings->m_AmbientEquatorColor));
        HashColor(h, ToLinear(settings->m_AmbientGroundColor));
    }
    else
    {
        const ColorRGBAf& sky = settings->m_AmbientSkyColor;
        // A black sky colour adds nothing, so the hash then comes from the mode and the salt
        // alone.
        if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
            HashColor(h, ToLinear(sky));
    }
    // The mode is added in each case, so two modes that hash the same colours still differ.
    HashValue(h, settings->m_AmbientMode);
    HashValue(h, kEnvironmentHashSalt);
    return h;
}

Hash128 HashLightForGI(const LightSharedSettings& light)
{
    Hash128 h;
    HashValue(h, light.type);
    Matrix4x4f matrix = light.lightToWorld;
    if (light.type == kLightDirectional)
    {
        // Elements 12 to 14 hold the translation. Clearing them means that moving a directional
        // light does not count as a change, while turning it does.
        matrix.m_Data[12] = 0.0f;
        matrix.m_Data[13] = 0.0f;
        matrix.m_Data[14] = 0.0f;
        matrix.m_Data[15] = 1.0f;
    }
    // Only the matrix is quantised: a position of 2.0 and one of 2.00012 both give 2000. The
    // floats below are hashed exactly, so their smallest change counts.
    HashValue(h, HashQuantizedMatrix(matrix));
    HashValue(h, light.GetEffectiveRange());
    HashValue(h, light.spotAngle);
    HashColor(h, light.finalColor);
    HashValue(h, light.bounceIntensity);
    HashValue(h, light.shadows.type);
    HashValue(h, light.colorTemperature);
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    // Stored as one byte of 0 or 1, which keeps the hashed size fixed. Missing graphics settings
    // count as off.
    const uint8_t linearIntensity = graphics != nullptr && graphics->GetLightsUseLinearIntensity() ? 1 : 0;
    const uint8_t colorTemperature = graphics != nullptr && graphics->GetLightsUseColorTemperature() ? 1 : 0;
    HashValue(h, linearIntensity);
    HashValue(h, colorTemperature);
    // These zero bytes, in steps of 4, 4 and 8, are part of the hash chain; dropping or merging
    // them would change the hash of every light.
    const uint8_t zeros[16] = {};
    HashBytes(h, zeros, 4);
    HashBytes(h, zeros, 4);
    HashBytes(h, zeros, 8);
    return h;
}

uint64_t GetLightBakingOutputPair(const LightSharedSettings& light)
{
    int32_t bakeType = kLightmappingRealtime;
    if (IsAreaLightType(light.type))
        bakeType = kLightmappingBaked;
    else if (light.bakingOutput.isBaked)
        bakeType = light.bakingOutput.lightmapBakeType;
    // Cast to 32 bits unsigned before widening, so a negative value cannot spill into the other
    // half. Bake type 2 with mixed mode 1 gives 0x0000000100000002.
    const uint64_t low = static_cast<uint32_t>(bakeType);
    const uint64_t high = static_cast<uint32_t>(light.bakingOutput.mixedLightingMode);
    return low | (high << 32);
}

std::pair<int32_t, int32_t> GetLightGIBakeType(const LightSharedSettings& light, int32_t shadowQuery)
{
    // Area lights are baked whatever their setting, so the mixed-lighting test below does not
    // affect them.
    int32_t bakeType = IsAreaLightType(light.type) ? kLightmappingBaked : light.lightmapping;
    if (bakeType == kLightmappingMixed && g_BakeTypeSupported != nullptr && !g_BakeTypeSupported(kLightmappingMixed))
        bakeType = kLightmappingRealtime;
    int32_t second = shadowQuery;
    // Query 2 depends on the light: 2 if it has shadows, 0 if not. Other values are returned as
    // they came.
    if (shadowQuery == 2)
        second = light.shadows.type != 0 ? 2 : 0;
    return {bakeType, second};
}

// Appends to the list without clearing it; the return value counts only what this call added.
size_t CollectGILights(dynamic_array<Light*>& lights, int32_t mode, bool requirePositiveIntensity, int32_t shadowQuery)
{
    LightManager* manager = GetLightManager();
    if (manager == nullptr)
        return 0;
    if (mode == 1)
        manager->ProcessTransformChanges();
    size_t added = 0;
    for (LightManagerEntry* entry = manager->First(); entry != nullptr; entry = manager->Next(*entry))
    {
        // Entries that are not a Light give null and are skipped.
        Light* light = dynamic_cast<Light*>(entry);
        if (light == nullptr || light->IsPersistent() || !light->GetEnabled() || !light->IsActive())
            continue;
        const LightSharedSettings& settings = light->GetSettings();
        // Written as a negated comparison, so a NaN intensity is rejected as well.
        if (requirePositiveIntensity && !(settings.intensity > 0.0f))
            continue;
        if (!MatchesMode(settings, mode, shadowQuery))
            continue;
        lights.push_back(light);
        ++added;
    }
    return added;
}

size_t CollectRealtimeGILights(dynamic_array<Light*>& lights)
{
    // Mode 0 does not read the shadow query, so the final 0 has no influence.
    return CollectGILights(lights, 0, true, 0);
}

void SetLightmapBakeTypeQuery(LightmapBakeTypeQuery query)
{
    g_BakeTypeSupported = query;
}
