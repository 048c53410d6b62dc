#pragma once
// The engine's pseudo-random numbers: a 128-bit xorshift generator with a fixed seeding rule, its
// float and integer ranges, four generators side by side for vectorised use, the process-wide
// generator, and 128 bits of seed entropy. Generators have no lock: each has one user at a time.
#include <cstdint>

struct RandomGenerator
{
    uint32_t x;
    uint32_t y;
    uint32_t z;
    uint32_t w;

    // x = seed, then each following word is the previous one times 1812433253 plus 1.
    void Seed(uint32_t seed);
    uint32_t Next();
    // [0, 1], both ends reachable: the low 23 bits of Next scaled so that all ones give 1.0.
    float NextFloat();
    // t·a + (1 − t)·b for t = NextFloat.
    float RangeFloat(float a, float b);
    // min < max: [min, max); min > max: (max, min]; min = max: min without advancing.
    int32_t RangeInt(int32_t min, int32_t max);
};
static_assert(sizeof(RandomGenerator) == 16);

// Four generators stored word by word: generator i is (x[i], y[i], z[i], w[i]).
struct RandomGenerator4
{
    uint32_t x[4];
    uint32_t y[4];
    uint32_t z[4];
    uint32_t w[4];
};
static_assert(sizeof(RandomGenerator4) == 64);

// Generator i is seeded with seed + 367·i.
void SeedRandomGenerator4(RandomGenerator4& out, uint32_t seed);

// The process-wide generator, seeded from GenerateRandomSeed128 at start-up.
RandomGenerator& GetGlobalRandom();

// 16 unpredictable bytes: from the system's random source, else the hash of a record of clocks,
// a counter, the process and the device.
void GenerateRandomSeed128(uint8_t (&out)[16]);
// The second route alone: the hashed record.
void GenerateRandomSeed128FromRecord(uint8_t (&out)[16]);
