/*
 * Lets scripts read and change a light's colour, intensity, range and shadows by turning the
 * managed wrapper into the engine light and calling its accessors. Colour, intensity and range go
 * through the light's setters alone, while the shadow settings go through ChangeLight, which
 * recomputes the light once the change is made.
 */
#include "Runtime/Mono/Bindings/LightBindings.h"

#include <cstring>

#include "Runtime/Cameras/Light.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
// The result is dereferenced at once, so callers rely on RequireEngineObject not coming back with
// null.
Light& LightSelf(ScriptingObjectRef self)
{
    return *RequireEngineObject<Light>(self);
}

// Changes the light's own copy of its settings, then brings what derives from them up to date.
template<class TChange>
void ChangeLight(ScriptingObjectRef self, TChange&& change)
{
    // The order matters: Recompute has to see the changed settings, so it runs after the change.
    Light& light = LightSelf(self);
    change(light);
    light.Recompute();
}
}

void Light_get_color_Injected(ScriptingObjectRef self, void* result)
{
    // result is untyped, so the colour is copied as bytes; it must have room for a whole
    // ColorRGBAf.
    const ColorRGBAf colour = LightSelf(self).GetColor();
    std::memcpy(result, &colour, sizeof(colour));
}

void Light_set_color_Injected(ScriptingObjectRef self, const void* color)
{
    ColorRGBAf colour;
    std::memcpy(&colour, color, sizeof(colour));
    LightSelf(self).SetColor(colour);
}

float Light_get_intensity(ScriptingObjectRef self) { return LightSelf(self).GetIntensity(); }
void Light_set_intensity(ScriptingObjectRef self, float intensity) { LightSelf(self).SetIntensity(intensity); }
void Light_set_shadowBias(ScriptingObjectRef self, float bias)
{
    ChangeLight(self, [bias](Light& light) { light.SetShadowBias(bias); });
}
void Light_set_range(ScriptingObjectRef self, float range) { LightSelf(self).SetRange(range); }
// A shadow type outside 0 to 2 is refused with an argument error; a strength outside 0 to 1 is clamped with a warning.
void Light_set_shadows(ScriptingObjectRef self, int32_t shadows)
{
    // Called only for its check on self, which thereby comes ahead of the check on the shadow
    // type.
    LightSelf(self);
    // The value is stored unchanged further down, so the raise has to leave the function for 3 or
    // -1 not to reach the light.
    if (shadows < 0 || shadows > 2)
        RaiseManagedException(CreateArgumentException("Invalid value for shadows"));
    ChangeLight(self, [shadows](Light& light) { light.SetShadowType(shadows); });
}
float Light_get_shadowStrength(ScriptingObjectRef self) { return LightSelf(self).GetSettings().shadows.strength; }
void Light_set_shadowStrength(ScriptingObjectRef self, float strength)
{
    ChangeLight(self, [strength](Light& light) { SetLightShadowStrengthFromScript(light, strength); });
}

void RegisterLightBindings()
{
    RegisterInternalCall("OrvanEngine.Light::get_color_Injected", &Light_get_color_Injected);
    RegisterInternalCall("OrvanEngine.Light::set_color_Injected", &Light_set_color_Injected);
    RegisterInternalCall("OrvanEngine.Light::get_intensity", &Light_get_intensity);
    RegisterInternalCall("OrvanEngine.Light::set_intensity", &Light_set_intensity);
    RegisterInternalCall("OrvanEngine.Light::set_shadowBias", &Light_set_shadowBias);
    RegisterInternalCall("OrvanEngine.Light::set_range", &Light_set_range);
    RegisterInternalCall("OrvanEngine.Light::set_shadows", &Light_set_shadows);
    RegisterInternalCall("OrvanEngine.Light::get_shadowStrength", &Light_get_shadowStrength);
    RegisterInternalCall("OrvanEngine.Light::set_shadowStrength", &Light_set_shadowStrength);
}
