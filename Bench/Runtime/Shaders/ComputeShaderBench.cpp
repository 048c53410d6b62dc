// Compute shader dispatch: a dispatch of a kernel whose values did not change (subject) against the
// device calls that dispatch makes, straight on the same device, which ignores them (baseline). Only
// the shader layer's own work (globals fed, bindings checked, nothing to upload) separates the two.
// A second program checks that such a warm dispatch, with a float array fed from the globals,
// allocates nothing and uploads nothing after the same value is set again.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Core/ThreadAllocationCounter.h"
#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// Accepts every program and does nothing with it.
class IgnoringComputeDevice : public NullGfxDevice
{
public:
    IgnoringComputeDevice() { m_Renderer = ApiKindMetal; }
    ComputeProgram* BuildComputeProgram(const uint8_t*, size_t, const char*) override
    {
        return reinterpret_cast<ComputeProgram*>(static_cast<uintptr_t>(0x1000));
    }
    void DisposeComputeProgram(ComputeProgram** program) override { *program = nullptr; }
};

// Counts the constant-buffer writes that upload at least one buffer.
class UploadCountingDevice final : public IgnoringComputeDevice
{
public:
    void WriteComputeConstantBuffers(int, const ComputeBufferID*, uint32_t dirtyMask, const void*, const uint32_t*, const uint32_t*,
        const int32_t*) override
    {
        if (dirtyMask != 0)
            ++uploads;
    }
    int uploads = 0;
};

FastPropertyName ComputeBenchName(const char* text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text);
    return name;
}

ComputeShaderResource BenchResource(const char* name, int32_t bindPoint)
{
    ComputeShaderResource resource;
    resource.name = ComputeBenchName(name);
    resource.generatedName = resource.name;
    resource.bindPoint = bindPoint;
    resource.texDimension = -1;
    return resource;
}

// One kernel with a constant buffer of a tint and a scale (and, when asked, an array of four
// floats after them), an input and an output buffer.
ComputeShaderVariant BenchVariant(bool withWeights = false)
{
    ComputeShaderVariant variant;
    variant.targetRenderer = ApiKindMetal;
    ComputeShaderCB cb;
    cb.name = ComputeBenchName("Globals");
    cb.byteSize = 32;
    ComputeShaderParam tint;
    tint.name = ComputeBenchName("_Tint");
    tint.rowCount = 1;
    tint.colCount = 4;
    ComputeShaderParam scale;
    scale.name = ComputeBenchName("_Scale");
    scale.offset = 16;
    scale.rowCount = 1;
    scale.colCount = 1;
    cb.params.push_back(tint);
    cb.params.push_back(scale);
    if (withWeights)
    {
        ComputeShaderParam weights;
        weights.name = ComputeBenchName("_Weights");
        weights.offset = 32;
        weights.arraySize = 4;
        weights.rowCount = 1;
        weights.colCount = 1;
        cb.params.push_back(weights);
        cb.byteSize = 96;
    }
    variant.constantBuffers.push_back(cb);
    ComputeShaderKernel kernel;
    kernel.name = ComputeBenchName("Run");
    kernel.cbs.push_back(BenchResource("Globals", 0));
    kernel.inBuffers.push_back(BenchResource("Source", 1));
    kernel.outBuffers.push_back(BenchResource("Result", 2));
    kernel.code.push_back(1);
    variant.kernels.push_back(kernel);
    return variant;
}

