#pragma once
// Lighting from the active light probes at a world position: the tetrahedral walk to the cell that
// holds the position (outer cells extend the hull's triangles along the hull rays), its four
// weights, and the SH and shadow-mask occlusion blended from them. Lookups only read the probe
// data, so render jobs call them in parallel.
#include <cstdint>

#include "Runtime/Cameras/LightProbes.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/Math/Vector4.h"

// The light-probe part of the scene lighting context: everything absent when the active asset has
// no (usable) probes.
struct SceneLightingContext
{
    const LightProbeData* data = nullptr;
    const dynamic_array<LightProbeSH>* bakedCoefficients = nullptr;
    const dynamic_array<LightProbeOcclusion>* occlusion = nullptr;
    const dynamic_array<SphericalHarmonicsL2>* realtimeCoefficients = nullptr;
    float realtimeMultiplier = 1.0f;
};

// The context for the asset; an empty one for null or an asset without usable probes.
SceneLightingContext MakeSceneLightingContext(const LightProbes* probes);

// Contribution modes of the blend.
enum LightProbeContribution : int
{
    kLightProbeBakedOnly = 2,
    kLightProbeRealtimeOnly = 3,
    kLightProbeBakedAndRealtime = 4,
};

// The weights of the position in the cell the walk ends in; that cell is left in startCell. The walk
// starts at startCell (cell 0 when out of range), stops inside a cell, after as many steps as there
// are cells, on going back and forth between two cells, or at an index outside the arrays. The
// weights always belong to the cell returned; a cell whose weights are not finite is never the
// answer while a finite one was seen.
void FindTetrahedron(const LightProbeData& data, const Vector3f& position, int32_t& startCell, float weights[4]);
// The weights (u0, u1, u2, 0) of the position in outer cell `cellIndex`; (0, 0, 0, -1) on the inner
// side of its hull face.
void GetOuterCellWeights(const LightProbeData& data, int32_t cellIndex, const Vector3f& position, float weights[4]);
// The real root of t^3 + a t^2 + b t + c that the outer cells use: the smallest one at least 0, or
// the largest when all are negative. Exposed for its tests.
double SolveOuterCellCubic(double a, double b, double c);
float SolveOuterCellQuadratic(float a, float b, float c);

// Index -1 and false without probe data or cells; otherwise the walk from startCell (written back).
bool GetLightProbeCoordinates(const SceneLightingContext& context, const Vector3f& position, int32_t& startCell, LightProbeSample& coordinates);
// One probe's coefficients under a contribution mode (any other mode gives zero).
void GetLightProbeSH(const SceneLightingContext& context, int32_t probe, int mode, SphericalHarmonicsL2& out);
void InterpolateLightProbeSH(const SceneLightingContext& context, const LightProbeSample& coordinates, int mode, SphericalHarmonicsL2& out);
// The four shadow-mask channels; 1 where no probe stores a channel.
Vector4f InterpolateProbeOcclusion(const SceneLightingContext& context, const LightProbeSample& coordinates);
// The blended occlusion of the light with that baked-occlusion index; 1 for a negative index.
float GetProbeOcclusionForLight(const SceneLightingContext& context, const LightProbeSample& coordinates, int32_t lightIndex);
