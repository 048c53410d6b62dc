/*
 * Checks the default stack trace setting of each log type and how overrides and ordinary settings
 * interact.
 */
#include <gtest/gtest.h>

#include "Runtime/Logging/StackTraceLogSettings.h"
#include "Tests/Support/StackTraceSettingsScope.h"

using orvan::test::StackTraceSettingsScope;

TEST(StackTraceLogSettings, DefaultsAreScriptOnlyButLog)
{
    // Indexed by LogType; the single None is at index 3, the plain log.
    const StackTraceLogType expected[] = {StackTraceLogType_ScriptOnly, StackTraceLogType_ScriptOnly, StackTraceLogType_ScriptOnly,
        StackTraceLogType_None, StackTraceLogType_ScriptOnly, StackTraceLogType_ScriptOnly};
    for (int type = 0; type < LogType_NumLevels; ++type)
    {
        EXPECT_EQ(GetStackTraceLogType(static_cast<LogType>(type)), expected[type]) << type;
        EXPECT_EQ(GetStackTraceLogTypeOverride(static_cast<LogType>(type)), kNoStackTraceOverride) << type;
    }
}

TEST(StackTraceLogSettings, OverridesWinOverLaterSettings)
{
    StackTraceSettingsScope scope;
    OverrideStackTraceLogType(LogType_Warning, StackTraceLogType_Full);
    EXPECT_EQ(GetStackTraceLogType(LogType_Warning), StackTraceLogType_Full);

    // Neither the setting for all types nor the one for this type gets past the override, while
    // Error, which has none, follows the general setting to None.
    SetStackTraceLogType(StackTraceLogType_None);
    SetStackTraceLogTypeForType(LogType_Warning, StackTraceLogType_ScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(LogType_Warning), StackTraceLogType_Full);
    EXPECT_EQ(GetStackTraceLogType(LogType_Error), StackTraceLogType_None);

    // Removing the override leaves the effective value until the next setting.
    OverrideStackTraceLogType(LogType_Warning, kNoStackTraceOverride);
    EXPECT_EQ(GetStackTraceLogType(LogType_Warning), StackTraceLogType_Full);
    // With the override gone, a setting takes effect again, and Full finally gives way to None.
    SetStackTraceLogTypeForType(LogType_Warning, StackTraceLogType_None);
    EXPECT_EQ(GetStackTraceLogType(LogType_Warning), StackTraceLogType_None);
}
