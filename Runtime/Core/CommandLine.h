#pragma once
// The process arguments and the flags parsed from them once at start.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"

// Stores the arguments and sets the flags; applies "stackTraceLogType" and "forceFullStacktrace".
void ParseCommandLine(int argc, const char* const* argv);

int GetCommandLineArgumentCount();
const char* const* GetCommandLineArguments();

// True when some argument (the program path included) is "-" followed by the name, ASCII
// case-insensitive.
bool CommandLineHasFlag(const char* name);

// The arguments after the first "-name" that are values: not empty and not starting with "-",
// a lone "-", or "-" followed by a decimal digit.
struct CommandLineValues
{
    const char* const* first = nullptr;
    int count = 0;

    const char* operator[](int index) const { return first[index]; }
    const char* const* begin() const { return first; }
    const char* const* end() const { return first + count; }
};
CommandLineValues FindCommandLineValues(const char* name);
// The same values as engine strings; empty when the option is absent.
dynamic_array<core::string> GetCommandLineValues(const char* name);
// The first value of the option, or "" when it has none.
const char* GetCommandLineValue(const char* name);

bool IsBatchMode();
void SetBatchMode(bool batchMode);
bool IsHeadless();
bool IsNoGraphics();
bool IsTestRun();
bool IsAutomated();
// True unless batch mode, an automated run or a test run was asked for.
bool IsInteractiveSession();

// Queries this player always answers false: starting audio directly on its silent output, and
// skipping the creation of default objects.
bool StartAudioOnSilentOutput();
bool SkipDefaultObjectCreation();
