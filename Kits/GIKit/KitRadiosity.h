#pragma once
// What the kit's solver knows of a system's surfaces, and the solve itself.
//
// A system's surface is split into clusters. Each texel of the output belongs to one cluster (or
// none, -1) and takes that cluster's irradiance. Light reaching a cluster is the direct light of
// the kit's lights, the environment's mean radiance times the cluster's sky visibility, and the
// light leaving the other clusters, gathered through stored form factors: incident_i = direct_i +
// sum_j F_ij * leaving_j, with leaving_j = emission_j + bounceScale * albedo_j * incident_j. The
// solve runs a fixed number of Jacobi bounces from leaving = emission, so its result depends only
// on its inputs; every cluster is summed over its form factors in stored order.
//
// Stored sections (little-endian):
// - input workspace, section 0: uint32 cluster count, then per cluster 12 floats: position xyz,
//   normal xyz, albedo rgb, emission rgb (the defaults until the engine sends albedo and emission).
// - system core, section 0: uint32 cluster count, uint32 texel count (output width x height),
//   int32 cluster per texel, float sky visibility per cluster, uint32 form-factor count per
//   cluster, then the form factors {uint32 source cluster, float factor}, cluster after cluster.
// - material data, section 0: int32 cluster per texel (the map albedo and emission are averaged by).
// - probe-set core, section 0: uint32 system count, their 16-byte GUIDs, then per probe: float sky
//   visibility, uint32 form-factor count, {uint32 system, uint32 cluster, float factor}.
// An empty or zero-count section means no cluster data: the whole output is one cluster open to
// the sky with nothing else to gather.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kits/GIKit/GeoGuid.h"
#include "Kits/GIKit/KitBlockWriter.h"
#include "Kits/GIKit/KitBlocks.h"
#include "Kits/GIKit/KitLights.h"

namespace Enlighten
{
// Bounces each solve runs after the first gather.
constexpr int kSolverBounces = 3;

struct InputCluster
{
    float position[3] = {};
    float normal[3] = {0.0f, 1.0f, 0.0f};
    float albedo[3] = {};
    float emission[3] = {};
};

struct FormFactor
{
    uint32_t source = 0;
    float factor = 0.0f;
};

// The core's clusters. firstFactor has clusterCount + 1 entries.
struct ClusterRadiosity
{
    uint32_t clusterCount = 0;
    std::vector<int32_t> texelClusters;
    std::vector<float> skyVisibility;
    std::vector<uint32_t> firstFactor;
    std::vector<FormFactor> factors;
};

struct ProbeFormFactor
{
    uint32_t system = 0;
    uint32_t cluster = 0;
    float factor = 0.0f;
};

struct ProbeRadiosity
{
    std::vector<Geo::GeoGuid> systems;
    std::vector<float> skyVisibility;
    // probeCount + 1 entries.
    std::vector<uint32_t> firstFactor;
    std::vector<ProbeFormFactor> factors;
};

// Each returns false for a malformed section (sizes that do not add up, clusters out of range);
// an absent or zero-count section gives true and nothing.
bool ParseInputClusters(const InputWorkspace& workspace, std::vector<InputCluster>& clusters);
bool ParseClusterRadiosity(const RadSystemCore& core, ClusterRadiosity& radiosity);
bool ParseTexelClusters(const ClusterAlbedoWorkspaceMaterialData& materialData, std::vector<int32_t>& texelClusters);
bool ParseProbeRadiosity(const RadProbeSetCore& core, ProbeRadiosity& radiosity);

ByteBuffer WriteInputClusters(const std::vector<InputCluster>& clusters);
ByteBuffer WriteClusterRadiosity(const ClusterRadiosity& radiosity);
ByteBuffer WriteTexelClusters(const std::vector<int32_t>& texelClusters);
ByteBuffer WriteProbeRadiosity(const ProbeRadiosity& radiosity);

// The fraction of a light's colour that reaches a point at normalised distance t (distance over
// range) through its falloff table; 0 at and beyond the range.
float SampleFalloff(const float* table, float t);

// Adds each light's direct irradiance at every cluster (unshadowed) to incident (3 floats each).
void AddDirectLight(const InputCluster* clusters, size_t clusterCount, const InputLight* lights, size_t lightCount, float* incident);

// The bounces. direct: 3 floats per cluster (lights and sky); albedo and emission likewise.
// incident receives the result; scratch holds 3 floats per cluster.
void SolveClusterBounces(const ClusterRadiosity& radiosity, const float* direct, const float* albedo, const float* emission, float bounceScale,
                         int bounces, float* incident, float* scratch);
}
