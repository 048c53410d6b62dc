/*
 * Calls the Input functions by their registered names and checks them against state that each test
 * sets up by hand. The fixture puts its own InputManager into the global slot, so keys, axes,
 * mouse and composition state go in through the manager and come out through the looked-up
 * function pointers. Touches and acceleration take another way, through a ScriptPlatformHooks
 * table that the touch test installs and later replaces by an empty one. Order matters: down and
 * up states last until InputEndFrame, and axes move only when ProcessInput runs. Emptying the slot
 * or the hooks shows the resting values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/InternalCall.h"

namespace
{
using Query = bool(int32_t);

class InputBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_Saved = GetGlobalManager(kInputManagerIndex);
        m_Input = CreateObject<InputManager>();
        // The axes test uses a Fire1 axis that it never defines, so the manager must have its axes
        // by the time SetUp ends.
        m_Input->Reset();
        SetGlobalManager(kInputManagerIndex, m_Input);
    }
    void TearDown() override
    {
        // The slot is restored before the delete, so it does not point at a destroyed manager. A
        // test may leave null in the slot, because m_Input still names the object to delete.
        SetGlobalManager(kInputManagerIndex, m_Saved);
        DeleteObject(m_Input);
        BindingTest::TearDown();
    }

    GameManager* m_Saved = nullptr;
    InputManager* m_Input = nullptr;
};

TEST_F(InputBindingTest, KeysAndMouseButtonsReadTheInputManagersSets)
{
    Query* const held = ZORBEL_ICALL(Query, "OrvanEngine.Input::GetKeyInt");
    Query* const down = ZORBEL_ICALL(Query, "OrvanEngine.Input::GetKeyDownInt");
    Query* const up = ZORBEL_ICALL(Query, "OrvanEngine.Input::GetKeyUpInt");
    Query* const button = ZORBEL_ICALL(Query, "OrvanEngine.Input::GetMouseButton");
    Query* const buttonDown = ZORBEL_ICALL(Query, "OrvanEngine.Input::GetMouseButtonDown");
    Query* const buttonUp = ZORBEL_ICALL(Query, "OrvanEngine.Input::GetMouseButtonUp");

    // Pressed and released within one frame: held (it went down), down and up all read true.
    m_Input->SetKeyState(32, true);
    m_Input->SetKeyState(32, false);
    EXPECT_TRUE(held(32));
    EXPECT_TRUE(down(32));
    EXPECT_TRUE(up(32));
    // Ends the frame of the press and release: the key was let go, so it no longer reads as held
    // either.
    m_Input->InputEndFrame();
    EXPECT_FALSE(held(32));

    // Held over a frame boundary: held only.
    m_Input->SetKeyState(323 + 1, true);
    m_Input->InputEndFrame();
    EXPECT_TRUE(button(1));
    EXPECT_FALSE(buttonDown(1));
    EXPECT_FALSE(buttonUp(1));
    EXPECT_TRUE(held(324));
    EXPECT_FALSE(button(0));

    // Code 0 is no key: false without an exception.
    EXPECT_EQ(Raised([&] { EXPECT_FALSE(held(0)); }), "nothing");
    // Both ends are tried: 670 lies above the key codes and -1 below, and 7 and -1 do the same for
    // the mouse buttons.
    const struct
    {
        Query* query;
        int32_t argument;
        const char* raised;
    } refused[] = {
        {held, 670, "ArgumentException: Invalid KeyCode enum."},
        {down, -1, "ArgumentException: Invalid KeyCode enum."},
        {button, 7, "ArgumentException: Invalid mouse button index."},
        {buttonUp, -1, "ArgumentException: Invalid mouse button index."},
    };
    for (const auto& r : refused)
        EXPECT_EQ(Raised([&] { r.query(r.argument); }), r.raised) << r.argument;

    // Without an input manager nothing is pressed.
    SetGlobalManager(kInputManagerIndex, nullptr);
    // Button 1 is still held in m_Input, so false can only come from the empty slot.
    EXPECT_FALSE(button(1));
}

// The shell's touch table and accelerometer as the hooks see them.
std::vector<TouchPublicRecord> gTouches;
// Cleared to make copyTouch fail while the touch count stays the same. These two are at namespace
// scope because the hook lambdas capture nothing.
bool gTouchReadable = true;

TEST_F(InputBindingTest, AxesAndButtonsByNameReadTheInputManager)
{
    using ByName = float(ScriptingStringPtr);
    using ButtonByName = bool(ScriptingStringPtr);
    ByName* const axis = ZORBEL_ICALL(ByName, "OrvanEngine.Input::GetAxis");
    ByName* const axisRaw = ZORBEL_ICALL(ByName, "OrvanEngine.Input::GetAxisRaw");
    ButtonByName* const buttonDown = ZORBEL_ICALL(ButtonByName, "OrvanEngine.Input::GetButtonDown");
    auto text = [](const char* utf8) { return Managed::System::String::FromUtf8(utf8).Get(); };

    // "Fire1" is left ctrl; a press reads down at once and moves the axis on the next update.
    m_Input->SetKeyState(306, true);
    EXPECT_TRUE(buttonDown(text("Fire1")));
    m_Input->ProcessInput(0.1f);
    EXPECT_FLOAT_EQ(axisRaw(text("Fire1")), 1.0f);
    // The raw value jumps to 1 at once. The smoothed one is still on its way after a single step
    // of 0.1, so only its direction is checked.
    EXPECT_GT(axis(text("Fire1")), 0.0f);
    // Unknown and null names are no error: they read 0 and false.
    EXPECT_EQ(axis(text("No such axis")), 0.0f);
    EXPECT_EQ(axis(nullptr), 0.0f);
    EXPECT_FALSE(buttonDown(nullptr));
}

TEST_F(InputBindingTest, TouchesAndAccelerationComeFromThePlatformsTables)
{
    ScriptPlatformHooks hooks;
    hooks.touchCount = [] { return static_cast<int32_t>(gTouches.size()); };
    hooks.copyTouch = [](int32_t index, TouchPublicRecord& out) {
        if (!gTouchReadable)
            return false;
        // There is no bounds check here: the binding must compare the index with touchCount first,
        // or 2 and -1 would read outside the vector.
        out = gTouches[static_cast<size_t>(index)];
        return true;
    };
    hooks.touchPressureSupported = [] { return true; };
    hooks.lastAcceleration = [](float& x, float& y, float& z) {
        x = 0.25f;
        y = -0.8f;
        z = -0.5f;
    };
    SetScriptPlatformHooks(hooks);

    using GetTouch = void(int32_t, void*);
    GetTouch* const getTouch = ZORBEL_ICALL(GetTouch, "OrvanEngine.Input::GetTouch_Injected");
    auto* const touchCount = ZORBEL_ICALL(int32_t(), "OrvanEngine.Input::get_touchCount");
    gTouches.assign(2, TouchPublicRecord{});
    // Slot, position and azimuth differ between the two records (100 and 101, 0 and 0.5), so a
    // copy of the wrong touch would be noticed.
    for (int i = 0; i < 2; ++i)
    {
        gTouches[i].slot = i;
        gTouches[i].position[0] = 100.0f + i;
        gTouches[i].phase = kTouchMoved;
        gTouches[i].azimuthAngle = 0.5f * i;
    }
    EXPECT_EQ(touchCount(), 2);
    TouchPublicRecord second{};
    getTouch(1, &second);
    // Compares the whole record by bytes, so each field has to cross unchanged, including those
    // left at their initial value.
    EXPECT_EQ(std::memcmp(&second, &gTouches[1], sizeof(second)), 0);
    for (int32_t index : {2, -1})
        EXPECT_EQ(Raised([&] { getTouch(index, &second); }), "ArgumentException: Index out of bounds.") << index;
    gTouchReadable = false;
    // Index 0 passes the bounds check, so this error comes from the hook's refusal to copy.
    EXPECT_EQ(Raised([&] { getTouch(0, &second); }), "ArgumentException: Internal error.");
    gTouchReadable = true;

    // The nines would survive a call that writes nothing, both here and when the hooks are gone
    // and zeros are expected.
    Vector3f acceleration(9, 9, 9);
    ZORBEL_ICALL(void(void*), "OrvanEngine.Input::get_acceleration_Injected")(&acceleration);
    EXPECT_EQ(acceleration, Vector3f(0.25f, -0.8f, -0.5f));
    EXPECT_TRUE((ZORBEL_ICALL(bool(), "OrvanEngine.Input::get_touchPressureSupported")()));
    EXPECT_TRUE((ZORBEL_ICALL(bool(), "OrvanEngine.Input::get_touchSupported")()));
    EXPECT_FALSE((ZORBEL_ICALL(bool(), "OrvanEngine.Input::get_mousePresent")()));

    // Without the shell: no touches, no pressure, no acceleration.
    SetScriptPlatformHooks(ScriptPlatformHooks{});
    // gTouches still holds two records; the 0 comes from the missing hook.
    EXPECT_EQ(touchCount(), 0);
    EXPECT_EQ(Raised([&] { getTouch(0, &second); }), "ArgumentException: Index out of bounds.");
    ZORBEL_ICALL(void(void*), "OrvanEngine.Input::get_acceleration_Injected")(&acceleration);
    EXPECT_EQ(acceleration, Vector3f(0, 0, 0));
    EXPECT_FALSE((ZORBEL_ICALL(bool(), "OrvanEngine.Input::get_touchPressureSupported")()));
    // Unlike pressure support, this stays true without any hooks.
    EXPECT_TRUE((ZORBEL_ICALL(bool(), "OrvanEngine.Input::get_touchSupported")()));
}

TEST_F(InputBindingTest, MouseScrollAndCompositionStateReadAndWriteTheInputManager)
{
    m_Input->SetMousePosition(Vector2f(12.5f, 40.0f));
    m_Input->SetScrollDelta(Vector2f(0.0f, -3.0f));
    // Filled with sevens because the mouse position has only two components: z has to be written
    // as 0, not left alone.
    Vector3f mouse(7, 7, 7);
    ZORBEL_ICALL(void(void*), "OrvanEngine.Input::get_mousePosition_Injected")(&mouse);
    EXPECT_EQ(mouse, Vector3f(12.5f, 40.0f, 0.0f));
    Vector2f scroll;
    ZORBEL_ICALL(void(void*), "OrvanEngine.Input::get_mouseScrollDelta_Injected")(&scroll);
    EXPECT_EQ(scroll, Vector2f(0.0f, -3.0f));

    ZORBEL_ICALL(void(int32_t), "OrvanEngine.Input::set_imeCompositionMode")(2);
    EXPECT_EQ(m_Input->GetIMECompositionMode(), 2);
    EXPECT_EQ((ZORBEL_ICALL(int32_t(), "OrvanEngine.Input::get_imeCompositionMode")()), 2);

    const Vector2f cursor(3.0f, 4.5f);
    ZORBEL_ICALL(void(const void*), "OrvanEngine.Input::set_compositionCursorPos_Injected")(&cursor);
    EXPECT_EQ(m_Input->GetCompositionCursorPos(), cursor);
    Vector2f readBack;
    ZORBEL_ICALL(void(void*), "OrvanEngine.Input::get_compositionCursorPos_Injected")(&readBack);
    EXPECT_EQ(readBack, cursor);

    // The second character takes three bytes in UTF-8, so the round trip would fail if bytes were
    // copied one by one as characters.
    m_Input->SetCompositionString(core::string("ka\u306a"));
    auto* const composition = ZORBEL_ICALL(ScriptingStringPtr(), "OrvanEngine.Input::get_compositionString");
    EXPECT_EQ(reinterpret_cast<Managed::System::String*>(composition())->ToUtf8(), "ka\u306a");

    // Without an input manager everything reads as at rest and writes go nowhere.
    SetGlobalManager(kInputManagerIndex, nullptr);
    ZORBEL_ICALL(void(void*), "OrvanEngine.Input::get_mousePosition_Injected")(&mouse);
    EXPECT_EQ(mouse, Vector3f(0, 0, 0));
    ZORBEL_ICALL(void(int32_t), "OrvanEngine.Input::set_imeCompositionMode")(1);
    // m_Input still holds mode 2 and the write of 1 went nowhere, so 0 is the fallback and neither
    // of those values.
    EXPECT_EQ((ZORBEL_ICALL(int32_t(), "OrvanEngine.Input::get_imeCompositionMode")()), 0);
    EXPECT_EQ(reinterpret_cast<Managed::System::String*>(composition())->ToUtf8(), "");
}
}
