#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

class InputManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        InputManager::InitializeClass();
        manager = Create();
        manager->Reset();
    }
    InputManager* Create() { return objects.Create(); }
    static std::vector<uint8_t> Written(InputManager& source) { return orvan::test::WrittenBytes(source); }
    TypeTree OwnTree()
    {
        return orvan::test::DescribedTypeTree("InputManager", [&](TypeTreeBuilderTransfer& b) { manager->TransferTypeTree(b); });
    }

    orvan::test::CreatedObjects<InputManager> objects;
    InputManager* manager = nullptr;
};

TEST_F(InputManagerTest, KeyNamesFollowTheTable)
{
    const std::pair<int, const char*> cases[] = {
        {8, "backspace"}, {32, "space"}, {33, "!"}, {64, "@"}, {65, ""}, {96, "`"}, {97, "a"}, {126, "~"}, {127, "delete"},
        {160, "world 0"}, {255, "world 95"}, {256, "[0]"}, {271, "enter"}, {273, "up"}, {281, "page down"}, {296, "f15"},
        {297, ""}, {306, "left ctrl"}, {322, "undo"}, {323, "mouse 0"}, {330, "joystick button 0"}, {350, "joystick 1 button 0"},
        {669, "joystick 16 button 19"}, {670, ""}, {-1, ""},
    };
    for (const auto& [code, name] : cases)
    {
        EXPECT_EQ(KeyCodeToName(code), name) << code;
        if (name[0] != '\0')
        {
            EXPECT_EQ(KeyNameToCode(name), code) << name;
        }
    }
    EXPECT_EQ(KeyNameToCode("no such key"), 0);
    EXPECT_EQ(KeyNameToCode(""), 0);
}

TEST_F(InputManagerTest, DefaultAxes)
{
    const dynamic_array<InputAxis>& axes = manager->GetAxes();
    ASSERT_EQ(axes.size(), 18u);
    EXPECT_STREQ(axes[0].GetName().c_str(), "Horizontal");
    EXPECT_EQ(axes[0].positiveButton, KeyNameToCode("right"));
    EXPECT_EQ(axes[0].altNegativeButton, 'a');
    EXPECT_TRUE(axes[0].snap);
    EXPECT_EQ(axes[8].type, 1);
    EXPECT_EQ(axes[8].axis, 2);
    EXPECT_TRUE(axes[10].invert);
    EXPECT_FLOAT_EQ(axes[10].dead, 0.19f);
    EXPECT_STREQ(axes[17].GetName().c_str(), "Cancel");
    EXPECT_EQ(axes[17].altPositiveButton, 331);
    // FNV-1a of "a" is 0xe40c292c.
    EXPECT_EQ(InputAxisNameHash(core::string("a")), 0xe40c292cu);
    EXPECT_EQ(axes[0].GetNameHash(), InputAxisNameHash(core::string("Horizontal")));
}

TEST_F(InputManagerTest, BinaryAndConvertingReadsRoundTrip)
{
    manager->GetAxes()[5].SetName("Leap");
    manager->GetAxes()[5].joyNum = 3;
    const std::vector<uint8_t> bytes = Written(*manager);
    InputManager* binary = Create();
    binary->GetAxes().clear();
    MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_EQ(Written(*binary), bytes);
    EXPECT_EQ(binary->GetAxes()[5].GetNameHash(), InputAxisNameHash(core::string("Leap")));

    orvan::test::StoredObject stored(OwnTree(), bytes);
    InputManager* converted = Create();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "InputManager");
    EXPECT_EQ(Written(*converted), bytes);
}

TEST_F(InputManagerTest, VersionOneDataGainsSubmitAndCancel)
{
    manager->GetAxes().resize_uninitialized(2);
    TypeTree tree = OwnTree();
    tree.m_Nodes[0].m_Version = 1;
    orvan::test::StoredObject stored(tree, Written(*manager));
    InputManager* converted = Create();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "InputManager");
    ASSERT_EQ(converted->GetAxes().size(), 5u);
    EXPECT_STREQ(converted->GetAxes()[2].GetName().c_str(), "Submit");
    EXPECT_EQ(converted->GetAxes()[3].positiveButton, KeyNameToCode("enter"));
}

