#pragma once
// The keyed tables of lights and of what the kit holds: a light set's records begin with the
// light's key, a GUID table maps data hashes to the kit's identifiers.
#include <cstdint>

#include "Runtime/GI/Enlighten/KeyedTable.h"
#include "Runtime/GI/Enlighten/SortedGuidVector.h"
#include "Runtime/Math/ColorRGBA.h"

struct GILight
{
    Hash128 key;
    int32_t lightDataWord = 0;
    int32_t lightType = 0;
    float position[3] = {};
    float direction[3] = {};
    ColorRGBAf linearColor{0.0f, 0.0f, 0.0f, 0.0f};
    float range = 0.0f;
    float spotAngle = 0.0f;
    float coneAngle = 0.0f;
    const float* falloffTable = nullptr;
};

using GILightSet = KeyedTable<GILight>;

struct GuidRecord
{
    Hash128 key;
    SystemGuid guid;
};

using GuidTable = KeyedTable<GuidRecord>;
