#pragma once
// A managed exception nobody caught ends the process here: its texts are kept for the crash report,
// the report is written, and the process ends with a status of its own, so a supervisor, a crash
// reporter and a user can tell this deliberate end from a fault.

// Keeps copies of the three texts and marks the crash report as coming from a managed exception.
void RecordManagedCrashException(const char* type, const char* message, const char* stackTrace);
// The recorded texts, for the crash handler: false when none was recorded. Async-signal-safe.
bool RecordedManagedCrashException(const char*& type, const char*& message, const char*& stackTrace);
// The exit status of a process that an unhandled managed exception ended.
inline constexpr int kUnhandledManagedExceptionExitStatus = 3;
// Has the crash reporter write its live report (the crash callback adds the recorded exception),
// prints "Unhandled managed exception: TYPE: MESSAGE" (the message's first line) to standard error
// and ends the process with kUnhandledManagedExceptionExitStatus, without running exit's clean-up
// over a state the exception left half-made.
[[noreturn]] void EndProcessForManagedException();
