#pragma once
// A managed exception nobody caught ends the process here: its texts are kept for the crash report
// that is written while the process dies.

// Keeps copies of the three texts and marks the crash report as coming from a managed exception.
void RecordManagedCrashException(const char* type, const char* message, const char* stackTrace);
// The recorded texts, for the crash handler: false when none was recorded. Async-signal-safe.
bool RecordedManagedCrashException(const char*& type, const char*& message, const char*& stackTrace);
// Stops the process with a trap, so the crash reporter records a crash.
[[noreturn]] void TrapProcess();