TEST_F(InputManagerTest, KeyEdgesAreSeenOnceAndCheckConsistencyBringsEverythingToRest)
{
    const int space = KeyNameToCode("space");
    manager->SetKeyState(space, true);
    manager->SetKeyState(space, true);
    EXPECT_TRUE(manager->GetKey(space));
    EXPECT_TRUE(manager->GetKeyDown(space));
    EXPECT_FALSE(manager->GetKeyUp(space));
    manager->SetKeyState(kKeyCodeCount, true);
    manager->SetKeyState(-1, true);
    EXPECT_FALSE(manager->GetKey(kKeyCodeCount));

    const int a = KeyNameToCode("a");
    manager->SetKeyState(a, false);
    EXPECT_FALSE(manager->GetKeyUp(a));
    manager->SetKeyState(a, true);
    manager->SetKeyState(a, false);
    EXPECT_TRUE(manager->GetKeyUp(a));

    manager->SetJoystickAxis(16, 27, 0.5f);
    manager->SetJoystickAxis(17, 0, 0.5f);
    manager->SetJoystickAxis(0, 28, 0.5f);
    EXPECT_EQ(manager->GetJoystickAxis(16, 27), 0.5f);
    EXPECT_EQ(manager->GetJoystickAxis(17, 0), 0.0f);
    manager->SetMouseDelta(Vector2f(3, 4));
    manager->SetScrollDelta(Vector2f(0, 1));
    manager->GetAxes()[0].value = 1.0f;
    manager->GetAxes()[0].rawValue = -1.0f;

    manager->CheckConsistency();
    EXPECT_FALSE(manager->GetKey(space));
    EXPECT_FALSE(manager->GetKeyDown(space));
    EXPECT_FALSE(manager->GetKeyUp(a));
    EXPECT_EQ(manager->GetJoystickAxis(16, 27), 0.0f);
    EXPECT_EQ(manager->GetMouseDelta().x, 0.0f);
    EXPECT_EQ(manager->GetScrollDelta().y, 0.0f);
    EXPECT_EQ(manager->GetAxes()[0].value, 0.0f);
    EXPECT_EQ(manager->GetAxes()[0].rawValue, 0.0f);
    EXPECT_EQ(manager->GetAxes().size(), 18u);
}
}

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr size_t kKeyboardHorizontal = 0;
constexpr size_t kJump = 5;
constexpr size_t kMouseX = 6;
constexpr size_t kJoystickVertical = 10;

TEST_F(InputManagerTest, KeyboardAxisRisesAtItsSensitivityFallsByGravityAndSnapsOnReversal)
{
    const int right = KeyNameToCode("right");
    const int left = KeyNameToCode("left");
    const float& value = manager->GetAxes()[kKeyboardHorizontal].value;

    manager->SetKeyState(right, true);
    for (int frame = 0; frame < 12; ++frame)
        manager->ProcessInput(kFrame);
    EXPECT_NEAR(value, 0.6f, 1e-4f);
    EXPECT_EQ(manager->GetAxes()[kKeyboardHorizontal].rawValue, 1.0f);

    // Both directions held: the value stays.
    manager->SetKeyState(left, true);
    manager->ProcessInput(kFrame);
    EXPECT_NEAR(value, 0.6f, 1e-4f);

    // Left alone: snaps to 0 at once, then falls.
    manager->SetKeyState(right, false);
    manager->InputEndFrame();
    manager->ProcessInput(kFrame);
    EXPECT_EQ(value, 0.0f);
    manager->ProcessInput(kFrame);
    EXPECT_NEAR(value, -0.05f, 1e-4f);

    // Released: gravity brings it back to 0 without crossing.
    manager->SetKeyState(left, false);
    for (int frame = 0; frame < 12; ++frame)
        manager->ProcessInput(kFrame);
    EXPECT_EQ(value, 0.0f);
}

TEST_F(InputManagerTest, KeyPressedAndReleasedBetweenFramesStillMovesButtonAxes)
{
    const int space = KeyNameToCode("space");
    manager->SetKeyState(space, true);
    manager->SetKeyState(space, false);
    manager->ProcessInput(kFrame);
    EXPECT_EQ(manager->GetAxes()[kJump].value, 1.0f);
    EXPECT_TRUE(manager->GetKeyDown(space));
    EXPECT_TRUE(manager->GetKeyUp(space));

    manager->InputEndFrame();
    EXPECT_FALSE(manager->GetKeyDown(space));
    EXPECT_FALSE(manager->GetKeyUp(space));
    manager->ProcessInput(kFrame);
    EXPECT_EQ(manager->GetAxes()[kJump].value, 0.0f);
}

TEST_F(InputManagerTest, InvertedJoystickAxisHonoursItsDeadZone)
{
    const std::pair<float, float> cases[] = {{0.19f, 0.0f}, {1.0f, -1.0f}, {0.595f, -0.5f}, {-0.1f, 0.0f}, {-2.0f, 1.0f}};
    for (const auto& [stick, expected] : cases)
    {
        SCOPED_TRACE(stick);
        manager->SetJoystickAxis(3, 1, stick);
        manager->ProcessInput(kFrame);
        EXPECT_NEAR(manager->GetAxes()[kJoystickVertical].value, expected, 1e-4f);
        EXPECT_EQ(manager->GetAxes()[kJoystickVertical].rawValue, -stick);
    }
}

TEST_F(InputManagerTest, JoystickRowZeroTakesTheLargestMagnitudeOfAllJoysticks)
{
    manager->SetJoystickAxis(0, 4, 0.9f);
    manager->SetJoystickAxis(1, 4, -0.5f);
    manager->SetJoystickAxis(2, 4, 0.7f);
    manager->SetJoystickAxis(3, 4, -0.7f);
    manager->ProcessInput(kFrame);
    EXPECT_EQ(manager->GetJoystickAxis(0, 4), 0.7f);
}

TEST_F(InputManagerTest, MouseAxesScaleThisFramesMovementAndTheEndOfFrameClearsIt)
{
    manager->SetMouseDelta(Vector2f(20.0f, -4.0f));
    manager->ProcessInput(kFrame);
    EXPECT_FLOAT_EQ(manager->GetAxes()[kMouseX].value, 2.0f);
    manager->InputEndFrame();
    manager->ProcessInput(kFrame);
    EXPECT_EQ(manager->GetAxes()[kMouseX].value, 0.0f);
}
}
