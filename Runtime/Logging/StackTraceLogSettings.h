#pragma once
// Which stack traces each log type carries. Effective settings start as ScriptOnly for every type
// but Log (None); overrides (from the command line) win over later settings.
#include "Runtime/Logging/LogAssert.h"

constexpr int32_t kNoStackTraceOverride = -1;

StackTraceLogType GetStackTraceLogType(LogType type);
int32_t GetStackTraceLogTypeOverride(LogType type);

// Sets every type that has no override.
void SetStackTraceLogType(StackTraceLogType value);
// Sets one type unless it has an override.
void SetStackTraceLogTypeForType(LogType type, StackTraceLogType value);
// Stores an override (kNoStackTraceOverride removes it); any other value takes effect at once.
void OverrideStackTraceLogType(LogType type, int32_t value);
