#pragma once
// Jobs built by the job compiler have limited exception support: when compiled code raises an
// exception it calls the exception hook, which logs the exception and jumps back to where the job
// was entered. Compiled job code holds nothing that needs destroying, so the jump skips no
// destructors; do not route jobs written in C++ through here.
#include <cstdint>

#include "Runtime/Jobs/JobGroupHandle.h"

constexpr int32_t kJobCompilerJumpSlotCount = 128;

// Runs a compiled job with a jump slot of the calling thread set; false when it raised. Entries
// nest. Without a free slot the job still runs, but an exception then cannot end it early.
bool RunJobCompilerJob(JobFunction function, void* userData);

// The hook compiled code calls: logs "<name>: <message>" with a note on the job compiler as an
// exception without stack trace, then returns to the innermost RunJobCompilerJob of this thread.
// Outside any compiled job it only logs.
void JobCompilerExceptionHook(const char* exceptionName, const char* message);

// The note that follows the exception's name and message.
extern const char* const kJobCompilerExceptionNote;
