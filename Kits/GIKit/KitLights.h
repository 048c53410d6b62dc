#pragma once
// The input lights the kit lights its systems with. A light is known by a 128-bit key; an update
// with a known key replaces the light, a removal forgets it.
#include <cstdint>

#include "Kits/GIKit/GeoGuid.h"

namespace Enlighten
{
enum InputLightKind : int32_t
{
    kSpotlight = 0,
    kPointLight = 1,
    kDirectionalLight = 2,
};

// The attenuation samples a light uses when its owner gives none.
constexpr int kLightFalloffTableSize = 16;
extern const float kDefaultLightFalloffTable[kLightFalloffTableSize];
// The normalised distance (distance over range) each table entry samples, falling from 1 to 0.
extern const float kLightFalloffDistances[kLightFalloffTableSize];

struct InputLight
{
    InputLightKind kind = kPointLight;
    // (x, y, z, 1); spot and point lights.
    float position[4] = {};
    // (x, y, z, 1); spot and directional lights.
    float direction[4] = {};
    float color[4] = {};
    // -1 for directional lights.
    float range = -1.0f;
    float spotAngle = 0.0f;
    float coneAngle = 0.0f;
    // Sixteen attenuation samples, owned by the caller for as long as the light is in the kit.
    const float* falloffTable = nullptr;
    Geo::GeoGuid key;
};
}
