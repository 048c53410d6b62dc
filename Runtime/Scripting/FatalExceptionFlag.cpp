#include "Runtime/Scripting/FatalExceptionFlag.h"

#include <atomic>

namespace
{
// -1: the build's value; 0 or 1: overridden.
std::atomic<int> gOverride{-1};
}

bool IsFatalExceptionFlagSet()
{
    int value = gOverride.load(std::memory_order_relaxed);
    return value < 0 ? kFatalExceptionFlag : value != 0;
}

FatalExceptionFlagOverride::FatalExceptionFlagOverride(bool value)
    : m_Previous(gOverride.exchange(value ? 1 : 0))
{
}

FatalExceptionFlagOverride::~FatalExceptionFlagOverride()
{
    gOverride.store(m_Previous);
}
