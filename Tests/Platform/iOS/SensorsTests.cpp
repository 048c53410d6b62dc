// Motion sensors and game controllers, from scripted tilt and controller events through the shell
// to the engine's input.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "Classes/Joysticks.h"
#include "Classes/MotionSensors.h"
#include "Classes/ShellBridgeHooks.h"
#include "Classes/ShellSeams.h"
#include "Classes/TouchTable.h"
#include "Host/CoreMotion/MotionManager.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/GameController/Controller.h"
#include "Host/Input/InputScript.h"
#include "Host/Input/ScriptedInput.h"
#include "Host/QuartzCore/DisplayLink.h"
#include "Platform/iOS/BridgeInput.h"
#include "Platform/iOS/BridgeShellHooks.h"
#include "Tests/Support/IOSBridge/RecordingBridgeEngine.h"

namespace
{
using host::gamecontroller::HostControllers;

// An input manager that gives each key name its own code and keeps what it was told.
class InputEngine : public orvan::test::RecordingBridgeEngine
{
public:
    int KeyCodeForName(const char* name) override
    {
        // The size is read before the insertion, so new names get 1000, 1001 and so on, while a
        // repeated name keeps its first code. Nothing is erased from the map, which keeps the
        // codes unique.
        auto [it, added] = codes.try_emplace(name, 1000 + int(codes.size()));
        return it->second;
    }
    void SetKeyState(int code, bool down) override
    {
        // Turns the code back into its name by searching the map. A code that was never handed out
        // records nothing.
        for (const auto& [name, known] : codes)
            if (known == code)
                keys.push_back(name + (down ? " down" : " up"));
    }
    // A later value for the same axis replaces the earlier one, so a test sees only the latest
    // report.
    void SetJoystickAxis(int joystick, int axis, float value) override { axes[{joystick, axis}] = value; }
    // Emptying the log on each take means that every check covers just the events since the
    // previous one.
    std::vector<std::string> TakeKeys() { return std::exchange(keys, {}); }

    std::map<std::string, int> codes;
    std::vector<std::string> keys;
    std::map<std::pair<int, int>, float> axes;
};

// Puts scripted controllers and motion on one side of the shell and a recording engine on the
// other. Nearly everything it installs is global state that outlives the fixture, so TearDown has
// to undo it or the next test would start with leftovers.
class Sensors : public testing::Test
{
protected:
    void SetUp() override
    {
        SetBridgeEngine(&m_Engine);
        SetBridgeShellHooks({});
        InstallShellBridgeHooks();
        // The copy is taken before the override on the next line, so TearDown can put the former
        // seams back. The override captures this fixture and must not survive it.
        m_SavedSeams = GetShellSeams();
        GetShellSeams().renderingViewContentOrientation = [this] { return m_Orientation; };
        host::gamecontroller::EnableGameController(true);
        host::gamecontroller::InstallScriptedControllers(*m_Feed);
        host::coremotion::InstallScriptedMotion(*m_Feed);
        // Starts from a zero reading, so a test that expects no acceleration cannot pick up one
        // stored earlier.
        AccelerationStore(0, 0, 0, 0);
    }
    void TearDown() override
    {
        SensorsReset();
        JoysticksReset();
        HostControllers().Clear();
        host::gamecontroller::EnableGameController(false);
        host::coremotion::ResetHostMotion();
        GetShellSeams() = m_SavedSeams;
        SetBridgeShellHooks({});
        ResetBridgeMotionValues();
        AccelerationStore(0, 0, 0, 0);
        // The engine is a member of the fixture, so the global pointer must be dropped before the
        // fixture is destroyed.
        SetBridgeEngine(nullptr);
    }

