/*
 * Checks the input manager: key names and codes, the default axes, stored data, key edges, and how
 * raw device state becomes axis values. State flows in one direction: the Set calls record keys,
 * sticks and mouse movement, ProcessInput turns them into axis values for a frame, and
 * InputEndFrame drops the press and release edges and the movement. Tests must keep that order,
 * since an edge lasts until the frame is ended. Every test starts from a freshly reset manager,
 * and many reach default axes by their index.
 */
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
        // Class setup comes before the first manager is created, and Reset then gives the manager
        // its default axes.
        InputManager::InitializeClass();
        manager = Create();
        manager->Reset();
    }
    InputManager* Create() { return objects.Create(); }
    static std::vector<uint8_t> Written(InputManager& source) { return orvan::test::WrittenBytes(source); }
    // Describes the manager's current layout as a type tree, which the converting read needs to
    // make sense of stored bytes.
    TypeTree OwnTree()
    {
        return orvan::test::DescribedTypeTree("InputManager", [&](TypeTreeBuilderTransfer& b) { manager->TransferTypeTree(b); });
    }

    orvan::test::CreatedObjects<InputManager> objects;
    InputManager* manager = nullptr;
};

TEST_F(InputManagerTest, KeyNamesFollowTheTable)
{
    // An empty name marks a code without one, such as 65: letters are named by their lower-case
    // codes only. Joystick buttons start at 330 with 20 per row, so joystick 16 button 19 is 330 +
    // 16 * 20 + 19 = 669, the last named code.
    const std::pair<int, const char*> cases[] = {
        {8, "backspace"}, {32, "space"}, {33, "!"}, {64, "@"}, {65, ""}, {96, "`"}, {97, "a"}, {126, "~"}, {127, "delete"},
        {160, "world 0"}, {255, "world 95"}, {256, "[0]"}, {271, "enter"}, {273, "up"}, {281, "page down"}, {296, "f15"},
        {297, ""}, {306, "left ctrl"}, {322, "undo"}, {323, "mouse 0"}, {330, "joystick button 0"}, {350, "joystick 1 button 0"},
        {669, "joystick 16 button 19"}, {670, ""}, {-1, ""},
    };
    for (const auto& [code, name] : cases)
    {
        EXPECT_EQ(KeyCodeToName(code), name) << code;
        // Nameless codes cannot be looked up in reverse, because the empty name gives 0.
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
    // Printable keys use their character code, so a literal can be compared directly.
    EXPECT_EQ(axes[0].altNegativeButton, 'a');
    EXPECT_TRUE(axes[0].snap);
    EXPECT_EQ(axes[8].type, 1);
    EXPECT_EQ(axes[8].axis, 2);
    EXPECT_TRUE(axes[10].invert);
    EXPECT_FLOAT_EQ(axes[10].dead, 0.19f);
    EXPECT_STREQ(axes[17].GetName().c_str(), "Cancel");
    // 331 is button 1 of row 0, "joystick button 1".
    EXPECT_EQ(axes[17].altPositiveButton, 331);
    // FNV-1a of "a" is 0xe40c292c.
    EXPECT_EQ(InputAxisNameHash(core::string("a")), 0xe40c292cu);
    // The default axes must carry the hash of their name from the start, because lookups by name
    // compare hashes first.
    EXPECT_EQ(axes[0].GetNameHash(), InputAxisNameHash(core::string("Horizontal")));
}

TEST_F(InputManagerTest, BinaryAndConvertingReadsRoundTrip)
{
    // These edits differ from the defaults, so a read that left the defaults in place would be
    // noticed.
    manager->GetAxes()[5].SetName("Leap");
    manager->GetAxes()[5].joyNum = 3;
    const std::vector<uint8_t> bytes = Written(*manager);
    InputManager* binary = Create();
    // Emptied first, so the axes compared below can only come from the data.
    binary->GetAxes().clear();
    MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // The read must use up exactly the bytes written; a missing or extra field would leave the
    // position elsewhere.
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_EQ(Written(*binary), bytes);
    EXPECT_EQ(binary->GetAxes()[5].GetNameHash(), InputAxisNameHash(core::string("Leap")));

    // The same bytes are read again, this time matched against the stored type tree instead of
    // being taken in fixed order.
    orvan::test::StoredObject stored(OwnTree(), bytes);
    InputManager* converted = Create();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "InputManager");
    EXPECT_EQ(Written(*converted), bytes);
}

