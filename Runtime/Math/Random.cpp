/*
 * Implements a xorshift generator with four 32-bit words of state, its range helpers, a four-lane
 * seeding routine and a global instance. The global instance is filled during static
 * initialisation from random bytes, or from a hash of clocks, process and device data when those
 * cannot be read. Only the seed counter is atomic; drawing from a generator changes its state
 * without locking, so threads sharing one must serialise their calls.
 */
#include "Runtime/Math/Random.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "Runtime/Core/DeviceIdentifier.h"
#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Core/RandomBytes.h"
#include "Runtime/Core/TimeUtility.h"

namespace
{
constexpr uint32_t kSeedMultiplier = 1812433253u;
// The float nearest 1/8388607, so that 0x7FFFFF maps to exactly 1.0.
constexpr float kNextFloatScale = 1.19209304e-7f;
constexpr uint32_t kGenerator4SeedStep = 367;

std::atomic<int32_t> s_SeedCounter{0};

// The counter after a full-barrier increment (wrapping).
int32_t NextSeedCount()
{
    const int32_t previous = s_SeedCounter.fetch_add(1, std::memory_order_seq_cst);
    return static_cast<int32_t>(static_cast<uint32_t>(previous) + 1u);
}

uint64_t HashTextFolded(const char* text)
{
    uint64_t h1 = 0;
    uint64_t h2 = 0;
    ComputeHash128(text, std::strlen(text), &h1, &h2);
    return h1 ^ h2;
}

RandomGenerator MakeGlobalRandom()
{
    RandomGenerator generator;
    generator.Seed(0);
    uint8_t state[16];
    std::memcpy(state, &generator, sizeof(state));
    GenerateRandomSeed128(state);
    // Assembled byte by byte, lowest first, so the words do not depend on the host's byte order.
    generator.x = static_cast<uint32_t>(state[0]) | static_cast<uint32_t>(state[1]) << 8 | static_cast<uint32_t>(state[2]) << 16 | static_cast<uint32_t>(state[3]) << 24;
    generator.y = static_cast<uint32_t>(state[4]) | static_cast<uint32_t>(state[5]) << 8 | static_cast<uint32_t>(state[6]) << 16 | static_cast<uint32_t>(state[7]) << 24;
    generator.z = static_cast<uint32_t>(state[8]) | static_cast<uint32_t>(state[9]) << 8 | static_cast<uint32_t>(state[10]) << 16 | static_cast<uint32_t>(state[11]) << 24;
    generator.w = static_cast<uint32_t>(state[12]) | static_cast<uint32_t>(state[13]) << 8 | static_cast<uint32_t>(state[14]) << 16 | static_cast<uint32_t>(state[15]) << 24;
    return generator;
}

RandomGenerator s_GlobalRandom = MakeGlobalRandom();
}

void RandomGenerator::Seed(uint32_t seed)
{
    // The + 1 keeps the state from being all zero, which Next could never leave: seed 0 gives x =
    // 0 but y = 1.
    x = seed;
    y = x * kSeedMultiplier + 1;
    z = y * kSeedMultiplier + 1;
    w = z * kSeedMultiplier + 1;
}

uint32_t RandomGenerator::Next()
{
    // The oldest word is mixed into the newest while the others move down one place.
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

float RandomGenerator::NextFloat()
{
    // Keeps the low 23 bits, which a float holds exactly; both 0 and 1 can come out.
    return static_cast<float>(Next() & 0x7FFFFF) * kNextFloatScale;
}

float RandomGenerator::RangeFloat(float a, float b)
{
    // t weights a, not b: a draw of 1 returns a and a draw of 0 returns b. Swapping them would
    // change the values a given seed yields.
    const float t = NextFloat();
    return t * a + (1.0f - t) * b;
}

int32_t RandomGenerator::RangeInt(int32_t min, int32_t max)
{
    // Unsigned arithmetic: the span of two int32 values can exceed INT32_MAX.
    if (min < max)
    {
        // max is excluded: for (-2, 3) the span is 5, and r = 7 gives -2 + 2 = 0.
        const uint32_t r = Next();
        const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
        return static_cast<int32_t>(static_cast<uint32_t>(min) + r % span);
    }
    if (min > max)
    {
        // Reversed bounds count down from min and still exclude max: (5, 2) yields 5, 4 or 3.
        // Equal bounds return without drawing, leaving the state unchanged.
        const uint32_t r = Next();
        const uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
        return static_cast<int32_t>(static_cast<uint32_t>(min) - r % span);
    }
    return min;
}

void SeedRandomGenerator4(RandomGenerator4& out, uint32_t seed)
{
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Lane i behaves like a single generator seeded with seed + 367 * i, stored by component.
        RandomGenerator one;
        one.Seed(seed + kGenerator4SeedStep * i);
        out.x[i] = one.x;
        out.y[i] = one.y;
        out.z[i] = one.z;
        out.w[i] = one.w;
    }
}

RandomGenerator& GetGlobalRandom()
{
    return s_GlobalRandom;
}

void GenerateRandomSeed128(uint8_t (&out)[16])
{
    if (!ReadRandomBytes(out, sizeof(out)))
        GenerateRandomSeed128FromRecord(out);
}

void GenerateRandomSeed128FromRecord(uint8_t (&out)[16])
{
    const char* device = GetDeviceUniqueIdentifier();
    // The counter separates calls that fall within one clock tick, and the process id separates
    // processes. Every field is 64 bits wide, so the hashed bytes contain no padding.
    const uint64_t record[6] = {
        static_cast<uint64_t>(GetCurrentCalendarTicks()),
        GetMonotonicTicks(),
        HashTextFolded(kEngineVersionAndRevisionText),
        static_cast<uint64_t>(static_cast<int64_t>(NextSeedCount())),
        static_cast<uint64_t>(static_cast<int64_t>(getpid())),
        HashTextFolded(device != nullptr ? device : ""),
    };
    uint64_t h1 = 0;
    uint64_t h2 = 0;
    ComputeHash128(record, sizeof(record), &h1, &h2);
    std::memcpy(out, &h1, 8);
    std::memcpy(out + 8, &h2, 8);
}
