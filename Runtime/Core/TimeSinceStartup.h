#pragma once
// Seconds, as a double, since the first call (which records the base and returns 0).
double GetTimeSinceStartup();
