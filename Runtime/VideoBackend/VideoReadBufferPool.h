#pragma once
// The process's pool of read buffers for clips served in byte ranges: buffers of 131072 × 2^b
// bytes (b = 0..7) kept per size, the most recently returned reused first, and trimmed by a
// once-a-second timer that exists exactly while buffers are pooled.
#include <cstddef>
#include <cstdint>

inline constexpr size_t kVideoReadBufferMinSize = 131072;
inline constexpr int kVideoReadBufferBucketCount = 8;

// The bucket of a buffer of `size` bytes: ceil(log2 size) - 17, within 0..7.
int VideoReadBufferBucket(uint64_t size);
// A buffer of at least `size` bytes (of its bucket's size).
void* AcquireReadBuffer(uint64_t size);
// Gives back a buffer; `size` is what was passed to AcquireReadBuffer for it.
void ReleaseReadBuffer(void* buffer, uint64_t size);
// Starts or cancels the trim timer to match the pooled-buffer count.
void UpdateReadBufferTrimTimer();
// One tick of the trim timer.
void TrimReadBuffers();

// Inspection, for tests and benchmarks.
int32_t PooledReadBufferCount();
size_t PooledReadBuffersInBucket(int bucket);
bool ReadBufferTrimTimerRunning();
// Frees every pooled buffer and cancels the timer.
void ClearReadBufferPool();
