/*
 * Drives test XR devices through an XRInputManager and checks what reaches the global InputManager
 * as joystick axes and buttons. A device is added to a rig, given feature values and connected;
 * the mapping turns its features into bindings, and the early update writes their values to the
 * row of the device's registered name, with buttons also going to the combined row 0. Each test
 * builds its XRInputManager before connecting devices to the manager behind it. The global manager
 * slot and the joystick name table are shared state, so the fixture resets both around each test.
 */
#include "Runtime/XR/XRInputManager.h"

#include <gtest/gtest.h>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/JoystickNames.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/XR/TestXRDevices.h"

using orvan::test::TestXRDevice;

namespace
{
// XR devices of a test rig mapped onto the input manager's joysticks; no platform joysticks, so
// the first registered name is row 1.
class XRJoystickTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        InputManager::InitializeClass();
        input = objects.Create();
        input->Reset();
        SetGlobalManager(kInputManagerIndex, input);
        SetPlatformJoystickNamesFunction(nullptr);
        // The name table is global, so it is emptied here as well as in TearDown: a leftover name
        // would shift the rows that the tests read.
        ClearJoystickNames();
    }
    void TearDown() override
    {
        // Fixture members are destroyed only after TearDown returns, so clearing the slot here
        // means it no longer points at the input manager by then.
        SetGlobalManager(kInputManagerIndex, nullptr);
        ClearJoystickNames();
    }

    // Rows from 1 up belong to registered names, one above the index that RegisterJoystickName
    // returns; row 0 combines the buttons of all of them.
    bool Key(int row, int button) const { return input->GetKey(JoystickButtonToKeyCode(row, button)); }
    // Both XR updates of a frame; only the early one writes.
    void Frame()
    {
        rig.manager.Update(false);
        rig.manager.Update(true);
    }

    orvan::test::CreatedObjects<InputManager> objects;
    InputManager* input = nullptr;
    orvan::test::TestXRRig rig;
};

// The order matters, because tests set values by position: 0 is the stick, 1 the trigger and 2 the
// primary button. With the button last, a test can hide it by cutting the feature count to 2.
const std::initializer_list<orvan::test::TestXRFeature> kHandFeatures = {
    {"stick", kXRFeatureAxis2D, {"Primary2DAxis"}},
    {"trigger", kXRFeatureAxis1D, {"Trigger"}},
    {"primary", kXRFeatureBoolean, {"PrimaryButton"}},
};
}

TEST_F(XRJoystickTest, HandTablesPlaceTheSameFeaturesByRole)
{
    struct Case
    {
        int32_t role;
        int stickX, stickY, trigger, primaryButton;
    };
    // Both cases use the same feature list, so the role alone decides the placement: the trigger
    // value 0.75 is expected on axis 8 for role 2 and on axis 9 for role 3.
    for (const Case& c : {Case{2, 0, 1, 8, 2}, Case{3, 3, 4, 9, 0}})
    {
        // A rig and mapping per case, declared in this order so that the mapping is destroyed
        // before the manager it was built on. Emptying the names puts the second hand on row 1
        // again.
        orvan::test::TestXRRig caseRig;
        XRInputManager mapping(caseRig.manager);
        ClearJoystickNames();
        input->ResetInputAxes();
        TestXRDevice& hand = caseRig.Add("Hand", c.role, kHandFeatures);
        hand.SetVector2(0, 0.25f, -0.5f);
        hand.SetFloat(1, 0.75f);
        hand.SetBool(2, true);
        caseRig.Connect(hand);
        caseRig.manager.Update(false);
        EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, c.stickX), 0.25f) << "role " << c.role;
        EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, c.stickY), -0.5f) << "role " << c.role;
        EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, c.trigger), 0.75f) << "role " << c.role;
        EXPECT_TRUE(Key(1, c.primaryButton)) << "role " << c.role;
        EXPECT_TRUE(Key(0, c.primaryButton)) << "role " << c.role << ": the combined row";
    }
}

