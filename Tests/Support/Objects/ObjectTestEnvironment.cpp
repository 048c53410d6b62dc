/*
 * Runs the object system's start-up once, however many tests ask for it.
 */
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

#include "Tests/Support/Objects/ObjectSystemStartup.h"

void EnsureObjectSystemStarted()
{
    static bool started = [] {
        RunObjectSystemStartup();
        return true;
    }();
    (void)started;
}
