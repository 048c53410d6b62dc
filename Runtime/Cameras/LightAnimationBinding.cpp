/*
 * Lets animation curves drive a light: a table pairs property names such as "m_Color.r" with small
 * functions that read or write one float on a Light. Writes go through the light's own setters and
 * not straight into its settings record, since culling may be sharing that record. Registration
 * hands one heap-made binding to the animation module for the light class. The pointer is kept
 * here, so registering again does nothing until the binding has been unregistered.
 */
#include "Runtime/Cameras/LightAnimationBinding.h"

#include <cmath>

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace light_binding_detail
{
LightPropertyBinding* s_LightBinding = nullptr;

// Animated booleans count as set beyond this distance from zero either way.
constexpr float kLightBoolThreshold = 0.001f;

// The cast is unchecked, so the target must be a Light. The code relies on the table being
// registered for the light's class type.
Light& AsLight(Object& target)
{
    return static_cast<Light&>(target);
}

// Each colour channel is written as a whole colour, so the light sees every change.
template<int Channel>
float GetLightColorChannel(Object& target)
{
    const ColorRGBAf& color = AsLight(target).GetColor();
    const float channels[4] = {color.r, color.g, color.b, color.a};
    return channels[Channel];
}
// Changes one channel and keeps the other three. With colour (1, 0.5, 0, 1), Channel 1 and value
// 0.25, the light gets (1, 0.25, 0, 1).
template<int Channel>
void SetLightColorChannel(Object& target, float value)
{
    Light& light = AsLight(target);
    // A copy, because GetColor refers into the settings record, which culling may be holding for
    // the current frame.
    ColorRGBAf color = light.GetColor();
    float* channels[4] = {&color.r, &color.g, &color.b, &color.a};
    *channels[Channel] = value;
    light.SetColor(color);
}

float GetLightCookieSize(Object& target) { return AsLight(target).GetCookieSize(); }
void SetLightCookieSize(Object& target, float value) { AsLight(target).SetCookieSize(value); }

float GetLightDrawHalo(Object& target) { return AsLight(target).GetDrawHalo() ? 1.0f : 0.0f; }
void SetLightDrawHalo(Object& target, float value)
{
    // 0.5 switches the halo on and so does -1, while 0.0005 counts as off. NaN fails both
    // comparisons and is off too.
    AsLight(target).SetDrawHalo(value > kLightBoolThreshold || value < -kLightBoolThreshold);
}

float GetLightIntensity(Object& target) { return AsLight(target).GetIntensity(); }
void SetLightIntensity(Object& target, float value) { AsLight(target).SetIntensity(value); }

float GetLightRange(Object& target) { return AsLight(target).GetAnimatedRange(); }
// Negative and NaN ranges become 0.
void SetLightRange(Object& target, float value) { AsLight(target).SetRange(value > 0.0f ? value : 0.0f); }

// The shadow values have no getters of their own on Light, so they are read from the settings
// record, while writes still use the light's setters.
float GetLightShadowStrength(Object& target) { return AsLight(target).GetSettings().shadows.strength; }
void SetLightShadowStrength(Object& target, float value) { AsLight(target).SetShadowStrength(value); }
float GetLightShadowBias(Object& target) { return AsLight(target).GetSettings().shadows.bias; }
void SetLightShadowBias(Object& target, float value) { AsLight(target).SetShadowBias(value); }
float GetLightShadowNormalBias(Object& target) { return AsLight(target).GetSettings().shadows.normalBias; }
void SetLightShadowNormalBias(Object& target, float value) { AsLight(target).SetShadowNormalBias(value); }
float GetLightShadowNearPlane(Object& target) { return AsLight(target).GetSettings().shadows.nearPlane; }
void SetLightShadowNearPlane(Object& target, float value) { AsLight(target).SetShadowNearPlane(value); }

float GetLightSpotAngle(Object& target) { return AsLight(target).GetSpotAngle(); }
void SetLightSpotAngle(Object& target, float value) { AsLight(target).SetSpotAngle(value); }

float GetLightColorTemperature(Object& target) { return AsLight(target).GetSettings().colorTemperature; }
void SetLightColorTemperature(Object& target, float value) { AsLight(target).SetColorTemperature(value); }
}

// Registers fourteen properties against the 16 that the header gives TablePropertyBinding; check
// that number before adding more.
LightPropertyBinding::LightPropertyBinding()
{
    using namespace light_binding_detail;
    const TypeDescriptor* floatType = GetMessageParameterType(kParameterType_float);
    const TypeDescriptor* boolType = GetMessageParameterType(kParameterType_bool);
    m_Properties.Register("m_Color.r", floatType, &GetLightColorChannel<0>, &SetLightColorChannel<0>);
    m_Properties.Register("m_Color.g", floatType, &GetLightColorChannel<1>, &SetLightColorChannel<1>);
    m_Properties.Register("m_Color.b", floatType, &GetLightColorChannel<2>, &SetLightColorChannel<2>);
    m_Properties.Register("m_Color.a", floatType, &GetLightColorChannel<3>, &SetLightColorChannel<3>);
    m_Properties.Register("m_CookieSize", floatType, &GetLightCookieSize, &SetLightCookieSize);
    // The one boolean in the table. Its accessors still pass a float: reading gives 1 or 0, and
    // writing applies the threshold.
    m_Properties.Register("m_DrawHalo", boolType, &GetLightDrawHalo, &SetLightDrawHalo);
    m_Properties.Register("m_Intensity", floatType, &GetLightIntensity, &SetLightIntensity);
    m_Properties.Register("m_Range", floatType, &GetLightRange, &SetLightRange);
    m_Properties.Register("m_Shadows.m_Strength", floatType, &GetLightShadowStrength, &SetLightShadowStrength);
    m_Properties.Register("m_Shadows.m_Bias", floatType, &GetLightShadowBias, &SetLightShadowBias);
    m_Properties.Register("m_Shadows.m_NormalBias", floatType, &GetLightShadowNormalBias, &SetLightShadowNormalBias);
    m_Properties.Register("m_Shadows.m_NearPlane", floatType, &GetLightShadowNearPlane, &SetLightShadowNearPlane);
    m_Properties.Register("m_SpotAngle", floatType, &GetLightSpotAngle, &SetLightSpotAngle);
    m_Properties.Register("m_ColorTemperature", floatType, &GetLightColorTemperature, &SetLightColorTemperature);
}

void RegisterLightAnimationBinding()
{
    using light_binding_detail::s_LightBinding;
    IAnimation* animation = GetAnimationInterface();
    // Without the animation module nothing is made, and a second call leaves the existing binding
    // in place.
    if (animation == nullptr || s_LightBinding != nullptr)
        return;
    s_LightBinding = ORVAN_NEW(LightPropertyBinding, kMemAnimation);
    // If the allocation gave null, the pointer stays null and a later call tries again.
    if (s_LightBinding != nullptr)
        animation->RegisterAnimationBinding(Light::GetClassTypeStatic(), kLightBindingType, s_LightBinding);
}

void UnregisterLightAnimationBinding()
{
    LightPropertyBinding* binding = light_binding_detail::s_LightBinding;
    // Cleared before the delete, so GetLightAnimationBinding does not return a binding that is
    // being destroyed, and a later registration can make a new one.
    light_binding_detail::s_LightBinding = nullptr;
    ORVAN_DELETE(binding, kMemAnimation);
}

LightPropertyBinding* GetLightAnimationBinding()
{
    return light_binding_detail::s_LightBinding;
}
