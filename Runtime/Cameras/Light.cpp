/*
 * Keeps a light's settings in a reference-counted record that several holders may share, and
 * pushes their effects to the light manager, the halo and the flare. Writers first make the record
 * private to this light, then store the value. Where the value affects derived data they go on to
 * Recompute, which binds the cookie, updates the derived values and refreshes halo and flare, in
 * that order. Halo and flare are reached through a table of function pointers and held by handles,
 * which are given up when the light leaves the update lists.
 */
#include "Runtime/Cameras/Light.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/LightAnimationBinding.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Runtime/Transform/Transform.h"

ORVAN_IMPLEMENT_CLASS(Light, &Light::InitializeClass, nullptr, &Light::CleanupClass)

namespace
{
// Starts with no services. Other code fills it through GetLightHaloFlareServices, and any entry
// may stay null, so each is tested before it is called.
LightHaloFlareServices gHaloFlareServices;

// The flare ignores the Ignore Raycast and Transparent FX layers.
constexpr uint32_t kFlareIgnoreLayers = 6;

bool IsLinearProject() { return GetActiveColorSpace() == kLinearColorSpace; }

// Without a GraphicsSettings object the answer is false.
bool LightsUseLinearIntensity()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr && settings->GetLightsUseLinearIntensity();
}
}

LightHaloFlareServices& GetLightHaloFlareServices() { return gHaloFlareServices; }

// Piecewise sRGB encoding that also accepts values above 1. Zero and below give 0, 0.002 takes the
// linear part and gives about 0.026, and 0.5 gives about 0.735. Above 1 a plain 1/2.2 power is
// used, so 2.0 gives about 1.37 and bright colours are not cut off at 1.
float LightLinearToSRGB(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return 12.92f * value;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 1.0f / 2.2f);
}

void Light::InitializeClass()
{
    RegisterRenamedField("Light", "m_IndirectIntensity", "m_BounceIntensity");
    RegisterLightAnimationBinding();
}

void Light::CleanupClass()
{
    UnregisterLightAnimationBinding();
}

Light::Light(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Settings(CreateLightSharedSettings(label))
{
}

Light::~Light()
{
    // Normally dropped in the clean-up; a light deleted without it must not leak its record.
    ReleaseLightSharedSettings(m_Settings);
    m_Settings = nullptr;
}

// Copy on write: afterwards m_Settings is non-null and held by this light alone. A count of 1
// means nobody else shares the record, so it is written in place. Otherwise the light moves to a
// copy and drops its reference to the old record, which the other holders keep unchanged.
void Light::MakeSettingsPrivate()
{
    if (m_Settings == nullptr)
    {
        m_Settings = CreateLightSharedSettings(GetMemoryLabel());
        return;
    }
    if (m_Settings->refCount.load(std::memory_order_acquire) == 1)
        return;
    LightSharedSettings* copy = CreateLightSharedSettings(GetMemoryLabel());
    CopyLightSharedSettings(*copy, *m_Settings);
    // Set after the copy, so the record ends up with this light's label whatever the copy brought
    // over.
    copy->memoryLabel = GetMemoryLabel();
    ReleaseLightSharedSettings(m_Settings);
    m_Settings = copy;
}

LightSharedSettings& Light::GetWritableSettings()
{
    MakeSettingsPrivate();
    return *m_Settings;
}

Transform* Light::GetLightTransform() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->GetTransformPtr() : nullptr;
}

// Writes straight into the record, so callers must have called MakeSettingsPrivate first. Without
// a transform the previous matrices stay.
void Light::TakeWorldMatrices()
{
    if (Transform* transform = GetLightTransform())
        UpdateLightTransform(*m_Settings, *transform);
}

void Light::OnLightTransformChanged()
{
    MakeSettingsPrivate();
    TakeWorldMatrices();
    Recompute();
}

bool Light::IsLitAndActive() const
{
    GameObject* go = GetGameObjectPtr();
    return GetEnabled() && go != nullptr && go->IsActiveInHierarchy();
}

// Changes the stored fields only; derived values, halo and flare follow at the next Recompute.
void Light::Reset()
{
    Behaviour::Reset();
    MakeSettingsPrivate();
    ResetLightSharedSettings(*m_Settings);
    m_Flare = 0;
}

void Light::CheckConsistency()
{
    Behaviour::CheckConsistency();
    MakeSettingsPrivate();
    ValidateLightSharedSettings(*m_Settings);
}

void Light::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    MakeSettingsPrivate();
    m_Settings->ownerInstanceID = GetInstanceID();
    // Modes with the low bit set skip the matrices, as do inactive lights, which take them in
    // EnterUpdateLists instead.
    if ((static_cast<int>(mode) & 1) == 0 && IsLitAndActive())
        TakeWorldMatrices();
    Recompute();
    UpdateCookieBinding(*m_Settings);
}

