#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Host/Darwin/Clock.h"
#include "Host/Darwin/Dispatch.h"
#include "Runtime/VideoBackend/VideoReadBufferPool.h"

namespace
{
class VideoReadBufferPoolTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearReadBufferPool(); }
    void TearDown() override { ClearReadBufferPool(); }
};

// Moves the virtual host clock a second at a time and waits for the ticks to run.
void TickSeconds(int seconds)
{
    host::darwin::Clock& clock = host::darwin::HostClock();
    for (int i = 0; i < seconds; ++i)
    {
        clock.AdvanceTo(clock.Uptime() + 1.0);
        host::darwin::GlobalQueue(host::darwin::DispatchPriority::Low).Drain();
    }
}
}

TEST_F(VideoReadBufferPoolTest, BucketsArePowersOfTwoFrom128KiB)
{
    struct Case
    {
        uint64_t size;
        int bucket;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {131072, 0}, {131073, 1}, {262144, 1}, {4194304, 5},
                          {4194305, 6}, {16777216, 7}, {1ull << 40, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(VideoReadBufferBucket(c.size), c.bucket) << c.size;
}

TEST_F(VideoReadBufferPoolTest, TheMostRecentlyReturnedBufferIsReusedFirst)
{
    void* a = AcquireReadBuffer(100000);
    void* b = AcquireReadBuffer(131072);
    EXPECT_NE(a, b);
    EXPECT_EQ(PooledReadBufferCount(), 0);
    ReleaseReadBuffer(a, 100000);
    ReleaseReadBuffer(b, 131072);
    EXPECT_EQ(PooledReadBufferCount(), 2);
    EXPECT_EQ(PooledReadBuffersInBucket(0), 2u);
    EXPECT_TRUE(ReadBufferTrimTimerRunning());
    EXPECT_EQ(AcquireReadBuffer(5), b);
    EXPECT_EQ(AcquireReadBuffer(5), a);
    EXPECT_EQ(PooledReadBufferCount(), 0);
    // Another bucket keeps its own buffers.
    void* large = AcquireReadBuffer(4194304);
    ReleaseReadBuffer(large, 4194304);
    EXPECT_EQ(PooledReadBuffersInBucket(5), 1u);
    void* small = AcquireReadBuffer(131072);
    EXPECT_NE(small, large);
    ReleaseReadBuffer(small, 131072);
    ReleaseReadBuffer(a, 5);
    ReleaseReadBuffer(b, 5);
}

TEST_F(VideoReadBufferPoolTest, TrimmingFreesIdleBuffersSoonerWhenABucketHoldsMany)
{
    // A lone buffer goes at the eleventh tick after its return.
    ReleaseReadBuffer(AcquireReadBuffer(1), 1);
    for (int tick = 1; tick <= 10; ++tick)
    {
        TrimReadBuffers();
        EXPECT_EQ(PooledReadBufferCount(), 1) << "tick " << tick;
    }
    TrimReadBuffers();
    EXPECT_EQ(PooledReadBufferCount(), 0);
    EXPECT_FALSE(ReadBufferTrimTimerRunning());

    // With nine in a bucket, entries that survived two ticks go at the third.
    std::vector<void*> buffers;
    for (int i = 0; i < 9; ++i)
        buffers.push_back(AcquireReadBuffer(1));
    for (void* buffer : buffers)
        ReleaseReadBuffer(buffer, 1);
    TrimReadBuffers();
    TrimReadBuffers();
    EXPECT_EQ(PooledReadBufferCount(), 9);
    TrimReadBuffers();
    EXPECT_LT(PooledReadBufferCount(), 9);
}

TEST_F(VideoReadBufferPoolTest, TheTimerTicksOnTheHostClockAndStopsWhenThePoolIsEmpty)
{
    if (host::darwin::HostClock().Mode() != host::darwin::ClockMode::Virtual)
        GTEST_SKIP() << "needs the virtual host clock";
    ReleaseReadBuffer(AcquireReadBuffer(1), 1);
    ASSERT_TRUE(ReadBufferTrimTimerRunning());
    TickSeconds(9);
    EXPECT_EQ(PooledReadBufferCount(), 1);
    TickSeconds(3);
    EXPECT_EQ(PooledReadBufferCount(), 0);
    EXPECT_FALSE(ReadBufferTrimTimerRunning());
    // A buffer taken again before a tick never ages.
    ReleaseReadBuffer(AcquireReadBuffer(1), 1);
    for (int i = 0; i < 15; ++i)
    {
        void* again = AcquireReadBuffer(1);
        TickSeconds(1);
        ReleaseReadBuffer(again, 1);
    }
    EXPECT_EQ(PooledReadBufferCount(), 1);
    // Each tick that found the pool empty stopped the timer; each return to the empty pool started it again.
    EXPECT_TRUE(ReadBufferTrimTimerRunning());
    // A return while the timer runs keeps it, and it still frees the idle buffer in time.
    ReleaseReadBuffer(AcquireReadBuffer(1), 1);
    EXPECT_TRUE(ReadBufferTrimTimerRunning());
    TickSeconds(12);
    EXPECT_EQ(PooledReadBufferCount(), 0);
    EXPECT_FALSE(ReadBufferTrimTimerRunning());
}
