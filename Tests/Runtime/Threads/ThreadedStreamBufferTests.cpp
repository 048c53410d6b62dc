#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WaitUntil.h"

using orvan::test::LogCapture;
using orvan::test::WaitUntil;

namespace
{
std::atomic<int> gWriterSleeps{0};

void CountWriterSleeps(int waiting)
{
    if (waiting == 1)
        gWriterSleeps.fetch_add(1);
}

std::atomic<int> gStreamReaderSleeps{0};

void CountStreamReaderSleeps(int waiting)
{
    if (waiting == 1)
        gStreamReaderSleeps.fetch_add(1);
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}
}

TEST(ThreadedStreamBuffer, ModesSetTheLargestSingleWrite)
{
    ThreadedStreamBuffer threaded(ThreadedStreamBuffer::kModeThreaded, 256, kMemThread);
    EXPECT_EQ(threaded.GetMode(), ThreadedStreamBuffer::kModeThreaded);
    EXPECT_EQ(threaded.GetLargestSingleWrite(), 128);
    ThreadedStreamBuffer growable(kMemThread);
    EXPECT_EQ(growable.GetMode(), ThreadedStreamBuffer::kModeGrowable);
    EXPECT_EQ(growable.GetLargestSingleWrite(), INT_MAX);
    EXPECT_EQ(growable.GetBufferSize(), 0);
    uint8_t external[4] = {};
    ThreadedStreamBuffer readOnly(external, 4);
    EXPECT_EQ(readOnly.GetMode(), ThreadedStreamBuffer::kModeReadOnly);
    EXPECT_EQ(readOnly.GetLargestSingleWrite(), INT_MAX);
}

// A recording re-read from its bytes, as a recorded command list is played: streamed payloads
// come back whole and the values after them stay in step.
TEST(ThreadedStreamBuffer, StreamedDataRecordedInAGrowableStreamReadsBackFromItsBytes)
{
    const std::vector<uint8_t> payload = Pattern(10000, 5);
    ThreadedStreamBuffer recording(kMemThread);
    ASSERT_TRUE(recording.WriteStreamingData(payload.data(), static_cast<uint32_t>(payload.size()), 4, 4096));
    const uint32_t marker = 0xC0FFEE;
    ASSERT_TRUE(recording.WriteValueType(marker));
    recording.WriteSubmitData();

    ThreadedStreamBuffer played(recording.GetWrittenData(), recording.GetWriteOffset());
    std::vector<uint8_t> read(payload.size());
    EXPECT_EQ(played.ReadStreamingData(read.data(), static_cast<uint32_t>(read.size()), 4, 4096), int64_t(payload.size()));
    EXPECT_EQ(read, payload);
    uint32_t after = 0;
    EXPECT_TRUE(played.ReadValueType(after));
    EXPECT_EQ(after, marker);
}

// The second write does not fit behind the first, so both sides restart at offset 0, and the
// writer sleeps until the reader has released the first 100 bytes of the buffer.
TEST(ThreadedStreamBuffer, WriteThatDoesNotFitWrapsAndWaitsForTheReader)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 256, kMemThread);
    gWriterSleeps = 0;
    stream.SetWriterWaitNotification(CountWriterSleeps);
    const std::vector<uint8_t> first = Pattern(200, 1);
    const std::vector<uint8_t> second = Pattern(100, 7);
    std::atomic<bool> secondWritten{false};
    uint8_t* firstTarget = nullptr;
    uint8_t* secondTarget = nullptr;

    std::thread writer([&] {
        firstTarget = static_cast<uint8_t*>(stream.GetWriteDataPointer(200, 1));
        std::memcpy(firstTarget, first.data(), first.size());
        stream.WriteSubmitData();
        secondTarget = static_cast<uint8_t*>(stream.GetWriteDataPointer(100, 1));
        secondWritten = true;
        std::memcpy(secondTarget, second.data(), second.size());
        stream.WriteSubmitData();
    });

    WaitUntil([] { return gWriterSleeps.load() >= 1; });
    const uint8_t* read = static_cast<const uint8_t*>(stream.GetReadDataPointer(50, 1));
    // Copied now: once released, the writer may overwrite these bytes.
    const std::vector<uint8_t> readFirst(read, read + 50);
    stream.ReadReleaseData();
    // 50 bytes released is not enough: the writer wakes, finds too little room and sleeps again.
    WaitUntil([] { return gWriterSleeps.load() >= 2; });
    EXPECT_FALSE(secondWritten.load());
    const uint8_t* rest = static_cast<const uint8_t*>(stream.GetReadDataPointer(150, 1));
    stream.ReadReleaseData();
    const uint8_t* wrapped = static_cast<const uint8_t*>(stream.GetReadDataPointer(100, 1));
    writer.join();

    EXPECT_EQ(readFirst, std::vector<uint8_t>(first.begin(), first.begin() + 50));
    EXPECT_EQ(rest, read + 50);
    EXPECT_EQ(secondTarget, firstTarget) << "the writer wrapped to offset 0";
    EXPECT_EQ(wrapped, read) << "the reader wrapped to offset 0";
    EXPECT_EQ(std::vector<uint8_t>(wrapped, wrapped + 100), second);
}