    // Delivers script lines at once, as the run loop would before the next frame.
    void Script(const std::string& lines)
    {
        host::input::InputScript script = host::input::ParseInputScript(lines, "script");
        // A fatal assertion in a helper leaves only the helper. On a parse error the events are
        // not delivered, but the calling test carries on.
        ASSERT_EQ(script.error, "");
        m_Feed->Add(script.events);
        // The lines passed to this helper all use frame 0, so a single call at time zero is enough
        // to deliver them.
        m_Feed->Fire(0.0);
    }
    // Throws if the axis was never reported, which fails the test instead of passing off a missing
    // axis as zero. HasAxis is the check for absence.
    float Axis(int joystick, int axis) { return m_Engine.axes.at({joystick, axis}); }
    bool HasAxis(int joystick, int axis) { return m_Engine.axes.contains({joystick, axis}); }
    static std::vector<float> Vector(const float* values, int count) { return {values, values + count}; }

    InputEngine m_Engine;
    ShellSeams m_SavedSeams;
    // Read by the seam each time the shell asks, so a test can turn the content midway by
    // assigning to it.
    int m_Orientation = 1;
    std::shared_ptr<host::input::ScriptedInput> m_Feed = std::make_shared<host::input::ScriptedInput>();
};

TEST(SensorsCorrection, VectorsAndAttitudesTurnIntoTheContentOrientation)
{
    struct Row
    {
        int orientation;
        float x, y;
    };
    // Orientation 2 negates both components, 3 gives (-y, x) and 4 gives (y, -x). For example,
    // (0.1, 0.2) becomes (-0.2, 0.1) under 3. The values 0 and 5 lie outside the four orientations
    // and leave the vector alone, as 1 does.
    const Row rows[] = {{0, 0.1f, 0.2f}, {1, 0.1f, 0.2f}, {2, -0.1f, -0.2f}, {3, -0.2f, 0.1f}, {4, 0.2f, -0.1f},
                        {5, 0.1f, 0.2f}};
    for (const Row& row : rows)
    {
        float x = 0.1f, y = 0.2f;
        SensorsCorrectVector(row.orientation, x, y);
        // Exact comparison works because the correction only swaps components and flips signs, so
        // nothing is rounded.
        EXPECT_EQ(x, row.x) << row.orientation;
        EXPECT_EQ(y, row.y) << row.orientation;
    }

    // The attitude is multiplied on the right by the content's turn about z.
    const double h = std::sqrt(0.5);
    // Quaternions are stored as x, y, z, w. Row 0 is filler that lets the orientation index the
    // table directly. A quaternion and its negative describe the same turn, but the check below
    // goes component by component, so the signs in rows 3 and 4 matter.
    const double turns[5][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, h, -h}, {0, 0, -h, -h}};
    const double q[4] = {0.1, -0.3, 0.5, 0.8};
    for (int o = 1; o <= 4; ++o)
    {
        const double* r = turns[o];
        // This is the quaternion product q * r written out. With orientation 2, r is (0, 0, 1, 0)
        // and q = (0.1, -0.3, 0.5, 0.8) becomes (-0.3, -0.1, 0.8, -0.5). Swapping the factors
        // would change the signs of x and y.
        const double expected[4] = {q[3] * r[0] + q[0] * r[3] + q[1] * r[2] - q[2] * r[1],
                                    q[3] * r[1] - q[0] * r[2] + q[1] * r[3] + q[2] * r[0],
                                    q[3] * r[2] + q[0] * r[1] - q[1] * r[0] + q[2] * r[3],
                                    q[3] * r[3] - q[0] * r[0] - q[1] * r[1] - q[2] * r[2]};
        float a[4] = {float(q[0]), float(q[1]), float(q[2]), float(q[3])};
        SensorsCorrectAttitude(o, a[0], a[1], a[2], a[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(a[i], expected[i], 1e-6) << "orientation " << o << " component " << i;
    }
}

TEST_F(Sensors, TheAccelerometerStartsOnceAtTheSettingsFrequency)
{
    m_Engine.settings.accelerometerFrequency = 60;
    SensorsStart();
    EXPECT_TRUE(SensorsAccelerometerRunning());
    // The expected interval is divided in float and then widened. Dividing in double gives a
    // slightly different number and would fail this exact comparison.
    EXPECT_EQ(SensorsAccelerometerInterval(), double(1.0f / 60.0f));

    // A second start on the live manager leaves the accelerometer as it was.
    m_Engine.settings.accelerometerFrequency = 30;
    SensorsStart();
    EXPECT_EQ(SensorsAccelerometerInterval(), double(1.0f / 60.0f));

    SensorsStop();
    EXPECT_FALSE(SensorsAccelerometerRunning());
    // A frequency of 0 keeps the accelerometer off. The stop above matters, because a start on a
    // running manager would ignore the new setting.
    m_Engine.settings.accelerometerFrequency = 0;
    SensorsStart();
    EXPECT_FALSE(SensorsAccelerometerRunning());
    SensorsUpdateAcceleration();
    // Seeded with 9 so that the zeros expected below must have been written by AccelerationLast.
    float x = 9, y = 9, z = 9;
    AccelerationLast(x, y, z);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({0, 0, 0})) << "no sample, nothing reported";
}

TEST_F(Sensors, GyroscopeReadingsFollowTheSupportSwitchAndTheOrientation)
{
    // The raw gyroscope and the combined motion sample carry different rates on purpose: (0.5,
    // 1.5, 2.5) has to end up in rotationRate and (1, 2, 3) in rotationRateUnbiased, so mixing up
    // the two sources would show.
    Script(R"({"frame":0,"type":"gyro","x":0.5,"y":1.5,"z":2.5}
{"frame":0,"type":"motion","rotationRate":[1,2,3],"userAcceleration":[0.1,0.2,0.3],"gravity":[0,-1,0],"attitude":[0.1,-0.3,0.5,0.8]})");

    // Without gyroscope support nothing turns: zero readings and the identity attitude.
    SensorsSetGyroSupport(false);
    SensorsStart();
    SensorsUpdateGyro();
    // This is a reference, so the checks after the second update read fresh values through it
    // without fetching it again.
    const BridgeMotionValues& values = GetBridgeMotionValues();
    EXPECT_EQ(Vector(values.rotationRate, 3), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(Vector(values.rotationRateUnbiased, 3), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(Vector(values.gravity, 3), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(Vector(values.userAcceleration, 3), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(Vector(values.attitude, 4), std::vector<float>({0, 0, 0, 1}));
    // Availability describes the device and not the switch: it stays true although support was
    // just turned off.
    EXPECT_TRUE(SensorsGyroAvailable());

    // Orientation 3 maps (x, y, z) to (-y, x, z), so the gyroscope's (0.5, 1.5, 2.5) is expected
    // as (-1.5, 0.5, 2.5) and gravity (0, -1, 0) as (1, 0, 0).
    m_Orientation = 3;
    SensorsSetGyroSupport(true);
    SensorsStart();
    SensorsUpdateGyro();
    EXPECT_EQ(Vector(values.rotationRate, 3), std::vector<float>({-1.5f, 0.5f, 2.5f}));
    EXPECT_EQ(Vector(values.rotationRateUnbiased, 3), std::vector<float>({-2, 1, 3}));
    EXPECT_EQ(Vector(values.userAcceleration, 3), std::vector<float>({-0.2f, 0.1f, 0.3f}));
    EXPECT_EQ(Vector(values.gravity, 3), std::vector<float>({1, 0, 0}));
    float a[4] = {0.1f, -0.3f, 0.5f, 0.8f};
    // The expectation comes from the correction function itself, whose arithmetic has its own test
    // above. What is checked here is that the update applies it with the current orientation.
    SensorsCorrectAttitude(3, a[0], a[1], a[2], a[3]);
    EXPECT_EQ(Vector(values.attitude, 4), Vector(a, 4));

    // A device without a gyroscope says so, and its manager starts none.
    SensorsStop();
    host::coremotion::HostMotion().gyroAvailable = false;
    SensorsStart();
    EXPECT_FALSE(SensorsGyroAvailable());
    EXPECT_FALSE(BridgeGyroAvailable());
    EXPECT_FALSE(SensorsReservedCapabilityAvailable());
}

TEST_F(Sensors, HeldButtonsGoUpAndDownEachPassAndTheAggregateKeyIsPressedOnce)
{
    // Index 7 shows up as joystick 2, so joystick numbers follow the position among connected
    // controllers and not the index. The second press gives no value and counts as fully pressed,
    // hence 1.0 on its axis against 0.75 on the first.
    Script(R"({"frame":0,"type":"controller-connect","index":0,"profile":"extended","vendor":"Pad"}
{"frame":0,"type":"controller-connect","index":7,"profile":"extended","vendor":"Pad"}
{"frame":0,"type":"controller","index":0,"button":"a","pressed":true,"value":0.75}
{"frame":0,"type":"controller","index":7,"button":"a","pressed":true})");
    JoysticksUpdate();
    EXPECT_EQ(m_Engine.TakeKeys(), (std::vector<std::string>{"joystick 1 button 14 down", "joystick 2 button 14 down",
                                                             "joystick button 14 down"}));
    EXPECT_EQ(Axis(1, 14), 0.75f);
    EXPECT_EQ(Axis(2, 14), 1.0f);

    const std::vector<std::string> allUp = {"joystick 1 button 14 up", "joystick 2 button 14 up", "joystick button 14 up"};
    // No event arrived since the last pass, yet the held buttons are reported again. Each pass
    // first releases what the previous one pressed, then presses what is held now, so the order of
    // the log matters.
    JoysticksUpdate();
    std::vector<std::string> held = allUp;
    held.insert(held.end(), {"joystick 1 button 14 down", "joystick 2 button 14 down", "joystick button 14 down"});
    EXPECT_EQ(m_Engine.TakeKeys(), held);

    // Let go on the first controller: the second still holds the aggregate key down.
    Script(R"({"frame":0,"type":"controller","index":0,"button":"a","pressed":false})");
    JoysticksUpdate();
    std::vector<std::string> one = allUp;
    one.insert(one.end(), {"joystick 2 button 14 down", "joystick button 14 down"});
    EXPECT_EQ(m_Engine.TakeKeys(), one);
    EXPECT_EQ(Axis(1, 14), 0.0f);

    Script(R"({"frame":0,"type":"controller","index":7,"button":"a","pressed":false})");
    JoysticksUpdate();
    EXPECT_EQ(m_Engine.TakeKeys(), (std::vector<std::string>{"joystick 2 button 14 up", "joystick button 14 up"}));
    // Nothing was held in the previous pass and nothing is held now, so there is neither a release
    // nor a press.
    JoysticksUpdate();
    EXPECT_EQ(m_Engine.TakeKeys(), std::vector<std::string>{});
}

TEST_F(Sensors, ThePauseButtonTogglesUntilTheNextPass)
{
    Script(R"({"frame":0,"type":"controller-connect","index":0,"profile":"basic","vendor":"Pad"})");
    JoysticksUpdate();    // installs the pause handler
    m_Engine.TakeKeys();

    // Each pause event flips a pending state, so two of them before a pass cancel out.
    Script(R"({"frame":0,"type":"controller-pause","index":0}
{"frame":0,"type":"controller-pause","index":0})");
    JoysticksUpdate();
    EXPECT_EQ(m_Engine.TakeKeys(), std::vector<std::string>{}) << "pressed twice between passes: no press";

    Script(R"({"frame":0,"type":"controller-pause","index":0})");
    JoysticksUpdate();
    EXPECT_EQ(m_Engine.TakeKeys(), (std::vector<std::string>{"joystick 1 button 0 down", "joystick button 0 down"}));
    // The pass above used up the pending press, so this one only releases it, with no event from
    // the controller.
    JoysticksUpdate();
    EXPECT_EQ(m_Engine.TakeKeys(), (std::vector<std::string>{"joystick 1 button 0 up", "joystick button 0 up"}));
}

TEST_F(Sensors, SticksPadsAndTriggersBecomeAxes)
{
    Script(R"({"frame":0,"type":"controller-connect","index":0,"profile":"extended","vendor":"Pad"}
{"frame":0,"type":"controller-connect","index":1,"profile":"basic","vendor":"Pad"}
{"frame":0,"type":"controller","index":0,"button":"left-x","pressed":false,"value":0.5}
{"frame":0,"type":"controller","index":0,"button":"left-y","pressed":false,"value":0.25}
{"frame":0,"type":"controller","index":0,"button":"right-y","pressed":false,"value":-1}
{"frame":0,"type":"controller","index":0,"button":"right-trigger","pressed":true,"value":0.5}
{"frame":0,"type":"controller","index":1,"button":"up","pressed":true}
{"frame":0,"type":"controller","index":1,"button":"left","pressed":true,"value":0.5})");
    JoysticksUpdate();
    struct Row
    {
        int joystick, axis;
        float value;
    };
    // Vertical values change sign: left-y 0.25 arrives as -0.25 on axis 1, and right-y -1 as 1 on
    // axis 3. On the basic pad the directions feed both the stick axes and their own: left at 0.5
    // gives -0.5 on axis 0 and 0.5 on axis 7. Controls the script never touched, such as axis 10,
    // are still reported as zero.
    const Row rows[] = {{1, 0, 0.5f}, {1, 1, -0.25f}, {1, 2, 0.0f}, {1, 3, 1.0f},  {1, 11, 0.5f}, {1, 10, 0.0f},
                        {2, 0, -0.5f}, {2, 1, -1.0f}, {2, 4, 1.0f},  {2, 7, 0.5f}, {2, 14, 0.0f}};
    for (const Row& row : rows)
        EXPECT_EQ(Axis(row.joystick, row.axis), row.value) << row.joystick << "/" << row.axis;
    // A basic gamepad has no triggers and no right stick.
    EXPECT_FALSE(HasAxis(2, 10));
    EXPECT_FALSE(HasAxis(2, 2));
    // Moving a stick yields axes but no keys, while the trigger and the directions yield both.
    // Keys of the single joysticks come first, then the aggregate ones in button order.
    EXPECT_EQ(m_Engine.TakeKeys(), (std::vector<std::string>{"joystick 1 button 11 down", "joystick 2 button 4 down",
                                                             "joystick 2 button 7 down", "joystick button 4 down",
                                                             "joystick button 7 down", "joystick button 11 down"}));
}

TEST_F(Sensors, JoystickNamesTellKindConnectionAndVendor)
{
    auto& controllers = HostControllers();
    controllers.Connect(0, "extended", "Pad")->attachedToDevice = true;
    controllers.Connect(1, "basic", "Acme");
    // Attached just like the first controller, but with a different vendor name, and its
    // connection is expected to read "unknown" instead of "wired".
    controllers.Connect(2, "extended", "Forwarded Pad")->attachedToDevice = true;

    std::vector<core::string> names;
    BridgeJoystickNames(names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "[extended,wired] joystick 1 by Pad");
    EXPECT_EQ(names[1], "[basic,wireless] joystick 2 by Acme");
    EXPECT_EQ(names[2], "[extended,unknown] joystick 3 by Forwarded Pad");

    // Room for eleven characters and the terminator, so a longer name is expected to be cut to
    // "[extended,w". JoystickName counts from 0 while the printed number counts from 1, and an
    // index past the last controller gives "unknown".
    char buffer[12];
    JoystickName(5, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "unknown");
    JoystickName(0, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "[extended,w");

    // Without the framework there are no controllers to count or name.
    JoysticksReset();
    host::gamecontroller::EnableGameController(false);
    // The three controllers were never disconnected from the host, so the zero comes from the
    // framework being off.
    EXPECT_EQ(JoystickCount(), 0);
    JoystickName(0, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "unknown");
}

TEST_F(Sensors, ControllerMotionIsReportedAndAttitudeIsDerivedPerController)
{
    auto& controllers = HostControllers();
    auto own = controllers.Connect(0, "extended", "Pad");
    own->motion.emplace();
    own->motion->gravity = {0.1, 0.2, -0.9};
    own->motion->userAcceleration = {0.3, 0.4, 0.5};
    own->motion->rotationRate = {1, 2, 3};
    own->motion->attitude = {0, 0.6, 0, 0.8};
    auto derived = controllers.Connect(1, "extended", "Pad");
    derived->motion.emplace();
    derived->motion->hasAttitudeAndRotationRate = false;
    // A decoy: since the controller declares that it has no rate of its own, these sevens must not
    // reach the axes.
    derived->motion->rotationRate = {7, 7, 7};

    JoysticksUpdate();
    std::vector<float> axes;
    // The axes run in a fixed order: gravity on 15 to 17, user acceleration on 18 to 20, rotation
    // rate on 21 to 23, and attitude as x, y, z, w on 24 to 27.
    for (int axis = 15; axis <= 27; ++axis)
        axes.push_back(Axis(1, axis));
    EXPECT_EQ(axes, (std::vector<float>{0.1f, 0.2f, -0.9f, 0.3f, 0.4f, 0.5f, 1, 2, 3, 0, 0.6f, 0, 0.8f}));
    // Gravity straight down is no turn; a first sample has no rate yet.
    for (int axis = 21; axis <= 27; ++axis)
        EXPECT_EQ(Axis(2, axis), axis == 27 ? 1.0f : 0.0f) << axis;

    // An eighth of a turn about x in half a second: a quarter turn per second, forwards.
    const double h = std::sqrt(0.5);
    derived->motion->gravity = {0, -h, -h};
    // The rate depends on the time between two passes, so the clock has to move before the next
    // update. The step is relative because the clock is shared and may already have advanced.
    host::darwin::HostClock().AdvanceTo(host::darwin::HostClock().Uptime() + 0.5);
    JoysticksUpdate();
    // Gravity moved by pi/4 in 0.5 seconds, which is pi/2 radians per second.
    const float rate = std::numbers::pi_v<float> / 2;
    EXPECT_NEAR(Axis(2, 21), 0.0f, 1e-5f);
    EXPECT_NEAR(Axis(2, 22), rate, 1e-4f);
    EXPECT_NEAR(Axis(2, 23), 0.0f, 1e-5f);
    // A quaternion holds the sine and cosine of half the angle, so the turn of pi/4 appears as
    // sin(pi/8), about 0.383, in x and cos(pi/8), about 0.924, in w.
    EXPECT_NEAR(Axis(2, 24), std::sin(std::numbers::pi_v<float> / 8), 1e-6f);
    EXPECT_NEAR(Axis(2, 27), std::cos(std::numbers::pi_v<float> / 8), 1e-6f);

    // A second such controller keeps its own history: its first sample has no rate, and a pass
    // at the same moment keeps the first controller's rate instead of dividing by nothing.
    auto another = controllers.Connect(2, "basic", "Pad");
    another->motion.emplace();
    another->motion->hasAttitudeAndRotationRate = false;
    // Exactly opposite to the resting direction, so the attitude expected below is the same (0, 0,
    // 1, 0) that the table in the next test gives for opposite vectors.
    another->motion->gravity = {0, 0, 1};
    JoysticksUpdate();
    EXPECT_NEAR(Axis(2, 22), rate, 1e-4f);
    EXPECT_EQ(Axis(3, 22), 0.0f);
    EXPECT_EQ(std::vector<float>({Axis(3, 24), Axis(3, 25), Axis(3, 26), Axis(3, 27)}),
              std::vector<float>({0, 0, 1, 0}));
}

TEST(SensorsRotation, RotationBetweenVectors)
{
    const float h = std::sqrt(0.5f);
    struct Row
    {
        float a[3], b[3];
        float q[4];
    };
    // Each row expects the quaternion x, y, z, w that takes a to b. Opposite vectors have no
    // unique axis and get a fixed answer, while a zero or nearly zero vector has no direction and
    // gives the identity. The row with -2 shows that the inputs need not have unit length: a right
    // angle about x still gives (h, 0, 0, h).
    const Row rows[] = {
        {{0, 0, -1}, {0, 0, -1}, {0, 0, 0, 1}},
        {{0, 0, 1}, {0, 0, -1}, {0, 0, 1, 0}},
        {{0, 0, 0}, {0, 0, -1}, {0, 0, 0, 1}},
        {{0, 0, 1e-8f}, {0, 0, -1}, {0, 0, 0, 1}},
        {{0, -2, 0}, {0, 0, -1}, {h, 0, 0, h}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, h, h}},
    };
    for (const Row& row : rows)
    {
        float q[4];
        RotationBetweenVectors(row.a, row.b, q);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], row.q[i], 1e-6f) << row.a[0] << "," << row.a[1] << "," << row.a[2] << " #" << i;
    }
}

TEST_F(Sensors, ScriptedTiltAndButtonsReachTheEngineFrameByFrame)
{
    m_Orientation = 3;
    SensorsStart();
    TouchSetLegacyEnabled(true);
    TouchTableReset();
    host::input::InputScript script = host::input::ParseInputScript(
        R"({"frame":1,"type":"accel","x":0.1,"y":0.2,"z":0.3}
{"frame":1,"type":"controller-connect","index":0,"profile":"extended","vendor":"Pad"}
{"frame":2,"type":"controller","index":0,"button":"a","pressed":true}
{"frame":3,"type":"accel","x":0,"y":-1,"z":0}
{"frame":3,"type":"controller","index":0,"button":"a","pressed":false})",
        "tilt.jsonl");
    ASSERT_EQ(script.error, "");

    struct Frame
    {
        std::vector<float> acceleration;
        std::vector<std::string> keys;
        // Lets the recorded frames be compared with the expected list in a single check, values
        // and key order included.
        bool operator==(const Frame&) const = default;
    };
    std::vector<Frame> frames;
    host::foundation::RunLoop loop(host::darwin::HostClock());
    auto link = host::quartzcore::DisplayLink::Create(
        [&](auto&) {
            // The sensor and controller work goes through the installed hooks and not through
            // direct calls. JoysticksUpdate is not called here, so the key events expected below
            // must come from a pass made inside one of these hooks.
            const BridgeShellHooks& hooks = GetBridgeShellHooks();
            hooks.sensorsUpdateGyro();
            hooks.sensorsUpdateAcceleration();
            hooks.touchFrameStep();
            float x, y, z;
            AccelerationLast(x, y, z);
            // Taking the keys here assigns each event to the frame in which it was reported.
            frames.push_back({{x, y, z}, m_Engine.TakeKeys()});
        },
        60);
    link->AddToRunLoop(loop);
    // Events of a frame are due before that frame's callback runs: the acceleration scripted for
    // frame 1 is already expected in the first record.
    m_Feed->Add(script.events);
    m_Feed->Attach(loop);
    // One tick more than the script has frames, to show what happens once no new events arrive.
    while (link->TickCount() < 4)
        loop.RunOnce();
    // The feed belongs to the fixture and outlives the local run loop, so it is detached before
    // the loop is destroyed.
    m_Feed->Detach();
    TouchTableClear();
    TouchSetLegacyEnabled(false);

    // Under orientation 3 the sample (0.1, 0.2, 0.3) reads (-0.2, 0.1, 0.3) and (0, -1, 0) reads
    // (1, 0, 0). Frames 2 and 4 have no sample of their own and repeat the last one, whereas keys
    // appear only in the frame that reported them.
    const std::vector<Frame> expected = {
        {{-0.2f, 0.1f, 0.3f}, {}},
        {{-0.2f, 0.1f, 0.3f}, {"joystick 1 button 14 down", "joystick button 14 down"}},
        {{1, 0, 0}, {"joystick 1 button 14 up", "joystick button 14 up"}},
        {{1, 0, 0}, {}},
    };
    EXPECT_EQ(frames, expected);
}
}
