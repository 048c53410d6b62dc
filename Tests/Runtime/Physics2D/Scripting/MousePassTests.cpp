// The frame's mouse pass through real cameras and 2D colliders: which object the 2D slot keeps, by the pointer, the
// cameras' masks, their order and their clear flags.
#include <gtest/gtest.h>

#include "Managed/Engine/CoreModule/SendMouseEvents.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/Bindings/CameraBindings.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Tests/Runtime/Physics2D/Physics2DComponentFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace
{
using Managed::OrvanEngine::SendMouseEvents;

// The camera natives are not among this program's own; the table takes them before the runtime starts.
const bool kCameraCalls = (RegisterCameraBindings(), true);

// Gives every test in the fixture the same screen size, so pixel positions have a fixed meaning:
// (100, 50), the default of Pass, is the exact centre, and x = 250 lies past the right edge.
bool ScreenOf200By100(int& width, int& height)
{
    width = 200;
    height = 100;
    return true;
}

class MousePassTest : public Physics2DComponentFixture
{
protected:
    void SetUp() override
    {
        Physics2DComponentFixture::SetUp();
        m_Mono = CreateObject<MonoManager>(kMemScriptManager);
        ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
        dynamic_array<int32_t> types(kMemScriptManager);
        for (const char* name : {"OrvanEngine.dll", "OrvanEngine.CoreModule.dll", "OrvanEngine.Physics2DModule.dll"})
        {
            names.emplace_back(name, kMemScriptManager);
            types.push_back(2);
        }
        // Names and types are parallel arrays, one type per assembly name, and both are moved in,
        // so neither local may be used afterwards.
        m_Mono->SetStoredContent(dynamic_array<int32_t>(kMemScriptManager), std::move(names), std::move(types));
        {
            // The capture lives just for this block, so it takes what loading the assemblies logs
            // and nothing from the test body.
            orvan::test::LogCapture log;
            m_Mono->AwakeAfterLoad(kDefaultAwakeFromLoad);
        }
        // The previous input manager and screen callback are kept so that TearDown can put them
        // back. Both are process-wide and would otherwise leak into later tests.
        m_SavedInput = GetGlobalManager(kInputManagerIndex);
        m_Input = CreateObject<InputManager>();
        m_Input->Reset();
        SetGlobalManager(kInputManagerIndex, m_Input);
        m_SavedScreen = GetCameraServices().getScreenSize;
        GetCameraServices().getScreenSize = &ScreenOf200By100;
        Reset();
    }
    void TearDown() override
    {
        // The static slots hold managed references, so they are cleared while m_Mono still exists.
        // The global input manager is likewise swapped back before m_Input is deleted, which
        // leaves no global pointing at a dead object.
        Reset();
        GetCameraServices().getScreenSize = m_SavedScreen;
        SetGlobalManager(kInputManagerIndex, m_SavedInput);
        DeleteObject(m_Input);
        Physics2DComponentFixture::TearDown();
        DeleteObject(m_Mono);
    }
    // SendMouseEvents keeps its state in statics that outlive a test. Resetting before and after
    // each test keeps a hit or a camera list from one test out of the next.
    static void Reset()
    {
        SendMouseEvents::s_MouseUsed = false;
        SendMouseEvents::m_LastHit = nullptr;
        SendMouseEvents::m_MouseDownHit = nullptr;
        SendMouseEvents::m_CurrentHit = nullptr;
        SendMouseEvents::m_Cameras = nullptr;
    }

    Camera& MakeCamera(float x)
    {
        // Placed at z = -10, the camera has the colliders' z = 0 plane in front of it. With an
        // orthographic view the centre of the screen maps to the camera's own x and y.
        Camera& camera = Add<Camera>(Make("Camera", Vector3f(x, 0.0f, -10.0f)));
        camera.SetOrthographic(true);
        return camera;
    }
    // The object the pass left in the 2D slot, or null.
    GameObject* Pass(float x = 100.0f, float y = 50.0f)
    {
        m_Input->SetMousePosition(Vector2f(x, y));
        // A managed exception is reported as a test failure with its class and message. The null
        // returned then can't pass unnoticed in a test that expects null.
        try
        {
            SendMouseEvents::DoSendMouseEvents(1);
        }
        catch (const zorbel::ManagedException& e)
        {
            auto* exception = static_cast<Managed::System::Exception*>(e.Get());
            ADD_FAILURE() << zorbel::ClassName(zorbel::ObjectClass(e.Get())) << ": " << (exception->_message ? exception->_message->ToUtf8() : "");
            return nullptr;
        }
        // The hit array is null after Reset, so it may be read only once DoSendMouseEvents has
        // run.
        const SendMouseEvents::HitInfo& hit = (*SendMouseEvents::m_CurrentHit)[SendMouseEvents::kPhysics2DSlot];
        return hit.IsSet() ? static_cast<GameObject*>(GetCachedPtr(hit.target.Object())) : nullptr;
    }
    // Needs an earlier Pass, because Reset leaves the camera list null until a pass fills it.
    Camera* Listed(int index)
    {
        return static_cast<Camera*>(GetCachedPtr((*SendMouseEvents::m_Cameras)[index].Object()));
    }

    MonoManager* m_Mono = nullptr;
    GameManager* m_SavedInput = nullptr;
    InputManager* m_Input = nullptr;
    bool (*m_SavedScreen)(int&, int&) = nullptr;
};

TEST_F(MousePassTest, TheSlotHoldsTheColliderUnderThePointerWithinTheCamerasMasks)
{
    Camera& camera = MakeCamera(0.0f);
    GameObject& box = Make("Box");
    Add<BoxCollider2D>(box);
    EXPECT_EQ(Pass(), &box);
    // Far off the box, then outside the screen.
    EXPECT_EQ(Pass(10.0f, 50.0f), nullptr);
    EXPECT_EQ(Pass(250.0f, 50.0f), nullptr);

    // The box's layer (0) must be in both the culling and the event mask.
    const struct
    {
        // Layer 0 is bit 0, so ~1u is every layer but the box's and 1u is the box's alone. For
        // {~0u, ~1u} the camera draws the box, but 1 & ~1 is 0 in the event mask, so no hit is
        // expected.
        uint32_t culling, events;
        bool hit;
    } cases[] = {{~0u, ~0u, true}, {~1u, ~0u, false}, {~0u, ~1u, false}, {1u, 1u, true}, {~0u, 0u, false}};
    for (const auto& c : cases)
    {
        camera.SetCullingMask(c.culling);
        camera.SetEventMask(c.events);
        EXPECT_EQ(Pass() == &box, c.hit) << std::hex << c.culling << " " << c.events;
    }
}

TEST_F(MousePassTest, TheLaterCameraDecidesTheSlotAndClearsItOnlyWhenItClearsTheScreen)
{
    GameObject& box = Make("Box");
    Add<BoxCollider2D>(box);
    MakeCamera(0.0f);
    MakeCamera(0.0f);
    ASSERT_EQ(Pass(), &box);
    ASSERT_EQ(SendMouseEvents::m_Cameras->get_Length(), 2);
    // Both cameras see the box from the same place, so the object alone can't tell which one won.
    // The camera stored with the hit does.
    EXPECT_TRUE(
        (*SendMouseEvents::m_CurrentHit)[SendMouseEvents::kPhysics2DSlot].camera.Object() == (*SendMouseEvents::m_Cameras)[1].Object());

    // The later camera looks away from the box.
    Camera* later = Listed(1);
    // From x = 1000 the later camera's ray misses the box while the first camera still hits it, so
    // what remains in the slot depends on how the later camera treats a miss.
    later->GetGameObject().GetTransformPtr<Transform>()->SetPosition(Vector3f(1000.0f, 0.0f, -10.0f));
    const struct
    {
        uint32_t clearFlags;
        bool kept;
    } cases[] = {{1, false}, {2, false}, {3, true}, {4, true}};
    // With flags 1 and 2 the later camera's miss empties the slot. With 3 and 4 the first camera's
    // hit survives it.
    for (const auto& c : cases)
    {
        later->SetClearFlags(c.clearFlags);
        EXPECT_EQ(Pass() == &box, c.kept) << c.clearFlags;
    }
}
}
