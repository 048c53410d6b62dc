#pragma once
// The engine's raw clock on this platform, read from the clock of the running application's run
// loop (the host clock outside one): seconds since boot, and seconds since the first call. Under
// the host's virtual clock every run sees the same times.
namespace ios
{
// Monotonic: never goes back when the wall clock is set.
double CurrentTimeSinceBoot();
// The first call records the base and returns 0.
double GetTimeSinceStartup();
// The next call starts from 0 again.
void ResetTimeSinceStartup();
}
