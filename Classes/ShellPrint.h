#pragma once
// The shell's console lines: life-cycle milestones and platform messages, on standard output.
void ShellPuts(const char* text);
void ShellPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
