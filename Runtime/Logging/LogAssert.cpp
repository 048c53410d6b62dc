#include "Runtime/Logging/LogAssert.h"

#include <cstdarg>
#include <cstdio>

void PostLogEntry(const LogEntry* entry)
{
    std::fprintf(stdout, "%s\n", entry->message);
    std::fflush(stdout);
}

void DebugStringToFile(const char* message, const char* file, int line, int mode, int instanceID)
{
    LogEntry entry;
    entry.message = message ? message : "";
    entry.file = file ? file : "";
    entry.line = line;
    entry.mode = mode;
    entry.instanceID = instanceID;
    PostLogEntry(&entry);
}

void PrintConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
}
