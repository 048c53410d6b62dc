/*
 * Forwards light and fog properties to the engine, one internal call per accessor, and keeps no
 * managed copy of a value. Numbers and flags cross by value, while a Color crosses through the
 * address of a local variable, to the entry points ending in _Injected. The Light calls pass this
 * as their first argument; the fog getters are static and pass no object. The tables at the end
 * list the methods under their managed names for CoreModuleImage.
 */
#include "Managed/Engine/CoreModule/Lighting.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

// The C++ signature and the quoted managed name describe the same entry point, so a change to one
// needs the matching change in the other.
Color Light::get_color() {
    // The engine fills this local through its address, which is valid only until the call returns.
    Color value{};
    ZORBEL_ICALL(void(native::Obj, native::Out), "OrvanEngine.Light::get_color_Injected(OrvanEngine.Color&)")(this, &value);
    return value;
}
// value is this call's own copy, so the engine is given an address that does not depend on the
// caller's variable.
void Light::set_color(Color value) {
    ZORBEL_ICALL(void(native::Obj, native::In), "OrvanEngine.Light::set_color_Injected(OrvanEngine.Color&)")(this, &value);
}
float Light::get_intensity() { return ZORBEL_ICALL(float(native::Obj), "OrvanEngine.Light::get_intensity()")(this); }
void Light::set_intensity(float value) { ZORBEL_ICALL(void(native::Obj, float), "OrvanEngine.Light::set_intensity(System.Single)")(this, value); }
void Light::set_shadowBias(float value) { ZORBEL_ICALL(void(native::Obj, float), "OrvanEngine.Light::set_shadowBias(System.Single)")(this, value); }
void Light::set_range(float value) { ZORBEL_ICALL(void(native::Obj, float), "OrvanEngine.Light::set_range(System.Single)")(this, value); }
// The number goes on unchecked: 2 for soft shadows reaches the engine as 2.
void Light::set_shadows(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.Light::set_shadows(OrvanEngine.LightShadows)")(this, value);
}
float Light::get_shadowStrength() { return ZORBEL_ICALL(float(native::Obj), "OrvanEngine.Light::get_shadowStrength()")(this); }
void Light::set_shadowStrength(float value) {
    ZORBEL_ICALL(void(native::Obj, float), "OrvanEngine.Light::set_shadowStrength(System.Single)")(this, value);
}

bool RenderSettings::get_fog() { return ZORBEL_ICALL(bool(), "OrvanEngine.RenderSettings::get_fog()")(); }
float RenderSettings::get_fogStartDistance() { return ZORBEL_ICALL(float(), "OrvanEngine.RenderSettings::get_fogStartDistance()")(); }
float RenderSettings::get_fogEndDistance() { return ZORBEL_ICALL(float(), "OrvanEngine.RenderSettings::get_fogEndDistance()")(); }
int32_t RenderSettings::get_fogMode() { return ZORBEL_ICALL(int32_t(), "OrvanEngine.RenderSettings::get_fogMode()")(); }
float RenderSettings::get_fogDensity() { return ZORBEL_ICALL(float(), "OrvanEngine.RenderSettings::get_fogDensity()")(); }
// Same out-parameter pattern as Light::get_color, without an object because the fog belongs to no
// instance.
Color RenderSettings::get_fogColor() {
    Color value{};
    ZORBEL_ICALL(void(native::Out), "OrvanEngine.RenderSettings::get_fogColor_Injected(OrvanEngine.Color&)")(&value);
    return value;
}

ZORBEL_CLASS_BEGIN(Light, "OrvanEngine", "Light", CoreModuleImage)
    ZORBEL_METHOD(get_color, zorbel::kPublic)
    ZORBEL_METHOD(set_color, zorbel::kPublic)
    ZORBEL_METHOD(get_intensity, zorbel::kPublic)
    ZORBEL_METHOD(set_intensity, zorbel::kPublic)
    ZORBEL_METHOD(set_shadowBias, zorbel::kPublic)
    ZORBEL_METHOD(set_range, zorbel::kPublic)
    ZORBEL_METHOD(set_shadows, zorbel::kPublic)
    ZORBEL_METHOD(get_shadowStrength, zorbel::kPublic)
    ZORBEL_METHOD(set_shadowStrength, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RenderSettings, "OrvanEngine", "RenderSettings", CoreModuleImage)
    ZORBEL_METHOD(get_fog, zorbel::kPublic)
    ZORBEL_METHOD(get_fogStartDistance, zorbel::kPublic)
    ZORBEL_METHOD(get_fogEndDistance, zorbel::kPublic)
    ZORBEL_METHOD(get_fogMode, zorbel::kPublic)
    ZORBEL_METHOD(get_fogDensity, zorbel::kPublic)
    ZORBEL_METHOD(get_fogColor, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
