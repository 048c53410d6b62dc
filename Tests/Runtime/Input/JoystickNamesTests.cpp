#include "Runtime/Input/JoystickNames.h"

#include <gtest/gtest.h>

namespace
{
double gNow = 0.0;
size_t gPlatformJoysticks = 0;
int gPlatformAsked = 0;

double Now()
{
    return gNow;
}

void PlatformNames(std::vector<core::string>& names)
{
    ++gPlatformAsked;
    names.assign(gPlatformJoysticks, core::string("Controller"));
}

class JoystickNamesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gNow = 0.0;
        gPlatformJoysticks = 2;
        gPlatformAsked = 0;
        SetJoystickNamesClock(&Now);
        SetPlatformJoystickNamesFunction(&PlatformNames);
        ClearJoystickNames();
    }
    void TearDown() override
    {
        ClearJoystickNames();
        SetPlatformJoystickNamesFunction(nullptr);
        SetJoystickNamesClock(nullptr);
    }
};

TEST_F(JoystickNamesTest, NamesAreNumberedAfterThePlatformJoysticksAndListedOnce)
{
    EXPECT_EQ(RegisterJoystickName(nullptr), -1);
    EXPECT_EQ(RegisterJoystickName("Left Hand"), 2);
    EXPECT_EQ(RegisterJoystickName("Right Hand"), 3);
    EXPECT_EQ(RegisterJoystickName("Left Hand"), 2);
    // Names compare exactly.
    EXPECT_EQ(RegisterJoystickName("left hand"), 4);
    EXPECT_TRUE(IsJoystickNameConnected("Left Hand"));
}

TEST_F(JoystickNamesTest, ThePlatformListIsAskedAtMostOnceASecond)
{
    RegisterJoystickName("Pad");
    gPlatformJoysticks = 3;
    gNow = 0.5;
    EXPECT_EQ(RegisterJoystickName("Pad"), 2);
    gNow = 1.0;
    EXPECT_EQ(RegisterJoystickName("Pad"), 3);
    EXPECT_EQ(gPlatformAsked, 2);
}

TEST_F(JoystickNamesTest, ConnectionIsSetForEveryEntryOfTheName)
{
    RegisterJoystickName("Pad");
    SetJoystickNameConnected("Pad", false);
    EXPECT_FALSE(IsJoystickNameConnected("Pad"));
    // A disconnected name keeps its number.
    EXPECT_EQ(RegisterJoystickName("Pad"), 2);
    SetJoystickNameConnected("Pad", true);
    EXPECT_TRUE(IsJoystickNameConnected("Pad"));
    EXPECT_FALSE(IsJoystickNameConnected("Unknown"));
}
}
