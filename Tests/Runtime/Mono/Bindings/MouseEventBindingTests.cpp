/*
 * Checks which mouse messages reach scripts as the button changes and the pointer moves between
 * objects. Target objects carry a script that writes what it receives to a shared journal, which
 * the tests compare in order. Some tests give a hit straight to SendSlotMouseEvents, while others
 * run the whole DoSendMouseEvents pass with faked cameras. A frame has a fixed order: set the key
 * state, send the events, then end the input frame. The hits, the camera array and the journal are
 * static, so they are reset around each fixture test.
 */
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/SendMouseEvents.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingScripts.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/DeviceFakes.h"

namespace
{
using Managed::OrvanEngine::SendMouseEvents;
using HitInfo = SendMouseEvents::HitInfo;
using BindingScripts::MouseRecorder;
using Journal = std::vector<std::string>;

constexpr int kMouseButton0 = 323;
constexpr int kSlot = SendMouseEvents::kPhysics2DSlot;

class MouseEventBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_SavedInput = GetGlobalManager(kInputManagerIndex);
        // A private InputManager takes the global slot, so button state left by other tests cannot
        // leak in.
        m_Input = CreateObject<InputManager>();
        m_Input->Reset();
        SetGlobalManager(kInputManagerIndex, m_Input);
        // Has to follow the creation of the manager, because ResetPasses also resets m_Input.
        ResetPasses();
    }
    void TearDown() override
    {
        // Runs while m_Input still exists, and drops the references to this test's objects that
        // the static arrays hold.
        ResetPasses();
        SetGlobalManager(kInputManagerIndex, m_SavedInput);
        DeleteObject(m_Input);
        BindingTest::TearDown();
    }

    void ResetPasses()
    {
        SendMouseEvents::s_MouseUsed = false;
        // With the arrays gone, the next pass starts with no hovered and no pressed object, as on
        // a first frame.
        SendMouseEvents::m_LastHit = nullptr;
        SendMouseEvents::m_MouseDownHit = nullptr;
        SendMouseEvents::m_CurrentHit = nullptr;
        SendMouseEvents::m_Cameras = nullptr;
        MouseRecorder::Journal().clear();
        m_Input->Reset();
    }

    ::GameObject* Target(const char* name)
    {
        ::GameObject* object = MakeGameObject(name);
        // The recorder script makes the messages visible; an object without it would receive them
        // unnoticed.
        AddScript(*object, MouseRecorder::StaticClass());
        return object;
    }
    ::Camera* MakeCamera() { return AddComponent<::Camera>(*MakeGameObject("Camera")); }
    template<class T>
    static zorbel::Ref<T> Wrapper(::Object* object)
    {
        return zorbel::Ref<T>::FromObject(static_cast<Managed::System::Object*>(WrapperForObject(object)));
    }
    HitInfo Hit(::GameObject* target, ::Camera* camera)
    {
        HitInfo hit{};
        hit.target = Wrapper<Managed::OrvanEngine::GameObject>(target);
        hit.camera = Wrapper<Managed::OrvanEngine::Camera>(camera);
        return hit;
    }
    // One pass of the player loop: what it sent; the frame then ends.
    Journal Pass()
    {
        SendMouseEvents::DoSendMouseEvents(1);
        // Ends the frame after sending, because a press or release counts as new only in the frame
        // in which it happened.
        m_Input->InputEndFrame();
        Journal sent;
        // The swap empties the shared journal, so the next pass reports only its own messages.
        sent.swap(MouseRecorder::Journal());
        return sent;
    }

    GameManager* m_SavedInput = nullptr;
    InputManager* m_Input = nullptr;
};

// The button's part in one pass, and the object under the pointer.
enum class Button { Up, Press, Hold, Release };
struct Step
{
    Button button;
    char hit;  // 'A', 'B' or '-' for nothing
    // The expected messages in the order they are sent; an empty list means the pass must stay
    // silent.
    Journal sent;
};

TEST_F(MouseEventBindingTest, EachPassSendsThePressReleaseDragAndHoverMessagesInOrder)
{
    // Release sends "up as button" first, and only over the object that was pressed. Drag and up
    // go to the pressed object wherever the pointer is. A press over nothing captures nothing, so
    // holding the button and then moving onto A brings only enter and over.
    const struct Case
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"pressed and released over one object",
            {{Button::Press, 'A', {"A down", "A enter", "A over"}}, {Button::Release, 'A', {"A up as button", "A up", "A over"}}}},
        {"released over another object",
            {{Button::Press, 'A', {"A down", "A enter", "A over"}}, {Button::Release, 'B', {"A up", "A exit", "B enter", "B over"}}}},
        {"held while the pointer leaves and finds another object",
            {{Button::Press, 'A', {"A down", "A enter", "A over"}}, {Button::Hold, '-', {"A drag", "A exit"}},
                {Button::Hold, 'B', {"A drag", "B enter", "B over"}}, {Button::Release, '-', {"A up", "B exit"}}}},
        {"moved without the button",
            {{Button::Up, 'A', {"A enter", "A over"}}, {Button::Up, 'A', {"A over"}}, {Button::Up, 'B', {"A exit", "B enter", "B over"}},
                {Button::Up, '-', {"B exit"}}}},
        {"pressed over nothing", {{Button::Press, '-', {}}, {Button::Hold, 'A', {"A enter", "A over"}}, {Button::Release, 'A', {"A over"}}}},
    };
    ::Camera* camera = MakeCamera();
    ::GameObject* a = Target("A");
    ::GameObject* b = Target("B");
    for (const Case& c : cases)
    {
        // Clears the hits of the previous case, whose last hovered object would otherwise receive
        // an exit here.
        ResetPasses();
        int index = 0;
        for (const Step& step : c.steps)
        {
            // Only Press and Release change the key. Hold relies on an earlier Press in the same
            // case, and Up on the button never having gone down.
            if (step.button == Button::Press)
                m_Input->SetKeyState(kMouseButton0, true);
            if (step.button == Button::Release)
                m_Input->SetKeyState(kMouseButton0, false);
            const HitInfo hit = step.hit == 'A' ? Hit(a, camera) : step.hit == 'B' ? Hit(b, camera) : HitInfo{};
            // Bypasses the camera search, so the case alone decides what lies under the pointer.
            SendMouseEvents::SendSlotMouseEvents(kSlot, hit);
            m_Input->InputEndFrame();
            Journal sent;
            sent.swap(MouseRecorder::Journal());
            EXPECT_EQ(sent, step.sent) << c.name << ", pass " << index;
            ++index;
        }
    }
}

