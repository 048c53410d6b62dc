#pragma once
// Which stack traces each log type carries. Effective settings start as ScriptOnly for every type
// but Log (None); overrides (from the command line) win over later settings.
#include "Runtime/Core/CoreString.h"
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

// Fills the stack traces of a message whose type is set to ScriptOnly; installed by the scripting
// host while its runtime is up. It may change the file and line.
using StackTraceExtractionHook = void (*)(const core::string& message, core::string& processedStackTrace, core::string& stackTrace,
    int32_t errorNum, core::string& file, int32_t& line, int32_t mode, int32_t instanceID);

// Installs the hook, or removes it with null.
void SetStackTraceExtractionHook(StackTraceExtractionHook hook);
StackTraceExtractionHook GetStackTraceExtractionHook();
