/*
 * Keeps used read buffers for reuse, sorted by size into buckets that each have their own lock.
 * Acquiring takes the newest buffer of the bucket or allocates one; releasing puts it back and
 * starts the trim timer when the pool was empty. Each timer tick frees buffers that have lain idle
 * too long and ages the rest, and the tick that finds the pool empty cancels the timer. An atomic
 * count over all buckets ties the two together.
 */
#include "Runtime/VideoBackend/VideoReadBufferPool.h"

#include <atomic>
#include <bit>
#include <memory>
#include <vector>

#include "Host/Darwin/Clock.h"
#include "Host/Darwin/Dispatch.h"
#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Runtime/Threads/SimpleLock.h"

namespace
{
constexpr double kTrimIntervalSeconds = 1.0;

struct ReadBufferEntry
{
    void* buffer;
    // Trim ticks survived since the buffer was last given back.
    int32_t age;
};

// Entries are taken and added at the back and trimmed from the front; a vector keeps its storage,
// so steady reuse allocates nothing (a deque frees and remakes blocks at its ends).
struct ReadBufferBucket
{
    std::vector<ReadBufferEntry> entries;
    ReadWriteSpinLock lock;
};

struct ReadBufferBuckets
{
    ReadBufferBucket buckets[kVideoReadBufferBucketCount];

    // Frees what is still pooled; buffers in use at that time belong to their holders.
    ~ReadBufferBuckets()
    {
        for (ReadBufferBucket& bucket : buckets)
            for (const ReadBufferEntry& entry : bucket.entries)
                ORVAN_FREE(kMemVideo, entry.buffer);
    }
};

RuntimeStatic<ReadBufferBuckets> s_Buckets(kMemVideo, "Video", "ReadBufferBuckets");
// Changed without s_TimerLock, and on release after the bucket lock is left, so it may briefly
// differ from the buckets and even fall below zero.
std::atomic<int32_t> s_PooledCount{0};
SimpleLock s_TimerLock;

// Kept past the end of the process's statics: a timer still running at exit must not unregister
// from a host clock that is already gone.
std::shared_ptr<host::darwin::DispatchTimer>& TrimTimer()
{
    static auto* const timer = new std::shared_ptr<host::darwin::DispatchTimer>();
    return *timer;
}

size_t BucketSize(int bucket)
{
    return kVideoReadBufferMinSize << bucket;
}
}

int VideoReadBufferBucket(uint64_t size)
{
    // Also keeps size 0 away from the subtraction below, which would wrap.
    if (size <= kVideoReadBufferMinSize)
        return 0;
    // Subtracting 1 keeps exact powers of two in their own bucket: 262144 gives 18 and bucket 1,
    // as does 131073, while 262145 gives 19 and bucket 2.
    const int log2Ceil = 64 - std::countl_zero(size - 1);
    const int bucket = log2Ceil - 17;
    return bucket > kVideoReadBufferBucketCount - 1 ? kVideoReadBufferBucketCount - 1 : bucket;
}

void* AcquireReadBuffer(uint64_t size)
{
    const int b = VideoReadBufferBucket(size);
    ReadBufferBucket& bucket = s_Buckets->buckets[b];
    void* buffer = nullptr;
    bucket.lock.AcquireWrite();
    if (!bucket.entries.empty())
    {
        buffer = bucket.entries.back().buffer;
        bucket.entries.pop_back();
        s_PooledCount.fetch_sub(1, std::memory_order_seq_cst);
    }
    bucket.lock.ReleaseWrite();
    // Allocated at the full bucket size, not the requested one, so that the buffer can later serve
    // any request of its bucket.
    if (buffer == nullptr)
        buffer = ORVAN_MALLOC_ALIGNED(kMemVideo, BucketSize(b), 16);
    return buffer;
}

