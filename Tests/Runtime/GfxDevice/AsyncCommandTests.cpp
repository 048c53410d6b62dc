// Asynchronous render commands on the base device: jobs after their dependency, each with its device set,
// and every argument kept alive until the jobs are done.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/JobSystemScope.h"

namespace
{
// Has no lock, so the callbacks that append to it must not overlap; the exact order expected below
// depends on that as well.
std::vector<std::string> g_AsyncEvents;
// Atomic because the dependency sets it on a job thread while other jobs read it.
std::atomic<bool> g_DependencyDone{false};

// A per-job argument that logs its release and its destruction separately, so the test can tell
// the end of a job from the end of the object.
struct EventScratch : GfxDeviceAsyncCommandArgScratch
{
    EventScratch(MemLabelId label, std::string scratchName) : GfxDeviceAsyncCommandArgScratch(label), name(std::move(scratchName)) {}
    ~EventScratch() override { g_AsyncEvents.push_back("destroyed " + name); }
    void ReleaseAfterJob() override
    {
        // Logged before the base call, so the text shows whether the device was still set when the
        // release began.
        g_AsyncEvents.push_back("released " + name + (device != nullptr ? " with device" : " without device"));
        GfxDeviceAsyncCommandArgScratch::ReleaseAfterJob();
    }
    std::string name;
};

struct EventShared : GfxDeviceAsyncCommandArg
{
    using GfxDeviceAsyncCommandArg::GfxDeviceAsyncCommandArg;
    ~EventShared() override { g_AsyncEvents.push_back("destroyed shared"); }
    GfxDevice* expectedDevice = nullptr;
};

// The casts hold because the test passes only EventScratch and EventShared objects. A wrong device
// or a job that ran too early changes the logged text, and so fails the comparison in the test.
void RecordAsyncJob(GfxDeviceAsyncCommandArgScratch* scratch, GfxDeviceAsyncCommandArg* shared)
{
    auto* own = static_cast<EventScratch*>(scratch);
    const bool rightDevice = scratch->device == static_cast<EventShared*>(shared)->expectedDevice;
    g_AsyncEvents.push_back("ran " + own->name + (rightDevice ? "" : " on another device") + (g_DependencyDone ? " after" : " before"));
}

void SlowDependency(void*)
{
    // The delay gives a job that ignores its dependency time to run first and log "before".
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    g_DependencyDone = true;
}
}

TEST(GfxDeviceAsyncCommands, JobsRunInOrderAfterTheirDependencyAndTheLastReferenceGoesWithTheCaller)
{
    // Declared before the device, so it is destroyed after it.
    orvan::test::JobSystemScope jobs;
    orvan::test::GeometryTestDevice device;
    g_AsyncEvents.clear();
    g_DependencyDone = false;
    // The label appears twice because ORVAN_NEW takes one for the allocation and the constructor
    // takes another as its argument.
    GfxDeviceAsyncCommandArgScratch* scratches[2] = {ORVAN_NEW(EventScratch, kMemTempJobAlloc, kMemTempJobAlloc, "a"),
        ORVAN_NEW(EventScratch, kMemTempJobAlloc, kMemTempJobAlloc, "b")};
    auto* shared = ORVAN_NEW(EventShared, kMemTempJobAlloc, kMemTempJobAlloc);
    shared->expectedDevice = &device;
    const JobGroupHandle dependency = ScheduleJob(&SlowDependency, nullptr);

    // The events are compared right after this call with no wait in between, so both jobs must
    // have finished when it returns.
    device.ExecuteAsync(2, &RecordAsyncJob, scratches, shared, dependency);
    // Nothing is destroyed while the caller still holds its references.
    EXPECT_EQ(g_AsyncEvents, (std::vector<std::string>{"ran a after", "released a with device", "ran b after", "released b with device"}));
    EXPECT_EQ(scratches[0]->device, nullptr);
    // The one reference left is the caller's own, taken when the object was created.
    EXPECT_EQ(shared->refCount.load(), 1);

    DropAndFreeRecord(scratches[0]);
    DropAndFreeRecord(scratches[1]);
    // Dropped through the base type, so the derived destructor has to be reached by virtual call
    // to log its event.
    DropAndFreeRecord<GfxDeviceAsyncCommandArg>(shared);
    EXPECT_EQ(g_AsyncEvents.back(), "destroyed shared");
    // Four events from the two jobs, two destroyed scratches and one destroyed shared argument.
    EXPECT_EQ(g_AsyncEvents.size(), 7u);
}
