// Applying a pass on the recording device: a pass whose state values name only declared
// properties picks its device states by the render-state key (subject), while one that names an
// undeclared property resolves and makes its four states on every apply (baseline).
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"

namespace
{
// Two passes are built that differ only in the property their culling names: one found in the
// defaults, one absent from them. The caller owns the returned pass and releases it. Setup runs in
// a fixed order: names and sheets, then passes, then the render state stored under the key that
// the timed calls pass. Both sides apply with the same key, material and context.
Pass* BenchPass(FastPropertyName cull, const ShaderPropertySheet& defaults)
{
    Pass* pass = NewPass(kPassKindNormal);
    const uint8_t code[] = {'x'};
    for (int stage = 1; stage <= 2; ++stage)
    {
        ShaderProgram* program = NewShaderProgram(1, stage);
        program->AddVariant(ORVAN_NEW(SubProgram, kMemShader, core::string("Bench/Pass"), 4, code, sizeof(code), &pass->usedPropertyNames,
            ShaderKeywordSet{}));
        pass->state.SetProgram(stage, program);
        program->Release();
    }
    // Culling pairs a number with a property name, while the depth test below has an empty name
    // and so stays the constant 4.
    pass->state.culling = ShaderFloatValue{0.0f, cull};
    pass->state.depthTest = ShaderFloatValue{4.0f, {}};
    dynamic_array<int32_t> shaderNames(kMemDynamicArray);
    pass->state.CollectStatePropertyNames(&defaults, shaderNames);
    pass->state.FindOrAddRenderState(0, &defaults, nullptr);
    return pass;
}

void BM_ApplyShaderPassCachedKeyAgainstPerDrawResolve(benchmark::State& state)
{
    PropertyNameRegistryScope names;
    KestrandModuleScope module;
    orvan::test::ShaderTestDeviceScope scope(ApiKindGLES3);
    FastPropertyName cull;
    InitFastPropertyName(cull, "_Cull");
    FastPropertyName undeclared;
    InitFastPropertyName(undeclared, "_Undeclared");
    ShaderPropertySheet defaults(kMemShader);
    defaults.SetFloat(cull, 0.0f);
    ShaderPropertySheet material(kMemShader);
    material.SetFloat(cull, 0.0f);
    // The material does hold a value for this name; only the defaults lack it, and that is what
    // sets the second pass apart.
    material.SetFloat(undeclared, 0.0f);
    Pass* cached = BenchPass(cull, defaults);
    Pass* perDraw = BenchPass(undeclared, defaults);
    ShaderPassContext context;
    dynamic_array<int32_t> keyNames(kMemDynamicArray);
    keyNames.push_back(cull.index);
    const int32_t key = ComputeRenderStateKey(keyNames, &material, nullptr);
    // Stored before timing under the very key the subject passes, so its first timed apply already
    // has a state to pick.
    cached->state.FindOrAddRenderState(key, &material, nullptr);
    int32_t sink = 0;
    orvan::bench::RunAgainstBaseline(
        state, 200,
        [&] {
            sink += ApplyShaderPass(cached, key, &material, context, 1, nullptr, nullptr, nullptr);
            // Emptying the recorded calls keeps the list from growing over the run, and the cost
            // falls on both sides alike.
            scope.Device().ClearCalls();
        },
        [&] {
            sink += ApplyShaderPass(perDraw, key, &material, context, 1, nullptr, nullptr, nullptr);
            scope.Device().ClearCalls();
        });
    benchmark::DoNotOptimize(sink);
    // Both passes go first and the deferred variants after them, while the device, module and name
    // scopes are still alive; those end in reverse order on return.
    cached->Release();
    perDraw->Release();
    DestroyDeferredShaderVariants();
}
BENCHMARK(BM_ApplyShaderPassCachedKeyAgainstPerDrawResolve);
}
