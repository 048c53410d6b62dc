// Materials: a property write on shared data nobody else holds writes in place (subject), while a
// renderer holding the snapshot makes every first write copy it (baseline); acquiring the shared
// data of a built material in steady state costs about a bare atomic increment (and the release
// a decrement).
#include <benchmark/benchmark.h>

#include <atomic>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
FastPropertyName BenchName(const char* text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text);
    return name;
}

void BM_SetFloatUnsharedAgainstSharedWithARenderer(benchmark::State& state)
{
    orvan::test::MaterialShaderScope shaders;
    CreateSharedPassContext();
    Shader* shader = shaders.Load(orvan::test::MaterialTestShaderBytes("Bench/Lit", false));
    Material* material = CreateMaterialForShader(shader, 0);
    const FastPropertyName gloss = BenchName("_Glossiness");
    float value = 0.0f;
    orvan::bench::RunAgainstBaseline(
        state, 64, [&] { material->SetFloat(gloss, value += 1.0f); },
        [&] {
            SharedMaterialData* held = material->AcquireSharedMaterialData();
            material->SetFloat(gloss, value += 1.0f);
            held->Release();
        });
    DeleteObject(material);
    DestroySharedPassContext();
}
BENCHMARK(BM_SetFloatUnsharedAgainstSharedWithARenderer);

void BM_AcquireSharedMaterialDataAgainstAtomicIncrement(benchmark::State& state)
{
    orvan::test::MaterialShaderScope shaders;
    CreateSharedPassContext();
    Shader* shader = shaders.Load(orvan::test::MaterialTestShaderBytes("Bench/Lit", false));
    Material* material = CreateMaterialForShader(shader, 0);
    material->AcquireSharedMaterialData()->Release();
    std::atomic<int> count{1};
    orvan::bench::RunAgainstBaseline(
        state, 256,
        [&] {
            SharedMaterialData* data = material->AcquireSharedMaterialData();
            benchmark::DoNotOptimize(data);
            data->Release();
        },
        [&] {
            ++count;
            benchmark::DoNotOptimize(count);
            --count;
        });
    DeleteObject(material);
    DestroySharedPassContext();
}
BENCHMARK(BM_AcquireSharedMaterialDataAgainstAtomicIncrement);
}
