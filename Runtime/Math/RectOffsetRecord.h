#pragma once
// The native record behind a managed RectOffset: four offsets in stored order.
#include <cstdint>

struct RectOffsetRecord
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};
static_assert(sizeof(RectOffsetRecord) == 16);
