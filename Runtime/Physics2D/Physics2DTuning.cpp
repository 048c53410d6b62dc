/*
 * Holds the single tuning object, handed out read-only or writable.
 */
#include "Runtime/Physics2D/Physics2DTuning.h"

namespace
{
Physics2DTuning gTuning;
}

const Physics2DTuning& GetPhysics2DTuning()
{
    return gTuning;
}

Physics2DTuning& GetPhysics2DTuningForWrite()
{
    return gTuning;
}
