// OrvanEngine.Light, a light component's colour, intensity, range and shadows, and OrvanEngine.RenderSettings,
// the scene's fog values.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Managed::OrvanEngine {

class Light final : public Behaviour {
    ZORBEL_CLASS(Light, Behaviour)
    Color get_color();
    void set_color(Color value);
    float get_intensity();
    void set_intensity(float value);
    void set_shadowBias(float value);
    void set_range(float value);
    // A LightShadows number: 0 none, 1 hard, 2 soft.
    void set_shadows(int32_t value);
    float get_shadowStrength();
    void set_shadowStrength(float value);
};

class RenderSettings final : public System::Object {
    ZORBEL_CLASS(RenderSettings, System::Object)
    static bool get_fog();
    static float get_fogStartDistance();
    static float get_fogEndDistance();
    // A FogMode number: 1 linear, 2 exponential, 3 exponential squared.
    static int32_t get_fogMode();
    static float get_fogDensity();
    static Color get_fogColor();
};

}  // namespace Managed::OrvanEngine
