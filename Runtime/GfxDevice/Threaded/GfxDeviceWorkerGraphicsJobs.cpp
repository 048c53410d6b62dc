// A block of asynchronous render commands handed to the worker: the device takes the saved state
// and sRGB setting, runs the commands with their argument records and drops the records.
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStateRecord.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
// Byte layout of the block: count at 0, function at 8, shared record at 16, fence at 24, saved
// state from 40 and the sRGB byte at 4184. The writer has to use the same places, and the state
// can take at most 4184 - 40 = 4144 bytes.
constexpr uint32_t kJobBlockSize = 4192;
constexpr size_t kJobBlockStateOffset = 40;
constexpr size_t kJobBlockSRGBOffset = 4184;
static_assert(kJobBlockStateOffset + sizeof(GfxDeviceStateRecord) <= kJobBlockSRGBOffset, "the saved state fits its place in the block");
}

void GfxDeviceWorker::ExecuteGraphicsJobBlock(ThreadedStreamBuffer& stream, GfxDevice& device)
{
    const uint8_t* block = static_cast<const uint8_t*>(gfxstream::ReadBlock(stream, kJobBlockSize, 8));
    if (block == nullptr)
        return;
    int32_t count = 0;
    GfxAsyncCommandFunc function = nullptr;
    GfxDeviceAsyncCommandArg* shared = nullptr;
    JobGroupHandle fence;
    GfxDeviceStateRecord state;
    std::memcpy(&count, block, sizeof(count));
    std::memcpy(&function, block + 8, sizeof(function));
    std::memcpy(&shared, block + 16, sizeof(shared));
    std::memcpy(static_cast<void*>(&fence), block + 24, sizeof(fence));
    std::memcpy(static_cast<void*>(&state), block + kJobBlockStateOffset, sizeof(state));
    const bool sRGB = block[kJobBlockSRGBOffset] != 0;
    // A negative count is treated as zero. Otherwise that many argument pointers follow the block,
    // and all are read before any command runs.
    std::vector<GfxDeviceAsyncCommandArgScratch*> args(count > 0 ? static_cast<size_t>(count) : 0);
    for (GfxDeviceAsyncCommandArgScratch*& arg : args)
        arg = gfxstream::ReadPointer<GfxDeviceAsyncCommandArgScratch>(stream);

    // The commands run under the recorded state and sRGB setting, so both are applied first.
    device.ApplySharedState(state);
    device.EnableSRGBOutput(sRGB);
    device.RunAsyncCommands(static_cast<int>(args.size()), function, args.data(), shared, &fence);
    // The records are freed only after RunAsyncCommands has returned; any earlier and the function
    // would be given dangling pointers.
    DropAndFreeRecord(shared);
    for (GfxDeviceAsyncCommandArgScratch* arg : args)
        DropAndFreeRecord(arg);
}
