// The level stage booted once in the real player (2D physics, cameras, the game's scripts), with every scene object
// but the game root and its camera put away; each test makes its own objects, feeds touches and tilt through the
// platform's script hooks and steps whole player-loop frames at 60 a second.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Runtime/Input/TouchRecord.h"
#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Runtime.h"

class Camera;

namespace MechanicsTests {

class MessageCounter;

// "Class: message" of a managed exception.
std::string Describe(const zorbel::ManagedException& e);

inline constexpr int kScreenWidth = 1136;
inline constexpr int kScreenHeight = 640;

enum Phase { kBegan = 0, kMoved = 1, kStationary = 2, kEnded = 3, kCanceled = 4 };

// One touch of a frame, in screen pixels from the bottom-left.
TouchPublicRecord MakeTouch(int32_t finger, Phase phase, float x, float y, float dx = 0.0f, float dy = 0.0f,
    float pressure = 1.0f);

class MechanicsPlayerTest : public testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The touches and tilt the next frames read, until changed.
    void SetTouches(std::vector<TouchPublicRecord> touches);
    void SetAcceleration(float x, float y, float z);
    void SetPressureSupported(bool on);
    // Vibrations asked of the device since start.
    static int Vibrations();
    void Frame(double seconds = 1.0 / 60.0);
    void Frames(int count);
    // The screen the cameras and scripts see until the end of the test.
    void SetScreen(int width, int height);

    // A new object of the scene at (x, y), destroyed at the end of the test.
    zorbel::Ref<Managed::OrvanEngine::GameObject> Make(const char* name, float x = 0.0f, float y = 0.0f);
    // Gives the object a tag of the stage's tag manager.
    static void SetTag(zorbel::Ref<Managed::OrvanEngine::GameObject> object, const char* tag);
    // The level's main camera: orthographic, at (x, y, -10) with the given size.
    zorbel::Ref<Managed::OrvanEngine::Camera> MainCamera(float size = 12.0f, float x = 0.0f, float y = 0.0f);
    // A receiver of the game's broadcasts, under the game root.
    zorbel::Ref<MessageCounter> RootCounter();
    ::Camera& NativeMainCamera();
    // The game settings' first variant (flag A) on or off.
    void SetFlagA(bool on);
    // The input gate open to all input, or closed.
    void SetGateOpen(bool open);

    // The screen position of a world point through the main camera.
    Managed::OrvanEngine::Vector2 ScreenOf(float x, float y);

    // The class name of the managed exception the call raised, or "nothing".
    template<class F>
    static std::string Raised(F&& call)
    {
        try
        {
            call();
        }
        catch (const zorbel::ManagedException& e)
        {
            const std::string described = Describe(e);
            return described.substr(0, described.find(':'));
        }
        return "nothing";
    }

    // Messages of type exception or error logged during the test.
    std::vector<std::string> Failures() const;

    std::vector<int32_t> objectIDs;
    size_t logStart = 0;
    // A script step that raises is logged, as a failure the test sees, instead of ending the program.
    FatalExceptionFlagOverride fatal{false};
};

orvan::test::LogCapture& SuiteLog();

}  // namespace MechanicsTests
