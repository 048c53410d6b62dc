// Building an entry (bounded path copy plus the handler lookup under the shared lock) with
// 0, 4 and 16 mounted handlers, from 1 and 8 threads, against the bare bounded copy of the path.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

namespace
{
// Claims nothing, so every lookup walks the whole mount list.
class UnclaimingHandler : public FileSystemHandler
{
public:
    bool IsPathHandled(const char* path) override { return std::strncmp(path, "res:", 4) == 0; }
    const char* GetName() const override { return "Unclaiming"; }
};

UnclaimingHandler g_Handlers[16];
const char kPath[] = "/var/mobile/Containers/Data/Application/Game.app/Data/sharedassets0.assets";

void MountHandlers(const benchmark::State& state)
{
    CreateFileSystem();
    for (int64_t i = 0; i < state.range(0); ++i)
        GetFileSystem()->Mount(&g_Handlers[i]);
}

void UnmountHandlers(const benchmark::State&)
{
    DestroyFileSystem();
}

__attribute__((noinline)) void BoundedCopy(char (&destination)[kFileSystemEntryPathSize], const char* path)
{
    size_t length = std::strlen(path);
    if (length < kFileSystemEntryPathSize)
        std::memcpy(destination, path, length + 1);
}

void BM_EntryWithHandlerLookup(benchmark::State& state)
{
    orvan::bench::RunAgainstBaseline(
        state, 100,
        [] {
            FileSystemEntry entry(kPath);
            benchmark::DoNotOptimize(entry.handler);
        },
        [] {
            char copy[kFileSystemEntryPathSize];
            BoundedCopy(copy, kPath);
            benchmark::DoNotOptimize(copy);
        });
}
BENCHMARK(BM_EntryWithHandlerLookup)->Arg(0)->Arg(4)->Arg(16)->Threads(1)->Threads(8)->Setup(MountHandlers)->Teardown(UnmountHandlers)->UseRealTime();
}
