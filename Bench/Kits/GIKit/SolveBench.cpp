// What a solve update costs: one 64-cluster system (8 x 8 texels, every cluster gathering from all
// the others) lit by a point light and solved with its bounces into its texels, against a plain
// loop running the same number of gathers over the same form factors.
#include <benchmark/benchmark.h>

#include <cstring>
#include <new>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/KitRadiosity.h"
#include "Kits/GIKit/KitSystems.h"
#include "Kits/GIKit/KitUpdateManager.h"
#include "Tests/Kits/GIKit/KitTestObjects.h"

namespace
{
// Builds an 8 x 8 grid of clusters and their form factors, writes both into byte sections, and has
// an update manager allocate a system that solves into two small textures. Each timed run lights
// the clusters and then solves, in that order. The baseline gathers over the same factor table
// with plain arrays that repeat the scene's albedo and emission but take a constant direct light.
constexpr int32_t kSide = 8;
constexpr uint32_t kClusters = kSide * kSide;

void BM_SixtyFourClusterSolveVsPlainGatherLoop(benchmark::State& state)
{
    std::vector<Enlighten::InputCluster> clusters(kClusters);
    for (uint32_t c = 0; c < kClusters; ++c)
    {
        // Row by row on the x-z plane: cluster 10 lies at x = 2, z = 1. Only cluster 0 emits, and
        // only in the first colour channel.
        clusters[c].position[0] = float(c % kSide);
        clusters[c].position[2] = float(c / kSide);
        clusters[c].albedo[0] = clusters[c].albedo[1] = clusters[c].albedo[2] = 0.5f;
        clusters[c].emission[0] = c == 0 ? 4.0f : 0.0f;
    }
    // Factors run from 0.01 to 0.0112; for c = 1, source = 0 the value is 0.0107. Even 64 of the
    // largest sum to about 0.72, which an albedo of 0.5 halves again, so each further bounce adds
    // less light.
    const Enlighten::ClusterRadiosity radiosity = orvan::test::AllToAllRadiosity(
        kClusters, [](uint32_t) { return 0.25f; }, [](uint32_t c, uint32_t source) { return 0.01f + 0.0001f * float((c * 7 + source) % 13); });
    std::vector<uint8_t> workspaceSection = Enlighten::WriteInputClusters(clusters);
    std::vector<uint8_t> coreSection = Enlighten::WriteClusterRadiosity(radiosity);
    Enlighten::InputWorkspace workspace;
    // The section holds a pointer into the vector, so the vector must neither be resized nor
    // destroyed while the system uses it. The same goes for the core's section below.
    workspace.sections[0] = {uint32_t(workspaceSection.size()), workspaceSection.data()};
    Enlighten::RadSystemCore core;
    core.outputWidth = kSide;
    core.outputHeight = kSide;
    core.sections[0] = {uint32_t(coreSection.size()), coreSection.data()};

    Enlighten::UpdateManagerProperties properties;
    // Built by placement new in memory from GeoAlloc, so it must end through Release, never
    // through delete.
    auto* kit = new (Geo::GeoAlloc(sizeof(Enlighten::UpdateManager), alignof(Enlighten::UpdateManager), "bench")) Enlighten::UpdateManager(properties);
    std::vector<uint8_t> pixels(size_t(kClusters) * 4 * 2);
    orvan::test::BufferUpdater irradiance(Enlighten::kGpuTextureFormatRGB9e5, kSide * 4, pixels.data());
    // Both textures share one buffer of 512 bytes: irradiance takes the first 256, directionality
    // the rest. A row of 8 texels at 4 bytes each is 32 bytes.
    orvan::test::BufferUpdater directionality(Enlighten::kGpuTextureFormatRGBM, kSide * 4, pixels.data() + kClusters * 4);
    orvan::test::BufferTexture textures[2] = {orvan::test::BufferTexture(irradiance), orvan::test::BufferTexture(directionality)};
    Enlighten::IGpuTexture* outputs[3] = {&textures[0], &textures[1], nullptr};
    Enlighten::BaseSystem* system = kit->AllocateSystem(&workspace, nullptr, 1);
    system->SetSolutionSpace(kit->AllocateSystemSolutionSpace(&core, outputs, Enlighten::kIrradianceOutputRGB9e5));
    Enlighten::InputLight light;
    light.kind = Enlighten::kPointLight;
    light.position[0] = 3.5f;
    light.position[1] = 2.0f;
    light.position[2] = 3.5f;
    light.color[0] = light.color[1] = light.color[2] = 1.0f;
    light.range = 20.0f;
    const float environment[3] = {0.1f, 0.1f, 0.1f};

    // The baseline: the same gathers over the same factors, plain arrays, nothing else.
    std::vector<float> direct(kClusters * 3, 0.1f), leaving(kClusters * 3), incident(kClusters * 3), albedo(kClusters * 3, 0.5f), emission(kClusters * 3);
    emission[0] = 4.0f;
    orvan::bench::RunAgainstBaseline(
        state, 16,
        [&] {
            system->LightInputs(environment, &light, 1, 1.0f);
            system->Solve(1.0f, 1.0f);
            benchmark::DoNotOptimize(system->GetLeavingLight().data());
        },
        [&] {
            // Each run starts again from the emission, so light left by the previous run does not
            // carry over.
            std::memcpy(leaving.data(), emission.data(), leaving.size() * sizeof(float));
            // The <= gives one pass more than the number of bounces: the first gathers emitted
            // light, the others what was reflected.
            for (int pass = 0; pass <= Enlighten::kSolverBounces; ++pass)
            {
                for (uint32_t c = 0; c < kClusters; ++c)
                {
                    float sum[3] = {direct[c * 3], direct[c * 3 + 1], direct[c * 3 + 2]};
                    // The factors of cluster c lie from firstFactor[c] up to but not including
                    // firstFactor[c + 1], so the table needs one entry beyond the last cluster.
                    for (uint32_t f = radiosity.firstFactor[c]; f < radiosity.firstFactor[c + 1]; ++f)
                        for (int k = 0; k < 3; ++k)
                            sum[k] += radiosity.factors[f].factor * leaving[radiosity.factors[f].source * 3 + uint32_t(k)];
                    // Results go to a separate array, and leaving changes only after the whole
                    // pass. Every cluster therefore gathers the previous pass's light, whatever
                    // the cluster order.
                    std::memcpy(&incident[c * 3], sum, sizeof(sum));
                }
                for (size_t i = 0; i < leaving.size(); ++i)
                    leaving[i] = emission[i] + albedo[i] * incident[i];
            }
            benchmark::DoNotOptimize(incident.data());
        });
    // The system goes before the manager that allocated it.
    system->Release();
    kit->Release();
}
BENCHMARK(BM_SixtyFourClusterSolveVsPlainGatherLoop)->Unit(benchmark::kMicrosecond);
}
