#include "Classes/ManagedCrashException.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
// Plain C strings, ready before the crash: the crash callback may not allocate.
std::atomic<bool> gHasManagedException{false};
char* gType = nullptr;
char* gMessage = nullptr;
char* gStackTrace = nullptr;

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

void TrapProcess()
{
    __builtin_trap();
}
