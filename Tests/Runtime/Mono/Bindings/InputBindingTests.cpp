#include <gtest/gtest.h>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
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
        m_Input->Reset();
        SetGlobalManager(kInputManagerIndex, m_Input);
    }
    void TearDown() override
    {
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
    EXPECT_FALSE(button(1));
}
}
