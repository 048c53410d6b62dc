// Asynchronous readback through the client: request numbering, pending status, what a poll
// writes and publishes, and a record the device could not make.
#include <string>
#include <vector>

#include "Runtime/GfxDevice/Threaded/ThreadedAsyncReadbackData.h"
#include "Tests/Runtime/GfxDevice/Threaded/ThreadedDeviceFixture.h"

namespace
{
// Follows asynchronous readbacks from the caller's record through the client to the device and
// back. A start marks the record as in flight at once, the worker passes the request on, and a
// poll brings its answer into the record's status. Polls that wait block until the worker has
// answered; the others return with what is known so far. Request bytes are a plain pattern, since
// the tests need their size and not their meaning.
struct ReadbackRequestBytes
{
    alignas(8) uint8_t bytes[ThreadedAsyncReadbackData::kRequestSize];
    explicit ReadbackRequestBytes(uint8_t seed)
    {
        for (uint32_t i = 0; i < sizeof(bytes); ++i)
            bytes[i] = static_cast<uint8_t>(seed + i * 3);
    }
    const ReadbackDesc& Get() const { return *reinterpret_cast<const ReadbackDesc*>(bytes); }
};

class ClientReadback : public ThreadedDeviceFixture, public testing::WithParamInterface<DeviceRoute>
{
};

// The statuses a caller sees along a start, a waiting poll and a second start.
std::vector<int32_t> StartPollRestart(GfxDevice& device)
{
    const ReadbackRequestBytes first(1);
    const ReadbackRequestBytes second(2);
    std::vector<int32_t> statuses;
    GfxAsyncReadbackData* record = device.MakeReadbackRecord();
    // Read before any start: a new record reports failure, so a caller that never starts it does
    // not take it for finished.
    statuses.push_back(record->status);
    device.StartReadback(record, first.Get());
    statuses.push_back(record->status);
    device.PollReadbackRecord(record, true);
    statuses.push_back(record->status);
    device.StartReadback(record, second.Get());
    statuses.push_back(record->status);
    device.PollReadbackRecord(record, true);
    statuses.push_back(record->status);
    device.DisposeReadbackRecord(record);
    return statuses;
}

TEST_P(ClientReadback, CallerAndDeviceSeeWhatTheyWouldDirectly)
{
    // The direct run supplies the list of device calls; its statuses are not used.
    StartPollRestart(Make(DeviceRoute::Direct));
    const std::vector<std::string> expected = real->Calls();

    const std::vector<int32_t> statuses = StartPollRestart(Make(GetParam()));
    Finish();
    EXPECT_EQ(statuses, (std::vector<int32_t>{GfxAsyncReadbackData::kStatusFailed, 1, 0, 1, 0}));
    std::vector<std::string> calls = real->Calls();
    // Finish leaves one more call at the end of the log, which the direct run does not have.
    calls.pop_back();  // the drain
    EXPECT_EQ(calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Routes, ClientReadback, testing::Values(DeviceRoute::ClientInline, DeviceRoute::ClientWorker));

class ClientReadbackOnWorker : public ThreadedDeviceFixture
{
};

// A poll that doesn't wait puts its command in the stream but leaves it unpublished, so polling
// again and again does not wake the worker. The command travels with the next publish, here the
// one in Finish.
TEST_F(ClientReadbackOnWorker, PollWithoutWaitingWritesButPublishesNothing)
{
    const ReadbackRequestBytes request(5);
    Make(DeviceRoute::ClientWorker);
    GfxAsyncReadbackData* record = client->MakeReadbackRecord();
    client->StartReadback(record, request.Get());
    // Gets the start out of the way, so that a publish counted below can come from the poll alone.
    Finish();
    const uint64_t published = client->GetPublishCount();
    client->PollReadbackRecord(record, false);
    EXPECT_EQ(client->GetPublishCount(), published);
    EXPECT_EQ(record->status, GfxAsyncReadbackData::kStatusInFlight);
    Finish();
    EXPECT_EQ(real->CountOf("PollReadbackRecord(0)"), 1u);

    // The worker's answer is taken once it is for the current request; then nothing is written.
    real->CompleteReadbacks();
    // This poll asks again, because the earlier answer was "still in flight". Finish lets the
    // worker reply, and the following poll picks up the result.
    client->PollReadbackRecord(record, false);
    Finish();
    client->PollReadbackRecord(record, false);
    EXPECT_EQ(record->status, 0);
    const uint64_t afterAnswer = client->GetPublishCount();
    client->PollReadbackRecord(record, false);
    // Once the status is final, even a waiting poll returns without going to the worker.
    client->PollReadbackRecord(record, true);
    EXPECT_EQ(client->GetPublishCount(), afterAnswer);
    client->DisposeReadbackRecord(record);
    Finish();
    // Of the five polls made above, two reached the device: one before the readback completed and
    // one after.
    EXPECT_EQ(real->CountOf("PollReadbackRecord"), 2u);
}

// Both starts use the same bytes, so the answers can't be told apart by content. The record must
// know which start an answer belongs to, or the 0 from the first would end the second too early.
TEST_F(ClientReadbackOnWorker, AnAnswerForAnOlderRequestIsNotTaken)
{
    const ReadbackRequestBytes request(7);
    Make(DeviceRoute::ClientWorker);
    GfxAsyncReadbackData* record = client->MakeReadbackRecord();
    client->StartReadback(record, request.Get());
    client->PollReadbackRecord(record, true);
    ASSERT_EQ(record->status, 0);

    // The worker is held in a present, so the second start cannot have been answered yet: the
    // finished first request must not pass for it.
    real->HoldPresents();
    // Comes before the second start in the stream, which keeps the worker from reaching that start
    // while presents are held.
    client->PresentBackBuffer();
    client->StartReadback(record, request.Get());
    client->PollReadbackRecord(record, false);
    EXPECT_EQ(record->status, GfxAsyncReadbackData::kStatusInFlight);
    // Must come before the waiting poll, which would otherwise block forever on a held worker.
    real->ReleasePresents();
    client->PollReadbackRecord(record, true);
    EXPECT_EQ(record->status, 0);
    client->DisposeReadbackRecord(record);
    Finish();
}

TEST_F(ClientReadbackOnWorker, ARecordTheDeviceCouldNotMakeAnswersFailure)
{
    const ReadbackRequestBytes request(9);
    Make(DeviceRoute::ClientWorker);
    // Set after Make, which creates the device, and before the record is requested from it.
    real->SetReadbackSupported(false);
    GfxAsyncReadbackData* record = client->MakeReadbackRecord();
    client->StartReadback(record, request.Get());
    // The caller still gets a record, and the start looks normal: the failure happens on the
    // worker and becomes visible with the first answer.
    EXPECT_EQ(record->status, GfxAsyncReadbackData::kStatusInFlight);
    client->PollReadbackRecord(record, true);
    EXPECT_EQ(record->status, GfxAsyncReadbackData::kStatusFailed);
    client->DisposeReadbackRecord(record);
    Finish();
    // With no device record to work on, the worker skips the start, the poll and the disposal, and
    // answers the poll itself.
    EXPECT_EQ(real->CountOf("StartReadback"), 0u);
    EXPECT_EQ(real->CountOf("PollReadbackRecord"), 0u);
    EXPECT_EQ(real->CountOf("DisposeReadbackRecord"), 0u);
}
}
