// The GI data readers pull 4 and 2 bytes at a time: 4-byte reads over a 1 MB file through the
// paged kit stream against the same reads straight from the file accessor.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Core/ScratchFile.h"
#include "Runtime/Files/File.h"
#include "Runtime/GI/Enlighten/OrvanGeoStream.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
// Times sequential 4-byte reads of a scratch file, 262,144 of them per pass, through
// OrvanGeoStream and through File::Read. The setup and teardown callbacks create and destroy the
// file system around the benchmark, which must exist before the file is opened. Both sides read
// through the same open File, so they differ only in the layer on top.
constexpr uint64_t kFileSize = 1 << 20;

void StartFiles(const benchmark::State&)
{
    // The callback can run more than once, since the library may repeat a benchmark to settle its
    // iteration count. The static makes the thread and allocator setup happen a single time, while
    // the file system is created anew on each call.
    static const bool ready = [] {
        SetCurrentThreadAsMainThread();
        InitializeMainThreadAllocators();
        return true;
    }();
    (void)ready;
    CreateFileSystem();
}

void StopFiles(const benchmark::State&)
{
    DestroyFileSystem();
}

void BM_FourByteReadsPagedVsAccessor(benchmark::State& state)
{
    // Static, so repeated calls of the benchmark share one scratch file.
    static orvan::bench::ScratchFile data("orvan-gi-stream", kFileSize, 'g');
    File file;
    if (!file.Open(core::string(data.path.c_str()), kFileOpenRead))
    {
        state.SkipWithError("cannot open the data file");
        return;
    }
    uint32_t value = 0;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            // The stream keeps its own position, so each pass needs a new one to start at byte 0.
            // The accessor is given the position explicitly.
            OrvanGeoStream stream(file);
            for (uint64_t position = 0; position < kFileSize; position += 4)
                stream.Read(&value, 4, 1);
            benchmark::DoNotOptimize(value);
        },
        [&] {
            for (uint64_t position = 0; position < kFileSize; position += 4)
                file.Read(position, &value, 4);
            benchmark::DoNotOptimize(value);
        });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_FourByteReadsPagedVsAccessor)->Setup(StartFiles)->Teardown(StopFiles)->Unit(benchmark::kMillisecond);
}
