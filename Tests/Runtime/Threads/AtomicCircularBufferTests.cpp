/*
 * Exercises a byte ring that takes records from many producers and hands them to one consumer. A
 * producer calls Reserve for space, Write for the payload and Commit to publish it; Read gives
 * back the payload length, or -1 while no committed record is next. The single-threaded tests use
 * a 16-byte ring, where one payload byte decides whether a record fits. The last test runs four
 * producers against one consumer and judges each record by its contents.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Threads/AtomicCircularBuffer.h"

TEST(AtomicCircularBuffer, RecordTakesLengthWordAndPayloadRoundedToFour)
{
    EXPECT_EQ(AtomicCircularBuffer::RecordSize(0), 4);
    EXPECT_EQ(AtomicCircularBuffer::RecordSize(1), 8);
    EXPECT_EQ(AtomicCircularBuffer::RecordSize(4), 8);
    // Five payload bytes round up to 8, and the length word adds 4, which gives 12.
    EXPECT_EQ(AtomicCircularBuffer::RecordSize(5), 12);
}

TEST(AtomicCircularBuffer, SecondRecordWaitsForTheConsumerInASmallRing)
{
    AtomicCircularBuffer ring(16);
    uint32_t* first = ring.Reserve(5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, 5u);
    ring.Write(first, "hello");
    // The first record holds 12 of the 16 bytes, so only 4 are left and another 12 cannot go in
    // until Read has freed them.
    EXPECT_EQ(ring.Reserve(5), nullptr);

    char out[8] = {};
    EXPECT_EQ(ring.Read(out, sizeof(out)), -1) << "reserved but not committed";
    ring.Commit(first);
    EXPECT_EQ(ring.Read(out, sizeof(out)), 5);
    EXPECT_STREQ(out, "hello");

    // The second record starts at offset 12 and wraps round the end of the data.
    uint32_t* second = ring.Reserve(5);
    ASSERT_NE(second, nullptr);
    ring.Write(second, "world");
    ring.Commit(second);
    std::memset(out, 0, sizeof(out));
    EXPECT_EQ(ring.Read(out, sizeof(out)), 5);
    EXPECT_STREQ(out, "world");
    EXPECT_EQ(ring.Read(out, sizeof(out)), -1);
}

TEST(AtomicCircularBuffer, RefusesRecordsThatCanNeverFit)
{
    AtomicCircularBuffer ring(16);
    EXPECT_EQ(ring.Reserve(9), nullptr) << "16 bytes would leave no free byte";
    EXPECT_NE(ring.Reserve(8), nullptr);
}

// Producers on several threads; one consumer must get every record whole, each producer's records
// in the order it committed them.
TEST(AtomicCircularBuffer, ProducersOnManyThreadsDeliverWholeRecordsInOrder)
{
    constexpr int kProducers = 4;
    constexpr uint32_t kRecordsPerProducer = 2000;
    AtomicCircularBuffer ring(256);
    std::vector<std::thread> producers;
    for (uint32_t p = 0; p < kProducers; ++p)
        producers.emplace_back([&ring, p] {
            for (uint32_t i = 0; i < kRecordsPerProducer; ++i)
            {
                // Producer, sequence number, then filler bytes of varying length.
                uint8_t payload[32];
                // Lengths run from 8 to 30, so a payload fits its 32 bytes and a record takes at
                // most 36 of the ring's 256. The 8000 records therefore reuse the ring many times
                // over.
                const int32_t length = 8 + static_cast<int32_t>((i * 7 + p) % 23);
                std::memcpy(payload, &p, 4);
                std::memcpy(payload + 4, &i, 4);
                for (int32_t b = 8; b < length; ++b)
                    payload[b] = static_cast<uint8_t>(i + b);
                uint32_t* record;
                while ((record = ring.Reserve(length)) == nullptr)
                    std::this_thread::yield();
                ring.Write(record, payload);
                ring.Commit(record);
            }
        });

    std::vector<uint32_t> next(kProducers, 0);
    int bad = 0;
    for (uint32_t received = 0; received < kProducers * kRecordsPerProducer;)
    {
        uint8_t payload[32];
        const int32_t length = ring.Read(payload, sizeof(payload));
        if (length < 0)
        {
            std::this_thread::yield();
            continue;
        }
        // Bad records count too, so the loop ends even when a check below fails.
        ++received;
        uint32_t p;
        uint32_t i;
        std::memcpy(&p, payload, 4);
        std::memcpy(&i, payload + 4, 4);
        // The range check on p comes first, because next[p] would otherwise index past the vector.
        if (p >= kProducers || i != next[p] || length != 8 + static_cast<int32_t>((i * 7 + p) % 23))
        {
            ++bad;
            continue;
        }
        ++next[p];
        for (int32_t b = 8; b < length; ++b)
            bad += payload[b] != static_cast<uint8_t>(i + b);
    }
    for (std::thread& producer : producers)
        producer.join();
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(next, std::vector<uint32_t>(kProducers, kRecordsPerProducer));
}
