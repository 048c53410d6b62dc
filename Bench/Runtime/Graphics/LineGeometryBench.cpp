// The line geometry pass over N renderers against filling the same job records in a plain loop
// (goal: at most 2x), and the strip builder on 1,000 points against a memcpy of its output (goal:
// at most 20x). Compare the pairs' times in one run. The pass's job queue gets one worker fewer than
// the processors the run may use, so a run pinned to fewer processors wakes fewer workers: the pass
// reports its worker count. Pinned to one processor, the one worker takes that processor as soon as
// the pass wakes it and runs the batch inside the timed part: there the real time holds the jobs
// too, and the CPU time is the pass alone.
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Lines/LineGeometry.h"
#include "Runtime/Graphics/Lines/LineGeometryJobBlock.h"
#include "Runtime/Graphics/Lines/LineGeometryPass.h"
#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
// The player's set-up: the main thread and every job worker get their own TempAlloc stack. Without
// it every temporary allocation of the builder takes the shared allocator's lock, and the workers'
// contention on it is what the pass would measure.
void StartLineBenchThreads()
{
    static const bool started = [] {
        SetCurrentThreadAsMainThread();
        InitializeMainThreadAllocators();
        InitializeJobSystem();
        return true;
    }();
    (void)started;
}

class BenchLineSource final : public LineGeometrySource
{
public:
    BenchLineSource()
    {
        localToWorld.SetIdentity();
        m_Parameters = LineParameters::Create(kMemRenderer);
        m_Positions = SharedLinePositions::Create(kMemRenderer);
        for (int i = 0; i < 8; ++i)
            m_Positions->items.push_back(Vector3f(float(i), float(i & 1), 0.0f));
    }
    ~BenchLineSource() override
    {
        LineParameters::Release(m_Parameters);
        SharedLinePositions::Release(m_Positions);
    }
    Matrix4x4f GetLineLocalToWorld() const override { return localToWorld; }
    float GetLineLargestWorldExtent() const override { return 4.0f; }
    int32_t GetLineInstanceID() const override { return 1; }

    Matrix4x4f localToWorld;
};

std::vector<std::unique_ptr<BenchLineSource>> MakeBenchLines(int count)
{
    std::vector<std::unique_ptr<BenchLineSource>> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(std::make_unique<BenchLineSource>());
    return lines;
}

void BM_LineGeometryPass(benchmark::State& state)
{
    StartLineBenchThreads();
    const int count = int(state.range(0));
    auto lines = MakeBenchLines(count);
    std::vector<LineGeometrySource*> list;
    for (auto& l : lines)
        list.push_back(l.get());
    NullGfxDevice device;
    LineGeometryView view;
    view.device = &device;
    for (auto _ : state)
    {
        PrepareLineGeometryJobs(list.data(), count, view);
        // The jobs' own work is the builder's benchmark below.
        state.PauseTiming();
        device.CompleteJobFences(GraphicsJobCounter().exchange(0));
        RecycleFrameGeometryBuffers(device);
        state.ResumeTiming();
    }
    ReleaseAllGeometryBuffersOf(device);
    state.SetComplexityN(count);
    state.counters["workers"] = double(GetJobQueueWorkerThreadCount());
}

// The baseline: the same records filled in a loop, with no scheduling.
void BM_LineJobRecordsPlainLoop(benchmark::State& state)
{
    const int count = int(state.range(0));
    auto lines = MakeBenchLines(count);
    std::vector<LineGeometryJob> jobs(size_t(count) + 1);
    std::vector<GeometryJobItem> items(size_t(count) + 1);
    Matrix4x4f view, viewToWorld;
    view.SetIdentity();
    for (auto _ : state)
    {
        view.InvertAffine(viewToWorld);
        uint64_t offset = 0;
        for (int i = 0; i < count; ++i)
        {
            BenchLineSource& s = *lines[size_t(i)];
            LineParameters& p = *s.GetLineParameters();
            SharedLinePositions* positions = s.GetLinePositions();
            const uint64_t vertices = ComputeLineVertexCount(int64_t(positions->items.size()), p.numCornerVertices, p.numCapVertices, false);
            LineGeometryJob& job = jobs[size_t(i)];
            job.parameters = &p;
            job.positions = positions;
            ComputeLineFrame(s, p, view, viewToWorld, job.worldToFrame, job.frameToWorld);
            job.pointCount = int32_t(positions->items.size());
            items[size_t(i)].vertexCount = int32_t(vertices);
            items[size_t(i)].vertexStride = 24;
            LineGeometryRecord& record = s.GetLineGeometryRecord();
            record.byteOffset = uint32_t(offset);
            record.vertexCount = vertices;
            offset += vertices * 24;
        }
        benchmark::DoNotOptimize(jobs.data());
        benchmark::DoNotOptimize(items.data());
    }
    state.SetComplexityN(count);
}

struct BuilderBenchInput
{
    std::vector<Vector3f> points;
    LineParameters* params = LineParameters::Create(kMemRenderer);
    std::vector<uint8_t> out;
    std::vector<uint8_t> copy;
    BuilderBenchInput()
    {
        for (int i = 0; i < 1000; ++i)
            points.push_back(Vector3f(float(i) * 0.1f, float(i % 7), -5.0f));
        const GradientColorKey colors[2] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
        params->colorGradient.SetColorKeys(colors, 2);
        out.resize(ComputeLineVertexCount(1000, 0, 0, false) * 24);
        copy.resize(out.size());
    }
    ~BuilderBenchInput() { LineParameters::Release(params); }
};

void BM_LineBuilder1000Points(benchmark::State& state)
{
    StartLineBenchThreads();
    BuilderBenchInput input;
    Matrix4x4f identity;
    identity.SetIdentity();
    for (auto _ : state)
    {
        void* cursor = input.out.data();
        BuildLineGeometry(&cursor, *input.params, identity, identity, input.points.data(), nullptr, 1000, false, 0.0f);
        benchmark::DoNotOptimize(cursor);
    }
}

void BM_LineBuilderOutputMemcpy(benchmark::State& state)
{
    BuilderBenchInput input;
    for (auto _ : state)
    {
        std::memcpy(input.copy.data(), input.out.data(), input.out.size());
        benchmark::DoNotOptimize(input.copy.data());
    }
}
}

BENCHMARK(BM_LineGeometryPass)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_LineJobRecordsPlainLoop)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_LineBuilder1000Points);
BENCHMARK(BM_LineBuilderOutputMemcpy);
