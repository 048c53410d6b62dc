#pragma once
// The hashes the runtime manager compares every frame to know whether the environment, a
// material or a light changed for GI, and the gathering of the lights that take part in realtime
// GI. Floats of positions and matrices are quantised to thousandths first, so float noise does
// not cause kit updates.
#include <cstdint>
#include <utility>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Hash128.h"

class Light;
class LightSharedSettings;
class Material;

// int32(v x 1000 + 0.5), truncated toward zero.
int32_t QuantizeForGI(float value);
Hash128 HashQuantizedVector3(const Vector3f& v);
// The sixteen elements in memory order.
Hash128 HashQuantizedMatrix(const Matrix4x4f& m);
// start, then a's 16 bytes, then b's.
Hash128 CombineHash128(const Hash128& start, const Hash128& a, const Hash128& b);

// Independent of the order of the saved properties; (0, 0) for no material.
Hash128 HashMaterialForGI(const Material* material);
Hash128 HashSkyboxForGI(const Material* material);
// The ambient environment of the active scene's render settings.
Hash128 HashEnvironmentForGI();
Hash128 HashLightForGI(const LightSharedSettings& light);

// Low 32 bits the bake type (2 for area lights, the baking output's type when that output is
// valid, else 4), high 32 bits the baking output's mixed-lighting mode.
uint64_t GetLightBakingOutputPair(const LightSharedSettings& light);
// (bake type, second value): mixed lights count as realtime when the render pipeline does not
// support mixed lighting.
std::pair<int32_t, int32_t> GetLightGIBakeType(const LightSharedSettings& light, int32_t shadowQuery);

// Mode 0: realtime lights by their baking output; mode 1: lights not realtime for GI; other modes:
// all lights. Scene lights only, enabled and active. Returns how many were appended.
size_t CollectGILights(dynamic_array<Light*>& lights, int32_t mode, bool requirePositiveIntensity, int32_t shadowQuery);
size_t CollectRealtimeGILights(dynamic_array<Light*>& lights);

// Whether the render pipeline supports a lightmap bake type; the GI module installs the managed
// question. Null: every type is supported.
using LightmapBakeTypeQuery = bool (*)(int32_t bakeType);
void SetLightmapBakeTypeQuery(LightmapBakeTypeQuery query);
