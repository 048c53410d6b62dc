// The light's shadow settings as scripts set them: a type outside 0 to 2 is refused with an argument error, a
// strength outside 0 to 1 is clamped with a warning.
#include "Runtime/Mono/Bindings/LightBindings.h"

#include "Runtime/Cameras/Light.h"
#include "Runtime/Mono/Bindings/BindingConventions.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingExceptions.h"

namespace
{
Light& LightSelf(ScriptingObjectRef self)
{
    return *RequireEngineObject<Light>(self);
}

void Light_set_shadows(ScriptingObjectRef self, int32_t type)
{
    Light& light = LightSelf(self);
    if (type < 0 || type > 2)
        RaiseManagedException(CreateArgumentException("Invalid value for shadows"));
    light.SetShadowType(type);
}

float Light_get_shadowStrength(ScriptingObjectRef self) { return LightSelf(self).GetSettings().shadows.strength; }
void Light_set_shadowStrength(ScriptingObjectRef self, float strength) { SetLightShadowStrengthFromScript(LightSelf(self), strength); }
}

void RegisterLightBindings()
{
    RegisterInternalCall("OrvanEngine.Light::set_shadows", &Light_set_shadows);
    RegisterInternalCall("OrvanEngine.Light::get_shadowStrength", &Light_get_shadowStrength);
    RegisterInternalCall("OrvanEngine.Light::set_shadowStrength", &Light_set_shadowStrength);
}
