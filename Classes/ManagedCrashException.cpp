/*
 * Copies the exception's texts to the heap ahead of time, so the crash callback only has to read
 * pointers. RecordManagedCrashException must run before EndProcessForManagedException, or the
 * printed type and message are empty.
 */
#include "Classes/ManagedCrashException.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Host/CrashReporter/CrashReporter.h"

namespace
{
// Plain C strings, ready before the crash: the crash callback may not allocate.
std::atomic<bool> gHasManagedException{false};
char* gType = nullptr;
char* gMessage = nullptr;
char* gStackTrace = nullptr;

// Null text is kept as an empty string, since strdup can't take null.
void Keep(char*& slot, const char* text)
{
    std::free(slot);
    slot = strdup(text != nullptr ? text : "");
}
}

void RecordManagedCrashException(const char* type, const char* message, const char* stackTrace)
{
    Keep(gType, type);
    Keep(gMessage, message);
    Keep(gStackTrace, stackTrace);
    // Stored last with release order, so a reader that sees true also sees the pointers set above.
    gHasManagedException.store(true, std::memory_order_release);
}

bool RecordedManagedCrashException(const char*& type, const char*& message, const char*& stackTrace)
{
    if (!gHasManagedException.load(std::memory_order_acquire))
        return false;
    type = gType;
    message = gMessage;
    stackTrace = gStackTrace;
    return true;
}

void EndProcessForManagedException()
{
    host::crashreporter::CrashReporter::Shared().WriteLiveReport("UnhandledManagedException");
    const char* type = nullptr;
    const char* message = nullptr;
    const char* stackTrace = nullptr;
    if (!RecordedManagedCrashException(type, message, stackTrace))
        type = message = "";
    // For "Bad\nat X" the length is 3, so only "Bad" is printed.
    const char* lineEnd = std::strchr(message, '\n');
    const int messageLength = static_cast<int>(lineEnd ? lineEnd - message : std::strlen(message));
    // _exit doesn't flush stdio buffers, so both streams are flushed by hand.
    std::fflush(stdout);
    std::fprintf(stderr, "Unhandled managed exception: %s: %.*s\n", type, messageLength, message);
    std::fflush(stderr);
    _exit(kUnhandledManagedExceptionExitStatus);
}
