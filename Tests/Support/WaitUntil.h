#pragma once
// Spins (yielding the processor) until a condition another thread brings about holds. There is no
// time limit: a test that never gets there is caught by the test runner's own time-out.
#include <sched.h>

namespace orvan::test
{
template<typename Predicate>
void WaitUntil(Predicate&& predicate)
{
    while (!predicate())
        sched_yield();
}
}
