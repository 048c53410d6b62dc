#pragma once
// Managed exceptions made and raised by native code (their messages formatted printf-style and cut at 5,119
// characters), and the stack-trace texts managed code supplies for the log.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Scripting/ScriptingTypes.h"

inline constexpr size_t kExceptionMessageBufferSize = 5120;
inline constexpr const char* kExceptionFileText = "currently not available on zorbel";

struct ManagedExceptionText
{
    core::string message{kMemString};
    core::string stackTrace{kMemString};      // post-processed
    core::string rawStackTrace{kMemString};
    int32_t errorNum = 0;
    core::string file{kMemString};
    int32_t line = 0;
};

ScriptingExceptionPtr CreateArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ScriptingExceptionPtr CreateNullReferenceExceptionFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
ScriptingExceptionPtr CreateNullReferenceException();
ScriptingExceptionPtr CreateInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ScriptingExceptionPtr CreateIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ScriptingExceptionPtr CreateArgumentNullException(const char* parameterName);
// From the first "OrvanEngine.CoreModule.dll" of the assembly list (or the runtime's image of that name).
ScriptingExceptionPtr CreateOrvanException(const char* format, ...) __attribute__((format(printf, 1, 2)));

[[noreturn]] void RaiseManagedException(ScriptingExceptionPtr exception);
[[noreturn]] void RaiseException(const char* ns, const char* className, const char* format, ...) __attribute__((format(printf, 3, 4)));
[[noreturn]] void RaiseSystemException(const char* className, const char* format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceExceptionMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseOrvanException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceException();

// The log's stack-trace hook: asks managed code for the current stack of a message (nothing on threads the runtime
// does not know, or with kDontExtractStacktrace).
void ExtractLogStackTrace(const core::string& message, core::string& processedStackTrace, core::string& stackTrace,
    int32_t errorNum, core::string& file, int32_t& line, int32_t mode, int32_t instanceID);
// Leaves output unchanged when managed code cannot post-process.
void PostprocessStackTrace(const char* text, core::string& output);
// False (after posting why) when extracting the texts raised another exception; output then stays empty.
bool ExtractExceptionText(ScriptingExceptionPtr exception, ManagedExceptionText& output);
