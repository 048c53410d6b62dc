#pragma once
// The kit's log dispatcher. Messages go to the installed handler; by default they become error
// log entries of the engine.
namespace Geo
{
using LogHandler = void (*)(const char* message);

// Null restores the default.
void SetLogHandler(LogHandler handler);
void LogError(const char* message);
}
