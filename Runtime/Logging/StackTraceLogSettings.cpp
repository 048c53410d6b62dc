/*
 * Holds two tables of atomics indexed by log type, the settings in effect and the overrides, plus
 * the trace extraction hook. GetStackTraceLogType consults only the effective table; an override
 * acts by writing its value there when stored and by blocking the ordinary setters afterwards.
 */
#include "Runtime/Logging/StackTraceLogSettings.h"

#include <atomic>

namespace
{
// Entries are placed by LogType value, so their order must follow the enum.
std::atomic<int32_t> g_Effective[LogType_NumLevels] = {
    StackTraceLogType_ScriptOnly, // Error
    StackTraceLogType_ScriptOnly, // Assert
    StackTraceLogType_ScriptOnly, // Warning
    StackTraceLogType_None,       // Log
    StackTraceLogType_ScriptOnly, // Exception
    StackTraceLogType_ScriptOnly, // Debug
};

std::atomic<int32_t> g_Override[LogType_NumLevels] = {
    kNoStackTraceOverride, kNoStackTraceOverride, kNoStackTraceOverride,
    kNoStackTraceOverride, kNoStackTraceOverride, kNoStackTraceOverride,
};

std::atomic<StackTraceExtractionHook> g_ExtractionHook{nullptr};

bool IsValidType(LogType type)
{
    return type >= 0 && type < LogType_NumLevels;
}
}

StackTraceLogType GetStackTraceLogType(LogType type)
{
    if (!IsValidType(type))
        return StackTraceLogType_None;
    return static_cast<StackTraceLogType>(g_Effective[type].load(std::memory_order_relaxed));
}

int32_t GetStackTraceLogTypeOverride(LogType type)
{
    if (!IsValidType(type))
        return kNoStackTraceOverride;
    return g_Override[type].load(std::memory_order_relaxed);
}

void SetStackTraceLogType(StackTraceLogType value)
{
    for (int type = 0; type < LogType_NumLevels; ++type)
        SetStackTraceLogTypeForType(static_cast<LogType>(type), value);
}

void SetStackTraceLogTypeForType(LogType type, StackTraceLogType value)
{
    // With Log overridden to Full, SetStackTraceLogType(StackTraceLogType_None) passes over Log,
    // which stays Full, and changes the types without an override.
    if (!IsValidType(type) || g_Override[type].load(std::memory_order_relaxed) != kNoStackTraceOverride)
        return;
    g_Effective[type].store(value, std::memory_order_relaxed);
}

void OverrideStackTraceLogType(LogType type, int32_t value)
{
    if (!IsValidType(type))
        return;
    g_Override[type].store(value, std::memory_order_relaxed);
    // Removing an override leaves the effective value as it was until a later set call changes it.
    if (value != kNoStackTraceOverride)
        g_Effective[type].store(value, std::memory_order_relaxed);
}

void SetStackTraceExtractionHook(StackTraceExtractionHook hook)
{
    // Release here pairs with the acquire load in the getter, so a thread that sees the hook also
    // sees what was written before it was installed.
    g_ExtractionHook.store(hook, std::memory_order_release);
}

StackTraceExtractionHook GetStackTraceExtractionHook()
{
    return g_ExtractionHook.load(std::memory_order_acquire);
}
