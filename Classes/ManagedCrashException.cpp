#include "Classes/ManagedCrashException.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Plain C strings, ready before the crash: the crash callback may not allocate.
bool gHasManagedException = false;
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
    gHasManagedException = true;
}

void TrapProcess()
{
    __builtin_trap();
}