void ReleaseReadBuffer(void* buffer, uint64_t size)
{
    if (buffer == nullptr)
        return;
    // The bucket is worked out from the size again, so another size than the one acquired with
    // could file the buffer among larger ones.
    ReadBufferBucket& bucket = s_Buckets->buckets[VideoReadBufferBucket(size)];
    bucket.lock.AcquireWrite();
    bucket.entries.push_back({buffer, 0});
    bucket.lock.ReleaseWrite();
    // Only the step from 0 to 1 needs the timer started, which spares the other releases the timer
    // lock.
    if (s_PooledCount.fetch_add(1, std::memory_order_seq_cst) + 1 == 1)
        UpdateReadBufferTrimTimer();
}

void UpdateReadBufferTrimTimer()
{
    // The count is read under the lock, so callers racing here agree on one timer and the last one
    // sets it by the current count.
    SimpleLock::AutoLock lock(s_TimerLock);
    if (s_PooledCount.load(std::memory_order_seq_cst) <= 0)
    {
        if (TrimTimer() != nullptr)
        {
            TrimTimer()->Cancel();
            TrimTimer() = nullptr;
        }
        return;
    }
    if (TrimTimer() != nullptr)
        return;
    host::darwin::Clock& clock = host::darwin::HostClock();
    TrimTimer() = host::darwin::DispatchTimer::Create(
        clock, host::darwin::GlobalQueue(host::darwin::DispatchPriority::Low), clock.Uptime(), kTrimIntervalSeconds,
        kTrimIntervalSeconds, &TrimReadBuffers);
    TrimTimer()->Resume();
}

void TrimReadBuffers()
{
    std::vector<void*> freed;
    for (ReadBufferBucket& bucket : s_Buckets->buckets)
    {
        bucket.lock.AcquireWrite();
        const int32_t count = static_cast<int32_t>(bucket.entries.size());
        // The fuller the bucket, the sooner its buffers go. A lone buffer has limit 9 and is freed
        // on the eleventh tick, when its age is 10; with 12 buffers the limit is 1, so those aged
        // 2 or more go first.
        int32_t threshold = 10 - count;
        size_t removed = 0;
        while (removed < bucket.entries.size())
        {
            const int32_t limit = threshold > 1 ? threshold : 1;
            // Buffers are added and taken at the back, so the front is the oldest and the first
            // one young enough ends the search.
            if (bucket.entries[removed].age <= limit)
                break;
            freed.push_back(bucket.entries[removed].buffer);
            ++removed;
            s_PooledCount.fetch_sub(1, std::memory_order_seq_cst);
            ++threshold;
        }
        bucket.entries.erase(bucket.entries.begin(), bucket.entries.begin() + static_cast<std::ptrdiff_t>(removed));
        for (ReadBufferEntry& entry : bucket.entries)
            ++entry.age;
        bucket.lock.ReleaseWrite();
    }
    // Freed after the spin locks are released, so readers do not spin while memory is given back.
    for (void* buffer : freed)
        ORVAN_FREE(kMemVideo, buffer);
    // Reached as well when readers took the last buffers since the previous tick, as
    // AcquireReadBuffer leaves the timer alone.
    if (s_PooledCount.load(std::memory_order_seq_cst) == 0)
        UpdateReadBufferTrimTimer();
}

int32_t PooledReadBufferCount()
{
    return s_PooledCount.load(std::memory_order_seq_cst);
}

size_t PooledReadBuffersInBucket(int bucket)
{
    ReadBufferBucket& b = s_Buckets->buckets[bucket];
    ReadWriteSpinLock::AutoWriteLock lock(b.lock);
    return b.entries.size();
}

bool ReadBufferTrimTimerRunning()
{
    SimpleLock::AutoLock lock(s_TimerLock);
    return TrimTimer() != nullptr;
}

void ClearReadBufferPool()
{
    std::vector<void*> freed;
    for (ReadBufferBucket& bucket : s_Buckets->buckets)
    {
        bucket.lock.AcquireWrite();
        for (const ReadBufferEntry& entry : bucket.entries)
        {
            freed.push_back(entry.buffer);
            s_PooledCount.fetch_sub(1, std::memory_order_seq_cst);
        }
        bucket.entries.clear();
        bucket.lock.ReleaseWrite();
    }
    for (void* buffer : freed)
        ORVAN_FREE(kMemVideo, buffer);
    UpdateReadBufferTrimTimer();
}