// A threaded write that could never fit would wait for the reader forever; it is refused instead.
TEST(ThreadedStreamBuffer, ThreadedWriteThatCanNeverFitIsRefused)
{
    struct Case
    {
        int32_t before;
        int32_t size;
        bool accepted;
    };
    const Case cases[] = {
        {0, 256, true},     // the whole buffer, nothing read yet
        {0, 257, false},    // larger than the buffer
        {10, 246, true},    // up to the end exactly
        {10, 250, false},   // would wrap and need the reader 250 bytes into 10 written ones
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.size);
        ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 256, kMemThread);
        if (c.before > 0)
        {
            ASSERT_NE(stream.GetWriteDataPointer(c.before, 1), nullptr);
        }
        LogCapture log;
        void* target = stream.GetWriteDataPointer(c.size, 1);
        EXPECT_EQ(target != nullptr, c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ(log.Count(), 0u);
            continue;
        }
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].type, LogType_Assert);
        EXPECT_EQ(log.Messages()[0], "ThreadedStreamBuffer: write is larger than the stream allows; use WriteStreamingData");
        // A refused write leaves the stream usable.
        EXPECT_NE(stream.GetWriteDataPointer(8, 4), nullptr);
    }
}

TEST(ThreadedStreamBuffer, GrowableStreamGrowsToAtLeast4096ThenDoubles)
{
    ThreadedStreamBuffer stream(kMemThread);
    const std::vector<uint8_t> small = Pattern(10, 3);
    const std::vector<uint8_t> large = Pattern(4990, 5);
    std::memcpy(stream.GetWriteDataPointer(10, 1), small.data(), small.size());
    EXPECT_EQ(stream.GetBufferSize(), 4096);
    std::memcpy(stream.GetWriteDataPointer(4990, 1), large.data(), large.size());
    EXPECT_EQ(stream.GetBufferSize(), 8192);
    EXPECT_TRUE(stream.WriteValueType<uint64_t>(0x1122334455667788ull));
    stream.WriteSubmitData();

    const uint8_t* readSmall = static_cast<const uint8_t*>(stream.GetReadDataPointer(10, 1));
    EXPECT_EQ(std::vector<uint8_t>(readSmall, readSmall + 10), small);
    const uint8_t* readLarge = static_cast<const uint8_t*>(stream.GetReadDataPointer(4990, 1));
    EXPECT_EQ(std::vector<uint8_t>(readLarge, readLarge + 4990), large);
    uint64_t value = 0;
    EXPECT_TRUE(stream.ReadValueType(value));
    EXPECT_EQ(value, 0x1122334455667788ull);

    // Nothing more was recorded and no writer can add any: the read is refused, not waited for.
    LogCapture log;
    EXPECT_EQ(stream.GetReadDataPointer(1, 1), nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"ThreadedStreamBuffer: read past the end of the recorded data"});
}

TEST(ThreadedStreamBuffer, ReadOnlyStreamReadsTheExternalBufferAndRefusesWrites)
{
    alignas(8) uint8_t external[16] = {};
    const uint32_t count = 1;
    const uint64_t pointer = 0xABCDEF;
    std::memcpy(external, &count, 4);
    std::memcpy(external + 8, &pointer, 8);
    ThreadedStreamBuffer stream(external, sizeof(external));

    uint32_t readCount = 0;
    uint64_t readPointer = 0;
    EXPECT_TRUE(stream.ReadValueType(readCount));
    EXPECT_TRUE(stream.ReadValueType(readPointer, 8));
    EXPECT_EQ(readCount, 1u);
    EXPECT_EQ(readPointer, 0xABCDEFu);

    LogCapture log;
    uint32_t beyond = 0;
    EXPECT_FALSE(stream.ReadValueType(beyond));
    EXPECT_EQ(stream.GetWriteDataPointer(4, 4), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"ThreadedStreamBuffer: read past the end of the recorded data",
                                                        "ThreadedStreamBuffer: cannot write to a read-only stream"}));
}

TEST(ThreadedStreamBuffer, ResetReleasesTheBufferAndLeavesAnEmptyReadOnlyStream)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 256, kMemThread);
    stream.Reset();
    EXPECT_EQ(stream.GetMode(), ThreadedStreamBuffer::kModeReadOnly);
    EXPECT_EQ(stream.GetBufferSize(), 0);
    EXPECT_TRUE(stream.Create(ThreadedStreamBuffer::kModeGrowable, 64));
    EXPECT_EQ(stream.GetBufferSize(), 64);
}

