#include "Classes/ShellPrint.h"

#include <cstdarg>
#include <cstdio>

void ShellPuts(const char* text)
{
    std::puts(text);
    std::fflush(stdout);
}

void ShellPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}
