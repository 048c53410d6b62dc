// Per-draw costs of the Metal draw path, each against a baseline in the same run:
// - WriteEntry of 64 unchanged bytes into a bound constant buffer (a comparison only) and of 64
//   changed bytes (a store, the layout moving on now and then) against memcpy of 64 bytes (goals:
//   at most 1x and 3x);
// - a GetRenderPipeline hit (key hash and lock-free probe) against XXH32 of the key (at most 2x);
// - DrawGeometry with unchanged state against the layer's raw draw record (at most 3x);
// - ApplyParameters of a changed 256-byte constant buffer against memcpy of its packed stream (at most 3x).
// (This program's scratch benchmark starts the thread that makes glibc take its locks for real.)
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Host/Metal/Device.h"
#include "Host/Metal/Encoders.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalGraphicsCaps.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Core/EndOfFrameCallbacks.h"
#include "Runtime/GfxDevice/metal/GfxBytesHash.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"
#include "Runtime/GfxDevice/metal/MetalFrameClock.h"
#include "Runtime/GfxDevice/metal/MetalRenderPipelines.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

namespace
{
struct ConstantsFixture
{
    ConstantsFixture()
    {
        environment.device = host::metal::Device::Create();
        environment.clock = &clock;
        environment.retired = &retired;
        scratch = std::make_unique<MetalScratchBuffer>(0, MetalScratchBuffer::kDefaultChunkSize, 16, 4, environment);
        clock.BeginFrame();
        state = std::make_unique<MetalConstantBufferState>(*scratch, MetalConstantBufferState::SpecialNames{},
                                                            [](void*, int, int, const std::shared_ptr<host::metal::Buffer>&, uint64_t) {}, nullptr);
        state->ResetForFrame();
        entry = state->AddEntry((uint64_t{256} << 32) | 7, 256, false, 1, 0);
        state->WriteEntry(entry, 0, values, sizeof(values));
        state->BindAll();
    }
    // Lets the scratch memory come round again: the frame completes, a new one starts.
    void NextFrame()
    {
        clock.PublishCompleted(clock.FrameCounter());
        clock.BeginFrame();
        scratch->UpdateFrame();
        state->ResetForFrame();
        entry = state->AddEntry((uint64_t{256} << 32) | 7, 256, false, 1, 0);
        state->WriteEntry(entry, 0, values, sizeof(values));
        state->BindAll();
    }

    // Every 10000 changed writes a new frame starts (outside the timing), so the scratch memory
    // written this frame stays bounded.
    void CountChangedWrite(benchmark::State& state)
    {
        if (++changedWrites < 10000)
            return;
        state.PauseTiming();
        changedWrites = 0;
        NextFrame();
        state.ResumeTiming();
    }

    int changedWrites = 0;
    MetalFrameClock clock;
    RetiredScratchChunks retired;
    MetalScratchEnvironment environment;
    std::unique_ptr<MetalScratchBuffer> scratch;
    std::unique_ptr<MetalConstantBufferState> state;
    int entry = -1;
    float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
};

void BM_WriteEntryUnchanged64(benchmark::State& state)
{
    ConstantsFixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.state->WriteEntry(f.entry, 0, f.values, 64));
}
BENCHMARK(BM_WriteEntryUnchanged64);

void BM_WriteEntryChanged64(benchmark::State& state)
{
    ConstantsFixture f;
    for (auto _ : state)
    {
        f.values[0] += 1.0f;
        benchmark::DoNotOptimize(f.state->WriteEntry(f.entry, 0, f.values, 64));
        // Each draw binds what it wrote, so the next change moves the layout on.
        f.state->BindAll();
        f.CountChangedWrite(state);
    }
}
BENCHMARK(BM_WriteEntryChanged64);

void BM_Memcpy64(benchmark::State& state)
{
    alignas(64) uint8_t source[64] = {1};
    alignas(64) uint8_t destination[64];
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(source);
        std::memcpy(destination, source, 64);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy64);

constexpr const char* kPipelineSource =
    "struct In { float4 position [[attribute(0)]]; };\n"
    "vertex float4 vmain(In in [[stage_in]]) { return in.position; }\n"
    "fragment half4 fmain() { return half4(1); }\n";

