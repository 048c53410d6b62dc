/*
 * Checks how a mode's bits select a log type and a console level, and that each type has a name.
 */
#include <gtest/gtest.h>

#include "Runtime/Logging/LogAssert.h"

struct ModeCase
{
    int32_t mode;
    LogType type;
    int consoleLevel;
};

class LogMode : public testing::TestWithParam<ModeCase>
{
};

TEST_P(LogMode, SelectsTypeAndConsoleLevel)
{
    const ModeCase& c = GetParam();
    EXPECT_EQ(LogTypeFromMode(c.mode), c.type) << std::hex << c.mode;
    EXPECT_EQ(ConsoleLevelFromMode(c.mode), c.consoleLevel) << std::hex << c.mode;
}

// Type and level are chosen separately, so combined bits can take them from different flags. Mode
// 0x84 joins 0x80 and 0x4: the type is Warning, as for 0x80 alone, but the level is 3, as for 0x4.
// Mode 0x202 likewise gives Assert with the warning level 2.
INSTANTIATE_TEST_SUITE_P(Table, LogMode,
    testing::Values(ModeCase{0x1, LogType_Error, 0}, ModeCase{0x2, LogType_Assert, 1}, ModeCase{0x4, LogType_Log, 3},
        ModeCase{0x11, LogType_Error, 0}, ModeCase{0x40, LogType_Error, 0}, ModeCase{0x80, LogType_Warning, 2},
        ModeCase{0x100, LogType_Error, 0}, ModeCase{0x200, LogType_Warning, 2}, ModeCase{0x400, LogType_Log, 3},
        ModeCase{0x800, LogType_Error, 0}, ModeCase{0x1000, LogType_Warning, 0}, ModeCase{0x2000, LogType_Error, 0},
        ModeCase{0x20000, LogType_Exception, 0}, ModeCase{0x20001, LogType_Exception, 0},
        ModeCase{0x200000, LogType_Assert, 1}, ModeCase{0x204000, LogType_Assert, 1}, ModeCase{0x420100, LogType_Exception, 0},
        ModeCase{0x4000, LogType_Log, 0}, ModeCase{0x8000, LogType_Log, 0}, ModeCase{0, LogType_Log, 0},
        ModeCase{0x84, LogType_Warning, 3}, ModeCase{0x202, LogType_Assert, 2}));

TEST(LogMode, TypeNames)
{
    const char* expected[] = {"Error", "Assert", "Warning", "Log", "Exception", "Debug"};
    for (int type = 0; type < LogType_NumLevels; ++type)
        EXPECT_STREQ(GetLogTypeName(static_cast<LogType>(type)), expected[type]);
    // The first value past the valid types yields null, not an empty name.
    EXPECT_EQ(GetLogTypeName(LogType_NumLevels), nullptr);
}
