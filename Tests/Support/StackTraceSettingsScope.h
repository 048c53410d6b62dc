/*
 * The constructor reads two values per log type, the setting in force and the raw override, and
 * the destructor writes both back.
 */
#pragma once
// Saves the stack-trace settings of every log type and puts them back when it ends, so a test may
// change them freely.
#include "Runtime/Logging/StackTraceLogSettings.h"

namespace orvan::test
{
class StackTraceSettingsScope
{
public:
    StackTraceSettingsScope()
    {
        for (int type = 0; type < LogType_NumLevels; ++type)
        {
            m_Effective[type] = GetStackTraceLogType(static_cast<LogType>(type));
            m_Override[type] = GetStackTraceLogTypeOverride(static_cast<LogType>(type));
        }
    }
    ~StackTraceSettingsScope()
    {
        for (int type = 0; type < LogType_NumLevels; ++type)
        {
            LogType logType = static_cast<LogType>(type);
            // Clears whatever override the test left, so a type that began with none ends with
            // none. A saved override goes on last, over the restored setting.
            OverrideStackTraceLogType(logType, kNoStackTraceOverride);
            SetStackTraceLogTypeForType(logType, m_Effective[type]);
            if (m_Override[type] != kNoStackTraceOverride)
                OverrideStackTraceLogType(logType, m_Override[type]);
        }
    }
    StackTraceSettingsScope(const StackTraceSettingsScope&) = delete;
    StackTraceSettingsScope& operator=(const StackTraceSettingsScope&) = delete;

private:
    // Both arrays are indexed by the log type's integer value.
    StackTraceLogType m_Effective[LogType_NumLevels];
    int32_t m_Override[LogType_NumLevels];
};
}
