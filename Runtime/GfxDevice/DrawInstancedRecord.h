#pragma once
// The 64-byte record of a draw with its own constant data; the device layer passes it on whole
// and back ends read it as they choose.
#include <cstdint>

struct DrawInstancedRecord
{
    uint64_t words[8] = {};
};
static_assert(sizeof(DrawInstancedRecord) == 64);
