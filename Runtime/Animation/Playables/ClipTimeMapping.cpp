/*
 * Turns a normalised time into a cycle count, a cycle position and clip seconds, without keeping
 * state.
 */
#include "Runtime/Animation/Playables/ClipTimeMapping.h"

#include <algorithm>
#include <cmath>

MappedClipTime MapClipTime(bool loop, bool reverse, float normalizedTime, float start, float stop, float cycleOffset, float speed)
{
    MappedClipTime mapped;
    const float shifted = normalizedTime + cycleOffset;
    const float whole = std::trunc(shifted);
    float position;
    if (loop)
    {
        mapped.cycles = static_cast<int32_t>(whole);
        // Time 2.25 with offset 0.5 gives 2 cycles and position 0.75; -0.25 stays -0.25 until
        // reverse lifts it to 0.75.
        position = shifted - whole;
        if (reverse)
            position += 1.0f;
    }
    else
        position = std::clamp(normalizedTime, 0.0f, 1.0f);
    if (speed < 0.0f)
        position = 1.0f - position;
    mapped.position = position;
    mapped.time = start + (stop - start) * position;
    return mapped;
}