// A program's values as the engine packs them: one 256-byte constant buffer of four float4
// vectors, two float2 arrays of 4 and two matrices, all changed every frame.
struct ParameterStream
{
    ParameterStream()
    {
        ProgramConstantBufferInfo globals;
        globals.name = 7;
        globals.size = 256;
        globals.bindPoint = 0;
        auto value = [](int32_t index, uint8_t columns, int32_t array, bool matrix) {
            ProgramValueParam v;
            v.index = index;
            v.typeCode = 0;
            v.columns = columns;
            v.rows = matrix ? 4 : 1;
            v.arraySize = array;
            v.isMatrix = matrix;
            return v;
        };
        for (int i = 0; i < 4; ++i)
            globals.values.push_back(value(16 * i, 4, 0, false));
        globals.values.push_back(value(64, 2, 4, false));
        globals.values.push_back(value(96, 2, 4, false));
        globals.values.push_back(value(128, 4, 0, true));
        globals.values.push_back(value(192, 4, 0, true));
        globals.vectorCount = 6;
        parameters.constantBuffers.push_back(globals);
        Word(kPackedGroupEnd);
        for (uint32_t i = 0; i < 4; ++i)
            Values(i, 1, 4);
        Values(4, 4, 4);
        Values(5, 4, 4);
        Values(6, 1, 16);
        Values(7, 1, 16);
        Word(kPackedGroupEnd);
        Word(0);
        Word(kPackedBuffersEnd);
        Word(0);
    }
    void Word(uint32_t word)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&word);
        stream.insert(stream.end(), bytes, bytes + 4);
    }
    void Values(uint32_t index, uint32_t count, uint32_t floatsEach)
    {
        Word(index | count << 16);
        for (uint32_t i = 0; i < count * floatsEach; ++i)
        {
            const float v = float(i);
            const auto* bytes = reinterpret_cast<const uint8_t*>(&v);
            stream.insert(stream.end(), bytes, bytes + 4);
        }
    }
    ProgramParameterSet parameters;
    std::vector<uint8_t> stream;
};

void BM_ApplyParameters(benchmark::State& state)
{
    ConstantsFixture f;
    ParameterStream p;
    f.entry = f.state->AddEntry(p.parameters.constantBuffers[0].Identity(), 256, false, 1, 0);
    GpuProgramMetal program{GpuProgramMetalContext{}};
    for (auto _ : state)
    {
        // A changed first value each time, so the whole layout is written.
        float first;
        std::memcpy(&first, p.stream.data() + 8, 4);
        first += 1.0f;
        std::memcpy(p.stream.data() + 8, &first, 4);
        benchmark::DoNotOptimize(program.ApplyParameters(p.parameters, p.stream.data(), p.stream.data() + p.stream.size(), *f.state,
                                                         MetalParameterBinder{}));
        f.state->BindAll();
        f.CountChangedWrite(state);
    }
}
BENCHMARK(BM_ApplyParameters);

void BM_MemcpyParameterStream(benchmark::State& state)
{
    ParameterStream p;
    std::vector<uint8_t> to(p.stream.size());
    for (auto _ : state)
    {
        p.stream[8] += 1;
        std::memcpy(to.data(), p.stream.data(), p.stream.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyParameterStream);

void BM_GetRenderPipelineHit(benchmark::State& state)
{
    GpuProgramMetalContext context;
    context.device = host::metal::Device::Create();
    GpuProgramMetal vertex(context);
    GpuProgramMetal fragment(context);
    vertex.InitFromSource(1, kPipelineSource, "vmain");
    fragment.InitFromSource(2, kPipelineSource, "fmain");
    MetalRenderPassFormatSets sets;
    RenderPassFormatSet set{};
    set.colorFormats[0] = host::metal::kPixelFormatBGRA8Unorm;
    set.colorCount = 1;
    set.sampleCount = 1;
    metal::PipeKey key = metal::MakePipeKey();
    key.vertexProgram = &vertex;
    key.fragmentProgram = fragment.GetSerial();
    key.formatSet = sets.Intern(set);
    vertex.GetRenderPipeline(key, &fragment, sets);
    for (auto _ : state)
        benchmark::DoNotOptimize(vertex.GetRenderPipeline(key, &fragment, sets));
    TriggerEndOfFrameCallbacks();
    TriggerEndOfFrameCallbacks();
}
BENCHMARK(BM_GetRenderPipelineHit);

void BM_XXH32PipeKey(benchmark::State& state)
{
    metal::PipeKey key = metal::MakePipeKey();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(GfxBytesHash<metal::PipeKey>()(key));
    }
}
BENCHMARK(BM_XXH32PipeKey);
}

