/*
 * Supplies random bytes, UUIDs and seeds, from a repeatable stream while a seed is set and from
 * the kernel or the system clock otherwise. The seeded callers share one state under gMutex, so
 * each draw shifts what the next caller gets, and a repeatable run needs the same draws in the
 * same order.
 */
#include "Host/Darwin/Entropy.h"

#include <errno.h>
#include <sys/random.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace host::darwin
{
namespace
{
std::mutex gMutex;
std::optional<uint64_t> gState;    // set while seeded

// SplitMix64: a full-period stream where every seed gives well-mixed output from the start.
uint64_t NextLocked()
{
    // The caller must hold gMutex and have checked that gState is set.
    uint64_t z = (*gState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool KernelRandomBytes(uint8_t* bytes, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = getrandom(bytes + done, size - done, 0);
        // An interrupted call is retried and a short read continues at `done`; other errors give
        // up, perhaps with the buffer partly filled.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}
}

void SeedEntropy(uint64_t seed)
{
    std::lock_guard lock(gMutex);
    gState = seed;
}

void UnseedEntropy()
{
    std::lock_guard lock(gMutex);
    gState.reset();
}

bool EntropySeeded()
{
    std::lock_guard lock(gMutex);
    return gState.has_value();
}

bool RandomBytes(void* buffer, size_t size)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    {
        std::lock_guard lock(gMutex);
        if (gState)
        {
            for (size_t done = 0; done < size; done += 8)
            {
                const uint64_t word = NextLocked();
                // The last word is cut to fit: 20 bytes use three words and drop half of the
                // third, so two requests of 10 take four words and give different bytes.
                std::memcpy(bytes + done, &word, std::min<size_t>(8, size - done));
            }
            return true;
        }
    }
    return KernelRandomBytes(bytes, size);
}

std::optional<std::array<uint8_t, 16>> RandomUuid()
{
    std::array<uint8_t, 16> uuid;
    if (!RandomBytes(uuid.data(), uuid.size()))
        return std::nullopt;
    uuid[6] = uint8_t((uuid[6] & 0x0F) | 0x40);    // version 4: random
    uuid[8] = uint8_t((uuid[8] & 0x3F) | 0x80);    // the standard variant
    return uuid;
}

uint32_t TimeBasedSeed()
{
    {
        std::lock_guard lock(gMutex);
        if (gState)
            return uint32_t(NextLocked());
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Keeps the low 32 bits of the microsecond count, which wrap about every 71 minutes.
    return uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}
}
