#pragma once
// Every entropy source the platform gives: random bytes, random UUIDs and time-based seeds. They
// come from the kernel and the wall clock until the host is seeded; from then on they come from a
// fixed stream, so a run with the same seed gives the same values in the same order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace host::darwin
{
void SeedEntropy(uint64_t seed);
// Back to the kernel and the wall clock.
void UnseedEntropy();
bool EntropySeeded();

// False (and the buffer unspecified) when the kernel gives no randomness.
bool RandomBytes(void* buffer, size_t size);
// A version 4 UUID, 16 bytes in their text order; empty when no randomness is available.
std::optional<std::array<uint8_t, 16>> RandomUuid();
// A seed of the kind taken from the time of day: the clock's microseconds, or the next value of
// the fixed stream once seeded.
uint32_t TimeBasedSeed();
}