TEST_F(XRJoystickTest, GenericUsagesBindAnyRoleAndADeviceWithoutBindingsGetsNoJoystick)
{
    XRInputManager mapping(rig.manager);
    TestXRDevice& plain = rig.Add("Plain", 1, kHandFeatures);
    // Axis usages count from 1 and bindings from 0, so AxisId1 binds axes 0 and 1, while
    // ButtonId19 binds button 19 as it stands. ButtonId3 sits on a 1D axis feature and yields no
    // binding, which leaves three out of four.
    TestXRDevice& generic = rig.Add("Generic", 0,
        {{"b19", kXRFeatureBoolean, {"ButtonId19"}}, {"a1", kXRFeatureAxis2D, {"AxisId1"}},
            {"a28", kXRFeatureAxis2D, {"AxisId28"}}, {"wrong type", kXRFeatureAxis1D, {"ButtonId3"}}});
    // Plain connects first, yet Generic ends up on row 1, because a device without bindings takes
    // no row.
    rig.Connect(plain);
    rig.Connect(generic);
    ASSERT_EQ(mapping.GetMappings().size(), 1u) << "role 1 uses no hand table";
    EXPECT_EQ(mapping.GetMappings()[0].device, &generic.record);
    const dynamic_array<XRJoystickBinding>& bindings = mapping.GetMappings()[0].bindings;
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings[0].index, 19u);
    EXPECT_EQ(bindings[1].index, 0u);
    EXPECT_EQ(bindings[1].secondIndex, 1);
    EXPECT_EQ(bindings[2].index, 27u);
    EXPECT_EQ(bindings[2].secondIndex, -1) << "the last axis drops y";

    generic.SetBool(0, true);
    generic.SetVector2(1, 0.5f, 0.25f);
    generic.SetVector2(2, -1.0f, 1.0f);
    rig.manager.Update(false);
    EXPECT_TRUE(Key(1, 19)) << "the first registered name is row 1";
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 0), 0.5f);
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 1), 0.25f);
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 27), -1.0f);
}

TEST_F(XRJoystickTest, RowZeroHoldsAButtonWhileAnyDeviceHoldsItAndReleasesAVanishedOneOnce)
{
    XRInputManager mapping(rig.manager);
    TestXRDevice& left = rig.Add("Left", 2, kHandFeatures);
    TestXRDevice& right = rig.Add("Right", 2, kHandFeatures);
    rig.Connect(left);
    rig.Connect(right);
    constexpr int kPrimary = 2;

    left.SetBool(2, true);
    right.SetBool(2, true);
    Frame();
    EXPECT_TRUE(Key(0, kPrimary));
    // The device read last lets go: the one read first still holds the combined button.
    right.SetBool(2, false);
    Frame();
    EXPECT_TRUE(Key(0, kPrimary)) << "the left hand still holds it";
    EXPECT_TRUE(Key(1, kPrimary));
    EXPECT_FALSE(Key(2, kPrimary));

    // Nothing reports the button any more: row 0 lets go once, then is left alone.
    right.record.featureOffsetCount = 2;
    left.record.featureOffsetCount = 2;
    Frame();
    EXPECT_FALSE(Key(0, kPrimary));
    // Pressed by hand between frames: a mapping that released unreported buttons on every frame
    // would clear it again.
    input->SetKeyState(JoystickButtonToKeyCode(0, kPrimary), true);
    Frame();
    EXPECT_TRUE(Key(0, kPrimary)) << "an unreported button is released only once";
}

TEST_F(XRJoystickTest, TheLateUpdateWritesNothing)
{
    XRInputManager mapping(rig.manager);
    TestXRDevice& hand = rig.Add("Hand", 2, kHandFeatures);
    rig.Connect(hand);
    hand.SetFloat(1, 0.5f);
    hand.SetBool(2, true);
    // Called directly with no early update before it, so a value found below could only have been
    // written by the late one.
    mapping.OnUpdate(true);
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 8), 0.0f);
    EXPECT_FALSE(Key(1, 2));
    EXPECT_FALSE(Key(0, 2));
}

TEST_F(XRJoystickTest, AReconnectedNameKeepsItsRow)
{
    XRInputManager mapping(rig.manager);
    TestXRDevice& first = rig.Add("First", 2, kHandFeatures);
    TestXRDevice& second = rig.Add("Second", 2, kHandFeatures);
    rig.Connect(first);
    rig.Connect(second);
    rig.Disconnect(first);
    EXPECT_FALSE(IsJoystickNameConnected("First"));
    EXPECT_TRUE(mapping.GetMappings().size() == 1 && mapping.GetMappings()[0].device == &second.record);
    // A new device object with the old name shows that the name, not the device record, carries
    // the row.
    TestXRDevice again("First", 2, kHandFeatures, 9);
    rig.provider.devices.push_back(&again);
    rig.manager.ConnectDevice(&again.record);
    EXPECT_TRUE(IsJoystickNameConnected("First"));
    // Registering a known name returns its existing index. A reconnect that had taken a fresh
    // entry would give 2 here, after First at 0 and Second at 1.
    EXPECT_EQ(RegisterJoystickName("First"), 0) << "row 1, as before";
    again.SetFloat(1, 0.5f);
    rig.manager.Update(false);
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 8), 0.5f);
}