TEST_F(InputManagerTest, VersionOneDataGainsSubmitAndCancel)
{
    // Shrinks the list to its first two axes, so no new element is left uninitialised.
    manager->GetAxes().resize_uninitialized(2);
    TypeTree tree = OwnTree();
    // Marking the root node as version 1 is what makes the converting read treat the data as old
    // and add axes.
    tree.m_Nodes[0].m_Version = 1;
    orvan::test::StoredObject stored(tree, Written(*manager));
    InputManager* converted = Create();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "InputManager");
    // Two stored axes plus three added ones. The additions go after the stored ones, so the first
    // "Submit" lands at index 2.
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
    // kKeyCodeCount is one past the last valid code. Reports outside the range are ignored instead
    // of touching other memory.
    manager->SetKeyState(kKeyCodeCount, true);
    manager->SetKeyState(-1, true);
    EXPECT_FALSE(manager->GetKey(kKeyCodeCount));

    const int a = KeyNameToCode("a");
    // Releasing a key that was not held is no change, so it gives no release edge.
    manager->SetKeyState(a, false);
    EXPECT_FALSE(manager->GetKeyUp(a));
    manager->SetKeyState(a, true);
    manager->SetKeyState(a, false);
    EXPECT_TRUE(manager->GetKeyUp(a));

    // The highest valid joystick row is 16 and the highest axis is 27. The next two calls go one
    // past each limit and must have no effect.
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
    // Only the state is cleared; the axis definitions remain.
    EXPECT_EQ(manager->GetAxes().size(), 18u);
}
}

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
// Positions in the default axis list that Reset builds. They hold only while a test leaves that
// list in order.
constexpr size_t kKeyboardHorizontal = 0;
constexpr size_t kJump = 5;
constexpr size_t kMouseX = 6;
constexpr size_t kJoystickVertical = 10;

TEST_F(InputManagerTest, KeyboardAxisRisesAtItsSensitivityFallsByGravityAndSnapsOnReversal)
{
    const int right = KeyNameToCode("right");
    const int left = KeyNameToCode("left");
    // A reference into the axis array, so it follows each ProcessInput call; it would dangle if
    // the array were resized.
    const float& value = manager->GetAxes()[kKeyboardHorizontal].value;

    manager->SetKeyState(right, true);
    // Twelve frames of 1/60 s are 0.2 s, and a rise of 3 per second gives 0.6. The raw value does
    // not ramp and is 1 at once.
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
    // Ends the frame to clear the press edge of the right key. A key pressed in the current frame
    // still counts as held after its release, which would keep both directions active.
    manager->InputEndFrame();
    manager->ProcessInput(kFrame);
    EXPECT_EQ(value, 0.0f);
    manager->ProcessInput(kFrame);
    // The snap used up the previous frame, so this one is the first step the other way: -3 / 60 =
    // -0.05.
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
    // The key is already up when the frame is processed, yet its press edge still moves the axis.
    // Without that, a tap shorter than a frame would be lost.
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
    // The range beyond the dead zone is stretched back to 0..1 and then inverted: for 0.595 it is
    // (0.595 - 0.19) / (1 - 0.19) = 0.5, giving -0.5. A stick at -2 is limited to 1.
    const std::pair<float, float> cases[] = {{0.19f, 0.0f}, {1.0f, -1.0f}, {0.595f, -0.5f}, {-0.1f, 0.0f}, {-2.0f, 1.0f}};
    for (const auto& [stick, expected] : cases)
    {
        SCOPED_TRACE(stick);
        manager->SetJoystickAxis(3, 1, stick);
        manager->ProcessInput(kFrame);
        EXPECT_NEAR(manager->GetAxes()[kJoystickVertical].value, expected, 1e-4f);
        // The raw value is inverted too, but ignores the dead zone and the limit: a stick at -2
        // gives 2.
        EXPECT_EQ(manager->GetAxes()[kJoystickVertical].rawValue, -stick);
    }
}

TEST_F(InputManagerTest, JoystickRowZeroTakesTheLargestMagnitudeOfAllJoysticks)
{
    // ProcessInput rebuilds row 0 from the joysticks, so this 0.9 is overwritten. Joysticks 2 and
    // 3 tie at 0.7 in size, and the earlier one keeps its sign.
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
    // 20 units scaled by 0.1 give 2.0: mouse movement is not limited to 1 as sticks are.
    EXPECT_FLOAT_EQ(manager->GetAxes()[kMouseX].value, 2.0f);
    manager->InputEndFrame();
    manager->ProcessInput(kFrame);
    EXPECT_EQ(manager->GetAxes()[kMouseX].value, 0.0f);
}
}