// The device installed with compute on, the globals holding the scale, and a loaded shader of
// the bench variant with its tint and buffers set and one dispatch made; all undone at the end.
struct DispatchScope
{
    DispatchScope(IgnoringComputeDevice& device, bool withWeights)
    {
        EnsureObjectSystemStarted();
        SetGfxDeviceInstance(&device);
        SetBackendDevice(&device);
        GetGraphicsCaps().shaderCaps |= 1u << 14;
        globals.properties.SetFloat(ComputeBenchName("_Scale"), 2.0f);
        if (withWeights)
        {
            const float weights[4] = {0.5f, 1.0f, 1.5f, 2.0f};
            globals.properties.SetArray(ComputeBenchName("_Weights"), kShaderPropFloat, weights, 4);
        }
        shader = CreateObject<ComputeShader>(kMemResource);
        shader->GetVariants().push_back(BenchVariant(withWeights));
        shader->AwakeAfterLoad(kDidLoadFromDisk);
        shader->SetValue(tintName, sizeof(tint), &tint, false);
        shader->SetBuffer(0, ComputeBenchName("Source"), 5, false);
        shader->SetBuffer(0, ComputeBenchName("Result"), 6, false);
        shader->Dispatch(0, 1, 1, 1, &globals);
    }
    ~DispatchScope()
    {
        shader->CleanupBeforeDestroy();
        DeleteObject(shader);
        GetGraphicsCaps().shaderCaps = savedCaps;
        SetBackendDevice(nullptr);
        SetGfxDeviceInstance(nullptr);
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    const uint32_t savedCaps = GetGraphicsCaps().shaderCaps;
    const Vector4f tint{1, 2, 3, 4};
    const FastPropertyName tintName = ComputeBenchName("_Tint");
    ShaderPassContext globals;
    ComputeShader* shader = nullptr;
};

void BM_DispatchUnchangedAgainstTheDeviceCallsAlone(benchmark::State& state)
{
    IgnoringComputeDevice device;
    DispatchScope scope(device, false);
    ComputeShader* shader = scope.shader;
    ShaderPassContext& globals = scope.globals;
    const ComputeKernelBindings& bindings = *shader->GetKernelBindings(0);
    ComputeProgram* program = bindings.program;
    const ComputeBufferID handles[1] = {1};
    const uint32_t sizes[1] = {32};
    const uint32_t offsets[1] = {0};
    ComputeResourceBindings resources;
    resources.inputCount = bindings.inBufferCount;
    resources.inputBuffers = bindings.inBuffers;
    resources.inputBindPoints = bindings.inBindPoints;
    resources.inputResolved = bindings.inResolved;
    resources.outputCount = bindings.outBufferCount;
    resources.outputBuffers = bindings.outBuffers;
    resources.outputBindPoints = bindings.outBindPoints;
    resources.outputResolved = bindings.outResolved;

    GfxDevice& calls = device;
    orvan::bench::RunAgainstBaseline(
        state, 256, [&] { benchmark::DoNotOptimize(shader->Dispatch(0, 4, 1, 1, &globals)); },
        [&] {
            calls.PrepareComputeProgram(program);
            calls.WriteComputeConstantBuffers(1, handles, shader->GetDirtyMask(), shader->GetConstantBlock(), sizes, offsets,
                bindings.constantBufferBindPoints);
            calls.BindComputeResources(resources);
            calls.RunComputeKernel(&program, 4, 1, 1);
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_DispatchUnchangedAgainstTheDeviceCallsAlone);

void BM_WarmDispatchAllocatesAndUploadsNothing(benchmark::State& state)
{
    UploadCountingDevice device;
    DispatchScope scope(device, true);
    ComputeShader* shader = scope.shader;
    const int firstUploads = device.uploads;

    // Warm: the same tint again, the same globals.
    orvan::bench::ThreadAllocationCounter counter;
    SetAllocationObserver(&counter);
    for (int i = 0; i < 16; ++i)
    {
        shader->SetValue(scope.tintName, sizeof(scope.tint), &scope.tint, false);
        shader->Dispatch(0, 4, 1, 1, &scope.globals);
    }
    SetAllocationObserver(nullptr);
    if (firstUploads != 1)
        state.SkipWithError("the first dispatch did not upload its constant buffer once");
    else if (device.uploads != firstUploads)
        state.SkipWithError("a dispatch after setting the same value uploaded");
    else if (counter.count.load() != 0)
        state.SkipWithError("a warm dispatch allocated");
    for (auto _ : state)
    {
        shader->SetValue(scope.tintName, sizeof(scope.tint), &scope.tint, false);
        benchmark::DoNotOptimize(shader->Dispatch(0, 4, 1, 1, &scope.globals));
    }
}
BENCHMARK(BM_WarmDispatchAllocatesAndUploadsNothing);
}
