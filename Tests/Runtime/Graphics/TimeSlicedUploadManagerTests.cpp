/*
 * Runs queued file reads through a TimeSlicedUploadManager: a request is read into a staging ring,
 * OnRead sees the bytes and may return a preparation job, and OnUpload runs once the data is ready
 * and the manager is given a device. Each upload has an UploadProbe, passed as user data, in which
 * the callbacks leave what they saw. ProcessUploads and WaitForUpload bring the settings, so there
 * is no ring to read into before one of them is called. Other tests cover failed and refused
 * requests, handle reuse, ring sizing, the time slice and steady use without allocations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Graphics/TimeSlicedUploadManager.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// What the callbacks of one upload saw.
struct UploadProbe
{
    // The read callback and the preparation job may run on other threads, so their counters are
    // atomic. The uploads count is plain, because OnUpload runs while the test is inside
    // ProcessUploads or WaitForUpload.
    std::atomic<int> reads{0};
    std::atomic<int> failedReads{0};
    std::atomic<int> prepared{0};
    int uploads = 0;
    std::vector<uint8_t> readBytes;
    uint32_t extraSize = 0;
    // True when the extra space starts right after the bytes read, or when none was asked for and
    // its pointer is null.
    bool extraFollowsRead = false;
    bool withJob = false;
    std::vector<int>* uploadOrder = nullptr;
    int index = 0;
};

void PrepareJob(void* probe)
{
    static_cast<UploadProbe*>(probe)->prepared.fetch_add(1);
}

// A failed read is just counted, without looking at its buffer. The returned handle holds the
// upload back until that job has run; an empty handle means there is nothing to wait for.
JobGroupHandle OnRead(bool success, const AsyncUploadReadResult& result)
{
    UploadProbe& probe = *static_cast<UploadProbe*>(result.userData);
    if (!success)
    {
        probe.failedReads.fetch_add(1);
        return {};
    }
    // Copied, because the staging space goes back to the ring after the upload. A vector that
    // already has the capacity does not allocate here, which the steady queuing test relies on.
    probe.readBytes.assign(result.buffer, result.buffer + result.readSize);
    probe.extraSize = result.extraSize;
    probe.extraFollowsRead = result.extraSize == 0 ? result.extra == nullptr : result.extra == result.buffer + result.readSize;
    probe.reads.fetch_add(1);
    return probe.withJob ? ScheduleJob(&PrepareJob, &probe) : JobGroupHandle{};
}

void OnUpload(GfxDevice&, void* userData)
{
    UploadProbe& probe = *static_cast<UploadProbe*>(userData);
    ++probe.uploads;
    if (probe.uploadOrder != nullptr)
        probe.uploadOrder->push_back(probe.index);
}

constexpr AsyncUploadCallbacks kCallbacks{&OnRead, &OnUpload};

// A clock that moves one millisecond every time it is read.
std::atomic<int> gTicks{0};
// Returns seconds. fetch_add gives the old value, so after gTicks is set to 0 the first reading is
// 0.000 and the next 0.001.
double TickingClock()
{
    return gTicks.fetch_add(1) / 1000.0;
}

class TimeSlicedUploadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        CreateAsyncReadManager();
        path = (folder / "data.bin").string();
        std::ofstream file(path, std::ios::binary);
        // 7 MiB leaves room for the largest read in these tests, which is 6 MiB.
        std::vector<char> bytes(7u << 20);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 13 + 5);
        file.write(bytes.data(), std::streamsize(bytes.size()));
    }
    // Tears down in the reverse order of SetUp. The upload managers are locals of the test bodies,
    // so they are gone before the reader and the file system are destroyed.
    void TearDown() override
    {
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }

    // Same formula as the file's contents. Offsets 0, 100 and 5000 give 5, 25 and 237, so a read
    // that mixes up these offsets shows. The pattern repeats after 256 bytes.
    static uint8_t ByteAt(size_t offset) { return uint8_t(offset * 13 + 5); }

    orvan::test::JobSystemScope jobs;
    orvan::test::TempFolder folder;
    std::string path;
    orvan::test::RecordingGfxDevice device;
    // The ring size in MiB, and whether the ring is kept between frames.
    AsyncUploadSettings settings{4, true};
};

TEST_F(TimeSlicedUploadManagerTest, UploadsAreReadPreparedAndUploadedInOrderOnTheDevice)
{
    TimeSlicedUploadManager manager;
    std::vector<int> order;
    UploadProbe probes[3];
    AsyncUploadHandle handles[3];
    for (int i = 0; i < 3; ++i)
    {
        probes[i].index = i;
        probes[i].uploadOrder = &order;
        probes[i].withJob = i == 1;
    }
    // Nothing is read before the first frame tells the manager its ring size.
    handles[0] = manager.QueueUploadRequest(path.c_str(), 100, 16, 0, kCallbacks, &probes[0]);
    EXPECT_EQ(manager.GetRingCapacity(), 0u);
    EXPECT_EQ(manager.GetPendingCount(), 1);
    handles[1] = manager.QueueUploadRequest(path.c_str(), 5000, 8, 24, kCallbacks, &probes[1]);
    handles[2] = manager.QueueUploadRequest(path.c_str(), 0, 4, 0, kCallbacks, &probes[2]);
    for (const AsyncUploadHandle& handle : handles)
        EXPECT_FALSE(TimeSlicedUploadManager::IsFinished(handle));

    // Waits in reverse order, so waiting for the last upload must work while earlier ones are
    // still unfinished.
    manager.WaitForUpload(device, handles[2], settings);
    manager.WaitForUpload(device, handles[1], settings);
    manager.WaitForUpload(device, handles[0], settings);
    for (const AsyncUploadHandle& handle : handles)
        EXPECT_TRUE(TimeSlicedUploadManager::IsFinished(handle));
    // Reads complete in order; the one with a preparation job is ready only once its job ran.
    ASSERT_EQ(order.size(), 3u);
    // Uploads 0 and 2 have no job and must keep their order; upload 1 may land anywhere among
    // them.
    EXPECT_LT(std::find(order.begin(), order.end(), 0), std::find(order.begin(), order.end(), 2));
    EXPECT_EQ(manager.GetPendingCount(), 0);
    const size_t offsets[3] = {100, 5000, 0};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(probes[i].uploads, 1);
        ASSERT_FALSE(probes[i].readBytes.empty());
        EXPECT_EQ(probes[i].readBytes[0], ByteAt(offsets[i])) << i;
        EXPECT_EQ(probes[i].readBytes.back(), ByteAt(offsets[i] + probes[i].readBytes.size() - 1)) << i;
        EXPECT_TRUE(probes[i].extraFollowsRead) << i;
    }
    EXPECT_EQ(probes[1].extraSize, 24u);
    EXPECT_EQ(probes[1].prepared.load(), 1);
    // The ring of the configured size stays between frames.
    EXPECT_EQ(manager.GetRingCapacity(), 4u << 20);
}

TEST_F(TimeSlicedUploadManagerTest, AFailedReadFinishesWithoutItsUpload)
{
    TimeSlicedUploadManager manager;
    UploadProbe missing;
    UploadProbe present;
    const std::string absent = (folder / "absent.bin").string();
    orvan::test::LogCapture log;
    // A missing file is noticed at the read and not when queuing, so the failure arrives through
    // OnRead, and waiting on this handle must still end.
    const AsyncUploadHandle failed = manager.QueueUploadRequest(absent.c_str(), 0, 64, 0, kCallbacks, &missing);
    const AsyncUploadHandle good = manager.QueueUploadRequest(path.c_str(), 0, 64, 0, kCallbacks, &present);
    manager.WaitForUpload(device, failed, settings);
    manager.WaitForUpload(device, good, settings);
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"Could not open file " + absent + " for read"}));
    EXPECT_EQ(missing.failedReads.load(), 1);
    EXPECT_EQ(missing.uploads, 0);
    EXPECT_EQ(present.uploads, 1);
    // Its staging space went back: the ring is empty again and kept.
    EXPECT_EQ(manager.GetRingCapacity(), 4u << 20);
}

TEST_F(TimeSlicedUploadManagerTest, ARecycledCommandReportsTheOldUploadFinished)
{
    TimeSlicedUploadManager manager;
    UploadProbe first;
    UploadProbe second;
    const AsyncUploadHandle old = manager.QueueUploadRequest(path.c_str(), 0, 8, 0, kCallbacks, &first);
    EXPECT_EQ(old.generation, 1u);
    manager.WaitForUpload(device, old, settings);
    const AsyncUploadHandle reused = manager.QueueUploadRequest(path.c_str(), 0, 8, 0, kCallbacks, &second);
    // The finished command is used again and its generation goes from 1 to 2. The old handle still
    // carries 1, so it counts as finished even while the new upload is under way.
    EXPECT_EQ(reused.command, old.command);
    EXPECT_EQ(reused.generation, 2u);
    EXPECT_TRUE(TimeSlicedUploadManager::IsFinished(old));
    EXPECT_FALSE(TimeSlicedUploadManager::IsFinished(reused));
    manager.WaitForUpload(device, reused, settings);
    EXPECT_TRUE(TimeSlicedUploadManager::IsFinished(reused));
    // Refused requests return this handle, so code that polls it sees it as finished instead of
    // waiting forever.
    EXPECT_TRUE(TimeSlicedUploadManager::IsFinished(kInvalidAsyncUploadHandle));
}

TEST_F(TimeSlicedUploadManagerTest, ALargerUploadGetsARingOfItsOwnSizeOnceTheRingIsEmpty)
{
    TimeSlicedUploadManager manager;
    // With nothing queued, this call just sets up the 4 MiB ring, so the next request finds one
    // ready.
    manager.ProcessUploads(device, 2, settings);
    UploadProbe small;
    UploadProbe large;
    const AsyncUploadHandle first = manager.QueueUploadRequest(path.c_str(), 0, 1024, 0, kCallbacks, &small);
    EXPECT_EQ(manager.GetRingCapacity(), 4u << 20);
    const AsyncUploadHandle second = manager.QueueUploadRequest(path.c_str(), 0, 6u << 20, 0, kCallbacks, &large);
    // The small upload still holds the 4 MiB ring, so the large one waits.
    EXPECT_EQ(manager.GetRingCapacity(), 4u << 20);
    EXPECT_EQ(manager.GetRingCreationCount(), 1u);
    // Finishing the small upload empties the ring, which is then replaced by one of 6 MiB plus 8
    // bytes before the large upload is waited for.
    manager.WaitForUpload(device, first, settings);
    EXPECT_EQ(manager.GetRingCapacity(), (6u << 20) + 8u);
    EXPECT_EQ(manager.GetRingCreationCount(), 2u);
    // Same size, but the ring is not kept: when the large upload is done, the capacity drops to 0.
    const AsyncUploadSettings transient{4, false};
    manager.WaitForUpload(device, second, transient);
    EXPECT_EQ(large.readBytes.size(), 6u << 20);
    EXPECT_EQ(large.readBytes[(6u << 20) - 1], ByteAt((6u << 20) - 1));
    EXPECT_EQ(manager.GetRingCapacity(), 0u);
}

TEST_F(TimeSlicedUploadManagerTest, EachFrameUploadsOnlyWhatItsTimeSliceAllows)
{
    gTicks = 0;
    TimeSlicedUploadManager manager(&TickingClock);
    // Sets up the ring, so the reads can go ahead without WaitForUpload, which would also upload.
    manager.ProcessUploads(device, 2, settings);
    UploadProbe probes[5];
    for (UploadProbe& probe : probes)
        manager.QueueUploadRequest(path.c_str(), 0, 32, 0, kCallbacks, &probe);
    // Waits until the reads are done and all five uploads are ready. Otherwise a low count could
    // come from slow reads instead of the time slice.
    while (manager.GetPendingCount() != 0)
        std::this_thread::yield();
    // Entry reads the clock once, and every check reads it again: at 3 ms, two checks pass.
    manager.ProcessUploads(device, 3, settings);
    // If entry reads time t, the checks at t + 1 and t + 2 ms pass and the one at t + 3 stops the
    // frame, so two of five go up.
    int uploaded = 0;
    for (const UploadProbe& probe : probes)
        uploaded += probe.uploads;
    EXPECT_EQ(uploaded, 2);
    // With a slice of 0 the first check already fails, so the total stays at 2 and three uploads
    // remain.
    manager.ProcessUploads(device, 0, settings);
    uploaded = 0;
    for (const UploadProbe& probe : probes)
        uploaded += probe.uploads;
    EXPECT_EQ(uploaded, 2);
}

TEST_F(TimeSlicedUploadManagerTest, SteadyQueuingAllocatesNothingAndKeepsThePersistentRing)
{
    TimeSlicedUploadManager manager;
    UploadProbe probe;
    // OnRead copies 64 bytes into this vector; with the space reserved, the probe does not
    // allocate in the counted loop.
    probe.readBytes.reserve(64);
    // Warm-up rounds, so that storage which grows on first use has settled before counting starts.
    for (int i = 0; i < 40; ++i)
        manager.WaitForUpload(device, manager.QueueUploadRequest(path.c_str(), 0, 64, 16, kCallbacks, &probe), settings);
    const uint32_t rings = manager.GetRingCreationCount();
    {
        // Counts on all threads, so an allocation made by a background read is caught as well.
        orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
        for (int i = 0; i < 1000; ++i)
            manager.WaitForUpload(device, manager.QueueUploadRequest(path.c_str(), 0, 64, 16, kCallbacks, &probe), settings);
        EXPECT_EQ(counter.Allocations(), 0);
    }
    // 40 warm-up rounds plus 1000 counted ones, each uploaded exactly once.
    EXPECT_EQ(probe.uploads, 1040);
    EXPECT_EQ(manager.GetRingCreationCount(), rings);
}

TEST_F(TimeSlicedUploadManagerTest, RefusedRequests)
{
    TimeSlicedUploadManager manager;
    UploadProbe probe;
    orvan::test::LogCapture log;
    // The read size and the extra size count together. In 32 bits UINT32_MAX + 16 wraps to 15,
    // which would pass for a tiny upload.
    EXPECT_EQ(manager.QueueUploadRequest(path.c_str(), 0, UINT32_MAX, 16, kCallbacks, &probe), kInvalidAsyncUploadHandle);
    EXPECT_EQ(manager.QueueUploadRequest(nullptr, 0, 16, 0, kCallbacks, &probe), kInvalidAsyncUploadHandle);
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"Asynchronous upload refused: the data is too large.",
                                                          "Asynchronous upload refused: no file path."}));
    // A refused request leaves nothing pending, so no later frame waits for it.
    EXPECT_EQ(manager.GetPendingCount(), 0);
}

TEST(TimeSlicedUploadManagerNoReader, WithoutAReadManagerReadsFailAndFinish)
{
    orvan::test::RecordingGfxDevice device;
    TimeSlicedUploadManager manager;
    UploadProbe probe;
    // This test has no fixture and creates no read manager. The request is still accepted; its
    // failure reaches OnRead once, OnUpload is skipped, and WaitForUpload returns.
    const AsyncUploadHandle handle = manager.QueueUploadRequest("/nonexistent", 0, 8, 0, kCallbacks, &probe);
    manager.WaitForUpload(device, handle, AsyncUploadSettings{});
    EXPECT_TRUE(TimeSlicedUploadManager::IsFinished(handle));
    EXPECT_EQ(probe.failedReads.load(), 1);
    EXPECT_EQ(probe.uploads, 0);
}
}