namespace
{
constexpr size_t kJoystickHorizontal = 9;

TEST_F(InputManagerTest, NamedAxisReadsTakeTheLargestMagnitudeOverEveryAxisOfThatName)
{
    struct Case
    {
        const char* label;
        float keyboardValue, keyboardRaw, joystickValue;
        const char* name;
        float axis, axisRaw;
    };
    // Keyboard and joystick "Horizontal" share the name; the raw read takes the raw value of button axes only.
    const Case cases[] = {
        {"both at rest", 0, 0, 0, "Horizontal", 0, 0},
        {"joystick larger", 0.3f, 1, -0.5f, "Horizontal", -0.5f, 1},
        {"tie goes to the first axis", 0.5f, 1, -0.5f, "Horizontal", 0.5f, 1},
        {"keyboard alone", -0.2f, -1, 0, "Horizontal", -0.2f, -1},
        {"raw joystick larger than raw keys", 0.2f, 0, -0.7f, "Horizontal", -0.7f, -0.7f},
        {"unknown name", 0.5f, 1, 0.5f, "Sideways", 0, 0},
        {"a prefix is another name", 0.5f, 1, 0.5f, "Horiz", 0, 0},
        {"names are case sensitive", 0.5f, 1, 0.5f, "horizontal", 0, 0},
        {"empty name", 0.5f, 1, 0.5f, "", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The axis fields are set directly, without ProcessInput, so each case controls the exact
        // numbers being compared.
        manager->GetAxes()[kKeyboardHorizontal].value = c.keyboardValue;
        manager->GetAxes()[kKeyboardHorizontal].rawValue = c.keyboardRaw;
        manager->GetAxes()[kJoystickHorizontal].value = c.joystickValue;
        // A decoy: for a joystick axis the raw read must use value and not rawValue. If it used
        // this 0.25, the case with both axes at rest would return 0.25 instead of 0.
        manager->GetAxes()[kJoystickHorizontal].rawValue = 0.25f;
        EXPECT_EQ(manager->GetAxis(c.name), c.axis);
        EXPECT_EQ(manager->GetAxisRaw(c.name), c.axisRaw);
    }
    // A null name matches no axis and reads as rest.
    EXPECT_EQ(manager->GetAxis(nullptr), 0.0f);
    EXPECT_FALSE(manager->GetButtonDown(nullptr));
}

TEST_F(InputManagerTest, NamedAxisReadsCompareTheNameAfterItsHash)
{
    // An axis whose hash collides with "Jump" but whose name differs is not a "Jump" axis.
    InputAxis& impostor = manager->GetAxes()[kMouseX];
    // Writes the hash without changing the name, which imitates a collision between two different
    // names.
    impostor.m_NameHash = InputAxisNameHash(core::string("Jump"));
    impostor.value = 0.9f;
    impostor.positiveButton = KeyNameToCode("x");
    // Type 0 makes this a button axis, so only the name comparison can keep its pressed key from
    // counting as "Jump".
    impostor.type = 0;
    manager->SetKeyState(KeyNameToCode("x"), true);
    EXPECT_EQ(manager->GetAxis("Jump"), 0.0f);
    EXPECT_FALSE(manager->GetButtonDown("Jump"));

    // Renaming rehashes, so the same axis is found under its new name.
    impostor.SetName("Jump");
    EXPECT_EQ(manager->GetAxis("Jump"), 0.9f);
    EXPECT_TRUE(manager->GetButtonDown("Jump"));
}

TEST_F(InputManagerTest, ButtonDownTestsEveryButtonOfEveryButtonAxisOfThatName)
{
    struct Case
    {
        const char* key;
        const char* name;
        bool down;
    };
    const Case cases[] = {
        {"space", "Jump", true},
        {"space", "Submit", true},   // the alternative button of the second "Submit"
        {"mouse 0", "Fire1", true},  // alternative positive
        {"joystick button 0", "Fire1", true},
        {"joystick button 0", "Submit", true},
        {"joystick button 1", "Cancel", true},
        {"left", "Horizontal", true},  // negative
        {"a", "Horizontal", true},     // alternative negative
        {"space", "Fire1", false},
        {"right", "Mouse X", false},
        {"space", "Nothing", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " / " + c.name);
        // GetButtonDown looks at the key state itself, so no ProcessInput is needed here.
        manager->SetKeyState(KeyNameToCode(c.key), true);
        EXPECT_EQ(manager->GetButtonDown(c.name), c.down);
        // Still held next frame, but no longer down.
        manager->InputEndFrame();
        EXPECT_FALSE(manager->GetButtonDown(c.name));
        manager->SetKeyState(KeyNameToCode(c.key), false);
        // Clears the release edge as well, so the next case starts with no leftovers from this
        // key.
        manager->InputEndFrame();
    }
}

TEST_F(InputManagerTest, PressAndReleaseBetweenFramesReadsHeldDownAndUpForOneFrame)
{
    const int space = KeyNameToCode("space");
    manager->SetKeyState(space, true);
    manager->SetKeyState(space, false);
    manager->ProcessInput(kFrame);
    // The key is no longer held, but its press edge makes this true for the rest of the frame, and
    // the raw and smoothed axis reads below agree with it.
    EXPECT_TRUE(manager->GetKeyHeldOrDown(space));
    EXPECT_TRUE(manager->GetKeyDown(space));
    EXPECT_TRUE(manager->GetKeyUp(space));
    EXPECT_TRUE(manager->GetButtonDown("Jump"));
    EXPECT_EQ(manager->GetAxisRaw("Jump"), 1.0f);
    EXPECT_EQ(manager->GetAxis("Jump"), 1.0f);

    manager->InputEndFrame();
    manager->ProcessInput(kFrame);
    EXPECT_FALSE(manager->GetKeyHeldOrDown(space));
    EXPECT_FALSE(manager->GetKeyUp(space));
    EXPECT_FALSE(manager->GetButtonDown("Jump"));
    EXPECT_EQ(manager->GetAxisRaw("Jump"), 0.0f);
}

TEST_F(InputManagerTest, KeyCodeZeroIsNoButtonEvenWhenThePlatformReportsIt)
{
    // Every default button axis leaves some buttons unassigned (code 0): a report of code 0 must not press them.
    manager->SetKeyState(0, true);
    manager->ProcessInput(kFrame);
    EXPECT_EQ(manager->GetAxis("Jump"), 0.0f);
    EXPECT_EQ(manager->GetAxisRaw("Fire1"), 0.0f);
    EXPECT_FALSE(manager->GetButtonDown("Jump"));
}

TEST_F(InputManagerTest, DeadZoneOfOneOrMoreReadsZeroInsideTheStickRange)
{
    InputAxis& stick = manager->GetAxes()[kJoystickHorizontal];
    const struct
    {
        // Dividing by 1 - dead breaks down at 1, where a full stick would give 0 / 0, and changes
        // sign above it. Sticks within -1..1 must therefore read 0, while 1.5 against a dead zone
        // of 1 passes it and is limited to 1.
        float dead, stick, expected;
    } cases[] = {{1, 1, 0}, {1, -1, 0}, {1, 0.5f, 0}, {2, 1, 0}, {1, 1.5f, 1}, {2, -3, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dead " << c.dead << " stick " << c.stick);
        stick.dead = c.dead;
        // Row 0 is rebuilt from the numbered joysticks in ProcessInput, so the value must also be
        // set on joystick 1 to survive.
        manager->SetJoystickAxis(0, 0, c.stick);
        manager->SetJoystickAxis(1, 0, c.stick);
        manager->ProcessInput(kFrame);
        EXPECT_EQ(stick.value, c.expected);
    }
}

TEST_F(InputManagerTest, JoystickButtonKeyCodesMatchTheirNames)
{
    const struct
    {
        // Row and button must be checked separately, not just the resulting code: row 0 button 20
        // would compute to 350, which is joystick 1 button 0, and row 3 button -1 to 389, a button
        // of joystick 2. Invalid pairs give 0, the same as the empty name.
        int row, button;
        const char* name;
    } cases[] = {{0, 0, "joystick button 0"},     {0, 19, "joystick button 19"}, {1, 0, "joystick 1 button 0"},
                 {16, 19, "joystick 16 button 19"}, {17, 0, ""},                {0, 20, ""},
                 {-1, 0, ""},                       {3, -1, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.row << ", " << c.button);
        EXPECT_EQ(JoystickButtonToKeyCode(c.row, c.button), KeyNameToCode(c.name));
    }
}

TEST_F(InputManagerTest, StartsWithMouseSimulationOnAndResetEmptiesTheComposition)
{
    EXPECT_TRUE(manager->GetSimulateMouseWithTouches());
    EXPECT_EQ(manager->GetMousePosition().x, 0.0f);
    EXPECT_EQ(manager->GetIMECompositionMode(), 0);
    manager->SetCompositionString(core::string("ka"));
    manager->SetCompositionCursorPos(Vector2f(4, 5));
    // Reset has to rebuild the default axes even from an empty list, as well as drop the
    // unfinished text.
    manager->GetAxes().clear();
    manager->Reset();
    EXPECT_TRUE(manager->GetCompositionString().empty());
    EXPECT_EQ(manager->GetAxes().size(), 18u);
}
}