void Light::CleanupBeforeDestroy()
{
    Behaviour::CleanupBeforeDestroy();
    // The command buffers are reached through the record, so they are cleared before the reference
    // is dropped. The null pointer then keeps the destructor from releasing the same reference
    // twice.
    if (m_Settings != nullptr)
        ClearLightCommandBuffers(*m_Settings);
    ReleaseLightSharedSettings(m_Settings);
    m_Settings = nullptr;
}

void Light::EnterUpdateLists()
{
    MakeSettingsPrivate();
    TakeWorldMatrices();
    if (!IsRegistered())
        if (LightManager* manager = GetLightManager())
            manager->AddLight(*this);
    UpdateHalo();
    UpdateFlare();
}

// Both handles return to their "none" value, 0 for the halo and -1 for the flare, even when the
// release service is null. A later EnterUpdateLists therefore allocates fresh ones.
void Light::LeaveUpdateLists()
{
    if (IsRegistered())
        if (LightManager* manager = GetLightManager())
            manager->RemoveLight(*this);
    if (m_HaloHandle != 0)
    {
        if (gHaloFlareServices.removeHalo != nullptr)
            gHaloFlareServices.removeHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        if (gHaloFlareServices.releaseFlare != nullptr)
            gHaloFlareServices.releaseFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::Recompute()
{
    MakeSettingsPrivate();
    // The cookie binding resolves the texture: a cookie that names nothing leaves no cookie.
    UpdateCookieBinding(*m_Settings);
    // Must precede the halo and flare updates, which read finalColor.
    UpdateLightDerivedValues(*m_Settings, LightsUseLinearIntensity());
    UpdateHalo();
    UpdateFlare();
}

// Brings the halo in line with the current state: it removes, creates or refreshes it as needed,
// so it can be called after any change. Without RenderSettings the strength is 0.5.
void Light::UpdateHalo()
{
    if (m_Settings == nullptr)
        return;
    if (!m_Settings->drawHalo || !IsLitAndActive())
    {
        if (m_HaloHandle != 0)
        {
            if (gHaloFlareServices.removeHalo != nullptr)
                gHaloFlareServices.removeHalo(m_HaloHandle);
            m_HaloHandle = 0;
        }
        return;
    }
    const RenderSettings* render = GetRenderSettingsPtr();
    const float strength = render != nullptr ? render->m_HaloStrength : 0.5f;
    if (m_HaloHandle == 0)
    {
        if (gHaloFlareServices.addHalo == nullptr)
        {
            LogMessageOnce("Light halos are not supported in this build: the light's halo is not drawn.", kLog, 0);
            return;
        }
        m_HaloHandle = gHaloFlareServices.addHalo();
        // The handle is still 0 after a failed allocation, so the next update tries again.
        if (m_HaloHandle == 0)
            return;
    }
    ColorRGBAf color = m_Settings->finalColor;
    if (IsLinearProject())
    {
        color.r = LightLinearToSRGB(color.r);
        color.g = LightLinearToSRGB(color.g);
        color.b = LightLinearToSRGB(color.b);
    }
    // The colour is scaled by the encoded strength in either colour space, but the size uses the
    // raw one. At strength 0.5 the colour is multiplied by about 0.735, while a range of 10 gives
    // size 5. A 2 by 3 area light gives 1.5, from its longer side.
    const float s = LightLinearToSRGB(strength);
    color = ColorRGBAf(color.r * s, color.g * s, color.b * s, color.a * s);
    const float size = IsAreaLightType(m_Settings->type) ? strength * std::max(m_Settings->areaSize.x, m_Settings->areaSize.y)
                                                         : strength * m_Settings->range;
    Transform* transform = GetLightTransform();
    if (transform != nullptr && gHaloFlareServices.updateHalo != nullptr)
        gHaloFlareServices.updateHalo(m_HaloHandle, *transform, ColorRGBA32(color), GetGameObject().GetLayerMask(), *this, size);
}

// Works like UpdateHalo, but the flare asset must also resolve; one that no longer does releases
// the handle. Brightness and fade speed are passed on separately, so the colour is not scaled
// here.
void Light::UpdateFlare()
{
    const bool resolves = m_Flare != 0 && gHaloFlareServices.resolveFlare != nullptr && gHaloFlareServices.resolveFlare(m_Flare);
    if (!resolves || !IsLitAndActive() || m_Settings == nullptr)
    {
        if (m_FlareHandle != -1)
        {
            if (gHaloFlareServices.releaseFlare != nullptr)
                gHaloFlareServices.releaseFlare(m_FlareHandle);
            m_FlareHandle = -1;
        }
        return;
    }
    if (m_FlareHandle == -1)
    {
        m_FlareHandle = gHaloFlareServices.allocateFlare != nullptr ? gHaloFlareServices.allocateFlare() : -1;
        if (m_FlareHandle == -1)
            return;
    }
    ColorRGBAf color = m_Settings->finalColor;
    if (IsLinearProject())
    {
        color.r = LightLinearToSRGB(color.r);
        color.g = LightLinearToSRGB(color.g);
        color.b = LightLinearToSRGB(color.b);
    }
    const RenderSettings* render = GetRenderSettingsPtr();
    const float brightness = render != nullptr ? render->m_FlareStrength : 1.0f;
    const float fadeSpeed = render != nullptr ? render->m_FlareFadeSpeed : 3.0f;
    Transform* transform = GetLightTransform();
    if (transform != nullptr && gHaloFlareServices.updateFlare != nullptr)
        gHaloFlareServices.updateFlare(m_FlareHandle, m_Flare, *transform, m_Settings->type == kLightDirectional, color,
            GetGameObject().GetLayerMask(), kFlareIgnoreLayers, brightness, fadeSpeed);
}

void Light::SetColor(const ColorRGBAf& color)
{
    GetWritableSettings().color = color;
    Recompute();
}

void Light::SetIntensity(float intensity)
{
    GetWritableSettings().intensity = std::max(intensity, 0.0f);
    Recompute();
}

// Negative and NaN ranges both become 0, since neither compares greater than 0.
void Light::SetRange(float range)
{
    GetWritableSettings().range = range > 0.0f ? range : 0.0f;
    Recompute();
}

void Light::SetCullingMask(uint32_t mask)
{
    GetWritableSettings().cullingMask = mask;
    Recompute();
}

// Stores the raw angle and lets CheckConsistency validate it before Recompute derives anything
// from it. The cookie size, type and cookie setters keep the same order.
void Light::SetSpotAngle(float angle)
{
    GetWritableSettings().spotAngle = angle;
    CheckConsistency();
    Recompute();
}

void Light::SetCookieSize(float size)
{
    GetWritableSettings().cookieSize = size;
    CheckConsistency();
    Recompute();
}

void Light::SetType(int32_t type)
{
    GetWritableSettings().type = type;
    CheckConsistency();
    Recompute();
}

// The shadow setters store the value unchecked and skip Recompute; the script entry points below
// check type and strength before calling.
void Light::SetShadowType(int32_t type) { GetWritableSettings().shadows.type = type; }
void Light::SetShadowStrength(float strength) { GetWritableSettings().shadows.strength = strength; }
void Light::SetShadowBias(float bias) { GetWritableSettings().shadows.bias = bias; }
void Light::SetShadowNormalBias(float bias) { GetWritableSettings().shadows.normalBias = bias; }
void Light::SetShadowNearPlane(float nearPlane) { GetWritableSettings().shadows.nearPlane = nearPlane; }

void Light::SetColorTemperature(float kelvin)
{
    GetWritableSettings().colorTemperature = kelvin;
    Recompute();
}

// Only the halo depends on this flag here, so the full Recompute is not needed.
void Light::SetDrawHalo(bool draw)
{
    GetWritableSettings().drawHalo = draw;
    UpdateHalo();
}

void Light::SetCookie(int32_t textureInstanceID)
{
    GetWritableSettings().cookie = textureInstanceID;
    CheckConsistency();
    Recompute();
}

// The flare ID lives on the light and not in the shared record, so no private copy is made.
void Light::SetFlare(int32_t flareInstanceID)
{
    m_Flare = flareInstanceID;
    UpdateFlare();
}

// Accepts 0 to 2. Any other value, such as 3, logs an error, returns false and leaves the light
// unchanged.
bool SetLightShadowTypeFromScript(Light& light, int32_t type)
{
    if (type < 0 || type > 2)
    {
        ErrorStringObject("Invalid value for shadows", light.GetInstanceID());
        return false;
    }
    light.SetShadowType(type);
    return true;
}

void SetLightShadowStrengthFromScript(Light& light, float strength)
{
    // NaN is handled apart because clamping would let it through; it becomes 1. It also differs
    // from every number, so the test below warns for it just as it does for 1.5, which is stored
    // as 1.
    const float clamped = std::isnan(strength) ? 1.0f : std::clamp(strength, 0.0f, 1.0f);
    if (clamped != strength)
        WarningStringObject(FormatString("Shadow strength %f was clamped to 0..1 range.", strength).c_str(), light.GetInstanceID());
    light.SetShadowStrength(clamped);
}