TEST_F(MouseEventBindingTest, ADestroyedPressedObjectHearsNothingMore)
{
    ::Camera* camera = MakeCamera();
    ::GameObject* a = Target("A");
    m_Input->SetKeyState(kMouseButton0, true);
    SendMouseEvents::SendSlotMouseEvents(kSlot, Hit(a, camera));
    m_Input->InputEndFrame();
    // Drops the messages of the press, leaving only what arrives after the object is destroyed.
    MouseRecorder::Journal().clear();
    DestroyObjectImmediately(a);
    m_Input->SetKeyState(kMouseButton0, false);
    // The slot still remembers the destroyed object as both pressed and hovered, but neither up
    // nor exit may reach it.
    SendMouseEvents::SendSlotMouseEvents(kSlot, HitInfo{});
    EXPECT_EQ(MouseRecorder::Journal(), Journal{});
    // The release clears the remembered press even though its target is gone.
    EXPECT_FALSE((*SendMouseEvents::m_MouseDownHit)[kSlot].IsSet());
}

// This binary's camera natives are stand-ins that list null cameras: a pass then finds nothing under the pointer.
TEST_F(MouseEventBindingTest, APassWithoutHitsReleasesAndLeavesWhatTheLastPassFound)
{
    ::Camera* camera = MakeCamera();
    ::GameObject* a = Target("A");
    m_Input->SetKeyState(kMouseButton0, true);
    SendMouseEvents::SendSlotMouseEvents(kSlot, Hit(a, camera));
    m_Input->InputEndFrame();
    MouseRecorder::Journal().clear();
    // The pass after the immediate-mode GUI used the mouse tests nothing; the flag lasts that one pass.
    m_Input->SetKeyState(kMouseButton0, false);
    // Marks the mouse as used for the coming pass; the check after it shows that the pass resets
    // the flag.
    SendMouseEvents::SetMouseMoved();
    // The button is up and nothing was hit, so A hears the plain up and the exit, but no "up as
    // button".
    EXPECT_EQ(Pass(), (Journal{"A up", "A exit"}));
    EXPECT_FALSE(SendMouseEvents::s_MouseUsed);
}

TEST_F(MouseEventBindingTest, PassesReuseTheirArraysWhileTheCameraCountHolds)
{
    DeviceFakes::Get().cameraCount = 2;
    // Two passes run first, so that the arrays and anything else created on first use exist before
    // the bytes are counted.
    Pass();
    Pass();
    ASSERT_EQ(SendMouseEvents::m_Cameras->get_Length(), 2);
    const auto* buffer = SendMouseEvents::m_Cameras.Get();
    const auto* hits = SendMouseEvents::m_CurrentHit.Get();
    // This counter grows with every collected allocation and does not shrink when memory is
    // reclaimed, so an equal value means the 20 passes allocated nothing there.
    const size_t managedBefore = GC_get_total_bytes();
    for (int i = 0; i < 20; ++i)
        SendMouseEvents::DoSendMouseEvents(1);
    EXPECT_EQ(GC_get_total_bytes(), managedBefore);
    EXPECT_EQ(SendMouseEvents::m_Cameras.Get(), buffer);

    DeviceFakes::Get().cameraCount = 3;
    Pass();
    EXPECT_EQ(SendMouseEvents::m_Cameras->get_Length(), 3);
    // A change from 2 to 3 cameras replaces the camera array, but the hit array does not depend on
    // the camera count and stays the same object.
    EXPECT_EQ(SendMouseEvents::m_CurrentHit.Get(), hits);
    // The fakes are shared between tests, so the camera count goes back to none.
    DeviceFakes::Get().cameraCount = 0;
}

TEST(MouseEventDisplayBounds, TheDisplaysEdgesBelongToIt)
{
    // On a display of 200 by 100 both borders are inclusive: (200, 100) is inside, and half a unit
    // beyond any edge is outside.
    const struct
    {
        float x, y;
        bool inside;
    } cases[] = {{0.0f, 0.0f, true}, {200.0f, 100.0f, true}, {200.0f, 50.0f, true}, {200.5f, 50.0f, false},
        {-0.5f, 50.0f, false}, {100.0f, 100.5f, false}, {100.0f, -0.5f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(SendMouseEvents::InsideDisplay(Managed::OrvanEngine::Vector3{c.x, c.y, 1.0f}, 200.0f, 100.0f), c.inside)
            << c.x << ", " << c.y;
}
}