// DrawGeometry with nothing changed since the last draw (pipeline, streams and constant buffers
// already bound) against the layer's own draw call with its bound state, which both end in.
namespace
{
struct DrawFixture
{
    DrawFixture()
    {
        host = host::metal::Device::Create();
        InitMetalGraphicsCaps(GetGraphicsCaps(), *host, MetalCapsInputs{});
        void* memory = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(GfxDeviceMetal), 64);
        device = new (memory) GfxDeviceMetal(host);
        color.colorSurface = 1;
        color.width = color.scaledWidth = 64;
        color.height = color.scaledHeight = 64;
        color.samples = 1;
        color.dim = kTexDim2D;
        color.depth = 1;
        device->CreateColorSurfaceStorage(&color, GetGraphicsFormatForRenderTextureFormat(7, false));
        vertex = std::make_unique<GpuProgramMetal>(device->MakeProgramContext());
        fragment = std::make_unique<GpuProgramMetal>(device->MakeProgramContext());
        vertex->InitFromSource(1, kPipelineSource, "vmain");
        fragment->InitFromSource(2, kPipelineSource, "fmain");
        GpuProgramInputBindings bindings;
        bindings.channels[kShaderChannelVertex] = 0;
        vertex->SetInputBindings(bindings);
        GpuProgram* programs[kGfxProgramStageCount] = {nullptr, vertex.get(), fragment.get()};
        const ProgramParameterSet* parameters[kGfxProgramStageCount] = {};
        const uint8_t* values[kGfxProgramStageCount] = {};
        const size_t sizes[kGfxProgramStageCount] = {};
        device->SetStageShadersOnWorker(programs, parameters, values, sizes);
        VertexChannelsInfo channels{};
        channels.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 4};
        declaration = device->LookupVertexLayout(channels);
        GfxBufferDesc desc;
        desc.size = 1024;
        desc.target = 1;
        vertices = device->AllocateGpuBuffer(desc);
        device->FillNewGpuBuffer(vertices, nullptr, 0);
        desc.target = 2;
        desc.stride = 2;
        indices = device->AllocateGpuBuffer(desc);
        device->FillNewGpuBuffer(indices, nullptr, 0);
        RenderTargetSetup setup;
        setup.color[0] = &color;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
        range.indexCount = 6;
        range.vertexCount = 4;
    }
    ~DrawFixture()
    {
        device->SubmitPendingWork();
        device->ReleaseGpuBuffer(vertices);
        device->ReleaseGpuBuffer(indices);
        vertex.reset();
        fragment.reset();
        device->DestroySurfaceStorage(&color);
        device->~GfxDeviceMetal();
        ORVAN_FREE(kMemGfxDevice, device);
        TriggerEndOfFrameCallbacks();
        TriggerEndOfFrameCallbacks();
    }
    void Draw()
    {
        int stride = 16;
        device->DrawGeometry(indices, 2, &vertices, &stride, 1, &range, 1, declaration);
    }

    std::shared_ptr<host::metal::Device> host;
    GfxDeviceMetal* device = nullptr;
    RenderSurfaceBase color{};
    std::unique_ptr<GpuProgramMetal> vertex;
    std::unique_ptr<GpuProgramMetal> fragment;
    VertexDeclaration* declaration = nullptr;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    DrawRangeRecord range;
};

// The layer keeps a line per call: it is emptied now and then, outside the timing.
template<typename Body>
void RunDraws(benchmark::State& state, DrawFixture& f, Body body)
{
    int count = 0;
    for (auto _ : state)
    {
        body();
        if (++count == 20000)
        {
            state.PauseTiming();
            count = 0;
            f.host->ClearCommandLog();
            state.ResumeTiming();
        }
    }
}

void BM_DrawGeometryUnchanged(benchmark::State& state)
{
    DrawFixture f;
    f.Draw();
    RunDraws(state, f, [&] { f.Draw(); });
}
BENCHMARK(BM_DrawGeometryUnchanged);

void BM_LayerDrawRecord(benchmark::State& state)
{
    DrawFixture f;
    f.Draw();
    host::metal::CommandEncoder* encoder = const_cast<host::metal::CommandEncoder*>(f.device->GetCommandState().renderEncoder.get());
    const std::shared_ptr<host::metal::Buffer> indexBuffer = static_cast<BufferMetal*>(f.indices)->Allocation().buffer;
    const uint64_t offset = static_cast<BufferMetal*>(f.indices)->Allocation().offset;
    RunDraws(state, f, [&] {
        encoder->DrawIndexedPrimitives(host::metal::kPrimitiveTypeTriangle, 6, host::metal::kIndexTypeUInt16, indexBuffer, offset, 1);
    });
}
BENCHMARK(BM_LayerDrawRecord);
}
