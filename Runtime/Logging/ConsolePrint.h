#pragma once
// The console sink. Lines go to an installed print hook and, unless the hook declines, to the
// process's standard output.
#include <cstdarg>

// Console level of a plain PrintConsole.
constexpr int kConsoleLevelPrint = 5;

// Receives every console print; returns true when standard output should print it as well.
using ConsolePrintHook = bool (*)(int level, const char* format, va_list args);

void SetConsolePrintHook(ConsolePrintHook hook);
ConsolePrintHook GetConsolePrintHook();

void PrintConsoleLevel(int level, const char* format, va_list args);
void PrintConsoleLevelFormat(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// printf-style print to the console at level 5.
void PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
#define printf_console PrintConsole

// Prints a long text one line at a time, cutting lines longer than maxLength (-1 means 1023)
// into pieces.
void PrintLongTextInLines(const char* text, int maxLength = -1);
