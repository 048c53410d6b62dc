#pragma once
// Registers the log front end's internal calls (part of the build's registration list).
#include <cstdint>

// The log-entry mode of a managed log type; types outside 0..4 (also negative ones) count as assertions.
int32_t LogModeForScriptLogType(int32_t logType);

void RegisterDebugBindings();
