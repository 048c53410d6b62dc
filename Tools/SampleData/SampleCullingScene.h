#pragma once
// A first scene for camera-culling runs: the sample's "Main Camera", renderers of a given class at
// given positions and layers, reflection probes (of the default box) at given positions and lights,
// each on a game object of its own. Not part of any stage.
#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector3.h"

struct TypeDescriptor;

namespace orvan::sample
{
class SampleDataSession;

struct CullingSceneRenderer
{
    Vector3f position;
    uint32_t layer = 0;
};

// A light of the given type (0 spot, 1 directional, 2 point) and range at a position, looking
// along +z; otherwise the light's defaults.
struct CullingSceneLight
{
    int32_t type = 2;
    Vector3f position;
    float range = 10.0f;
};

// The camera culls every layer but `maskedLayer`. Empty, with the error logged, when its objects
// could not be made.
std::vector<uint8_t> MakeCullingScene(SampleDataSession& session, const TypeDescriptor* rendererType,
    const std::vector<CullingSceneRenderer>& renderers, uint32_t maskedLayer, const std::vector<Vector3f>& reflectionProbes = {},
    const std::vector<CullingSceneLight>& lights = {});
}
