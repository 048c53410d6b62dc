#pragma once
// Maps a normalised playable time to a clip time: looping takes the cycle's fraction (and counts whole cycles),
// a clip that does not loop clamps to its ends, a negative speed reads the cycle backwards.
#include <cstdint>

struct MappedClipTime
{
    float time = 0.0f;      // seconds in the clip
    float position = 0.0f;  // 0 to 1 within the cycle
    int32_t cycles = 0;     // whole cycles, 0 when not looping
};

MappedClipTime MapClipTime(bool loop, bool reverse, float normalizedTime, float start, float stop, float cycleOffset, float speed);
