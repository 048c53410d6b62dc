// Reads of resource-file ranges: synchronous 4 KB reads from the cached open file against
// reopening the file for every read, and the throughput of queued 4 KB reads against reading the
// same ranges with pread on a descriptor held open.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Core/ScratchFile.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
// Reads 4 KB blocks scattered over one temporary file through the async read manager and through
// plain file calls. The setup hook creates the file system and the manager before a benchmark and
// the teardown hook destroys them in reverse, so requests are valid only in between. The scratch
// file is shared by both benchmarks and lives until the process exits.
constexpr uint64_t kReadSize = 4096;
constexpr uint64_t kFileSize = 4 << 20;
constexpr int kQueuedReads = 64;

orvan::bench::ScratchFile& File()
{
    static orvan::bench::ScratchFile file("orvan-async-read", kFileSize, 'r');
    return file;
}

uint64_t OffsetOf(uint64_t index)
{
    // Equals 4096 * (index * 7919 mod 1023): index 1 gives block 758, index 2 block 493. 7919
    // shares no factor with 1023, so 1023 different blocks come up before one repeats, and no read
    // runs past the end of the file.
    return (index * 7919 * kReadSize) % (kFileSize - kReadSize);
}

void StartReads(const benchmark::State&)
{
    // Thread and allocator setup happens once per process, although this hook runs again for each
    // benchmark.
    static const bool ready = [] {
        SetCurrentThreadAsMainThread();
        InitializeMainThreadAllocators();
        return true;
    }();
    (void)ready;
    CreateFileSystem();
    CreateAsyncReadManager();
}

void StopReads(const benchmark::State&)
{
    DestroyAsyncReadManager();
    DestroyFileSystem();
}

void BM_SyncReadCachedVsReopen(benchmark::State& state)
{
    std::vector<char> buffer(kReadSize);
    const core::string path(File().path.c_str());
    uint64_t index = 0;
    AsyncReadCommand command;
    command.path = path;
    command.buffer = buffer.data();
    command.size = kReadSize;
    orvan::bench::RunAgainstBaseline(
        state, 50,
        [&] {
            // Both sides advance the same counter: the first batch here takes indices 0 to 49 and
            // the reopening side 50 to 99, so neither simply rereads what the other just read.
            command.offset = OffsetOf(index++);
            AsyncReadManagerSyncRequest(command);
            benchmark::DoNotOptimize(buffer.data());
        },
        [&] {
            ReadFileRange(path, buffer.data(), OffsetOf(index++), kReadSize);
            benchmark::DoNotOptimize(buffer.data());
        });
}
BENCHMARK(BM_SyncReadCachedVsReopen)->Setup(StartReads)->Teardown(StopReads);

void BM_QueuedReadsVsPread(benchmark::State& state)
{
    std::vector<char> buffers(kQueuedReads * kReadSize);
    std::vector<AsyncReadCommand> commands(kQueuedReads);
    const core::string path(File().path.c_str());
    const int fd = open(File().path.c_str(), O_RDONLY | O_CLOEXEC);
    for (int i = 0; i < kQueuedReads; ++i)
    {
        commands[i].path = path;
        // Each command has its own slice, since all 64 can be in flight together.
        commands[i].buffer = buffers.data() + i * kReadSize;
        commands[i].size = kReadSize;
        commands[i].offset = OffsetOf(i);
    }
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            for (AsyncReadCommand& command : commands)
                AsyncReadManagerRequest(command);
            // Every command must finish before the baseline writes to the same buffers and before
            // the next iteration submits the same commands again.
            for (const AsyncReadCommand& command : commands)
            {
                // Any status other than in progress ends the wait, so a failed read does not hang
                // the loop.
                while (command.GetStatus() == kAsyncReadInProgress)
                    sched_yield();
            }
        },
        [&] {
            for (int i = 0; i < kQueuedReads; ++i)
                benchmark::DoNotOptimize(pread(fd, buffers.data() + i * kReadSize, kReadSize, static_cast<off_t>(OffsetOf(i))));
        });
    close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kQueuedReads * static_cast<int64_t>(kReadSize));
}
// Wall time is used because this thread's CPU time would leave out time spent waiting for reads.
BENCHMARK(BM_QueuedReadsVsPread)->Setup(StartReads)->Teardown(StopReads)->UseRealTime();
}
