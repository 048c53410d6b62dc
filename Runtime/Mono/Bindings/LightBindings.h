#pragma once
// The internal calls of OrvanEngine.Light: a light's colour, intensity, range and shadows. Main thread.
// (The fog values of OrvanEngine.RenderSettings are the settings bindings'.)
#include "Runtime/Scripting/ScriptingTypes.h"

void Light_get_color_Injected(ScriptingObjectRef self, void* result);
void Light_set_color_Injected(ScriptingObjectRef self, const void* color);
float Light_get_intensity(ScriptingObjectRef self);
void Light_set_intensity(ScriptingObjectRef self, float intensity);
void Light_set_shadowBias(ScriptingObjectRef self, float bias);
void Light_set_range(ScriptingObjectRef self, float range);
void Light_set_shadows(ScriptingObjectRef self, int32_t shadows);
float Light_get_shadowStrength(ScriptingObjectRef self);
void Light_set_shadowStrength(ScriptingObjectRef self, float strength);

void RegisterLightBindings();