// A writer and a reader on two threads through a small stream: values of mixed sizes and
// alignments and streamed payloads several times the buffer size, so both sides wrap, spin and
// sleep many times. Every byte must arrive intact and in order.
TEST(ThreadedStreamBuffer, WriterAndReaderThreadsPassEverythingIntact)
{
    constexpr int kRecords = 20000;
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 256, kMemThread);
    auto payloadSize = [](int i) { return static_cast<uint32_t>((i * 37) % 700); };

    std::thread writer([&] {
        for (int i = 0; i < kRecords; ++i)
        {
            stream.WriteValueType<uint32_t>(static_cast<uint32_t>(i));
            stream.WriteValueType<uint64_t>(~static_cast<uint64_t>(i), 8);
            if (i % 16 == 0)
            {
                const std::vector<uint8_t> payload = Pattern(payloadSize(i), static_cast<uint8_t>(i));
                stream.WriteStreamingData(payload.data(), static_cast<uint32_t>(payload.size()), i % 32 == 0 ? 16 : 4);
            }
            stream.WriteSubmitData();
        }
    });

    int bad = 0;
    for (int i = 0; i < kRecords; ++i)
    {
        uint32_t index = 0;
        uint64_t complement = 0;
        stream.ReadValueType(index);
        stream.ReadValueType(complement, 8);
        bad += index != static_cast<uint32_t>(i) || complement != ~static_cast<uint64_t>(i);
        if (i % 16 == 0)
        {
            std::vector<uint8_t> payload(700);
            const int64_t length = stream.ReadStreamingData(payload.data(), 700, i % 32 == 0 ? 16 : 4);
            payload.resize(payloadSize(i));
            bad += length != payloadSize(i) || payload != Pattern(payloadSize(i), static_cast<uint8_t>(i));
        }
        stream.ReadReleaseData();
    }
    writer.join();
    EXPECT_EQ(bad, 0);
}

// A writer that waits for room may hold out for more than it needs, but never for more than the
// reader frees: when the reader releases exactly one record and stops, the write still completes.
TEST(ThreadedStreamBuffer, WaitingWriterResumesWithJustTheRoomItNeeds)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 256, kMemThread);
    const std::vector<uint8_t> last = Pattern(64, 3);
    std::atomic<bool> lastWritten{false};

    std::thread writer([&] {
        for (uint8_t seed = 10; seed < 14; ++seed)
        {
            std::memcpy(stream.GetWriteDataPointer(64, 16), Pattern(64, seed).data(), 64);
            stream.WriteSubmitData();
        }
        std::memcpy(stream.GetWriteDataPointer(64, 16), last.data(), last.size());
        stream.WriteSubmitData();
        lastWritten = true;
    });

    const uint8_t* first = static_cast<const uint8_t*>(stream.GetReadDataPointer(64, 16));
    EXPECT_EQ(std::vector<uint8_t>(first, first + 64), Pattern(64, 10));
    stream.ReadReleaseData();
    WaitUntil([&] { return lastWritten.load(); });
    writer.join();

    for (uint8_t seed = 11; seed < 14; ++seed)
    {
        const uint8_t* record = static_cast<const uint8_t*>(stream.GetReadDataPointer(64, 16));
        EXPECT_EQ(std::vector<uint8_t>(record, record + 64), Pattern(64, seed));
    }
    const uint8_t* wrapped = static_cast<const uint8_t*>(stream.GetReadDataPointer(64, 16));
    EXPECT_EQ(wrapped, first) << "the fifth record wrapped to offset 0";
    EXPECT_EQ(std::vector<uint8_t>(wrapped, wrapped + 64), last);
}

// Request and reply over two streams: each side blocks on the other's stream, so a wake-up
// that is lost (a publication missed by a side going to sleep) hangs the exchange. Some replies
// come late enough that the waiting reader has gone to sleep, others while it still spins.
TEST(ThreadedStreamBuffer, RequestAndReplyWakeTheSleepingSideEveryTime)
{
    constexpr int kRounds = 400;
    ThreadedStreamBuffer requests(ThreadedStreamBuffer::kModeThreaded, 256, kMemThread);
    ThreadedStreamBuffer replies(ThreadedStreamBuffer::kModeThreaded, 256, kMemThread);
    gStreamReaderSleeps = 0;
    replies.SetReaderWaitNotification(CountStreamReaderSleeps);

    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i)
        {
            uint32_t request = 0;
            requests.ReadValueType(request);
            requests.ReadReleaseData();
            if (i % 8 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(i % 16 == 0 ? 2000 : 50));
            replies.WriteValueType<uint32_t>(request * 3);
            replies.WriteSubmitData();
        }
    });

    int bad = 0;
    for (int i = 0; i < kRounds; ++i)
    {
        requests.WriteValueType<uint32_t>(static_cast<uint32_t>(i));
        requests.WriteSubmitData();
        uint32_t reply = 0;
        replies.ReadValueType(reply);
        replies.ReadReleaseData();
        bad += reply != static_cast<uint32_t>(i) * 3;
    }
    worker.join();
    EXPECT_EQ(bad, 0);
    EXPECT_GT(gStreamReaderSleeps.load(), 0) << "the long replies should have put the reader to sleep";
}
