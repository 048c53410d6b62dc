// Asynchronous render commands on a device that runs them itself: one job after another on the calling thread.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/Jobs/JobScheduling.h"

void GfxDevice::RunAsyncCommands(
    int count, GfxAsyncCommandFunc function, GfxDeviceAsyncCommandArgScratch** scratches, GfxDeviceAsyncCommandArg* shared, const JobGroupHandle* fence)
{
    if (fence != nullptr && !fence->IsNull())
    {
        JobGroupHandle wait = *fence;
        SyncJobGroup(wait);
    }
    for (int i = 0; i < count; ++i)
    {
        GfxDeviceAsyncCommandArgScratch* scratch = scratches[i];
        if (scratch == nullptr)
            continue;
        scratch->device = this;
        if (function != nullptr)
            function(scratch, shared);
        scratch->ReleaseAfterJob();
    }
}

void GfxDevice::ExecuteAsync(
    int count, GfxAsyncCommandFunc function, GfxDeviceAsyncCommandArgScratch** scratches, GfxDeviceAsyncCommandArg* shared, JobGroupHandle dependency)
{
    // The caller may drop its own references as soon as this returns; the jobs keep theirs until done.
    for (int i = 0; i < count; ++i)
        if (scratches[i] != nullptr)
            scratches[i]->refCount.fetch_add(1, std::memory_order_relaxed);
    if (shared != nullptr)
        shared->refCount.fetch_add(1, std::memory_order_relaxed);
    RunAsyncCommands(count, function, scratches, shared, &dependency);
    for (int i = 0; i < count; ++i)
        DropAndFreeRecord(scratches[i]);
    DropAndFreeRecord(shared);
}
