/*
 * Starts the object system and the managed runtime once for the process, then builds and takes
 * down a scripting manager and the GUI module around each test. Objects and scripts made through
 * the fixture are recorded in its lists, and TearDown works from those lists. Static state that
 * would carry over from one test to the next, such as the probe hook, the queued GUI events and
 * the text field state, is reset in SetUp.
 */
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"

#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/IMGUIModule/GUI.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Modules/IMGUI/IMGUIBindings.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/GUIResources.h"
#include "Runtime/Misc/GUIEventManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Tests/Modules/IMGUI/GuiTestScripts.h"
#include "Runtime/Mono/Bindings/ObjectBindings.h"
#include "Runtime/Mono/Bindings/ScreenBindings.h"
#include "Runtime/Mono/Bindings/FontBindings.h"
#include "Runtime/Mono/Bindings/InputBindings.h"
#include "Tests/Modules/IMGUI/TextFieldDoubles.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
class IMGUIEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        GetTypeRegistry()->CallInitializeClassCallbacks();
        GetMessageHandlers().Build();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        GuiTestScripts::RegisterGuiTestImage();
        RegisterIMGUIBindings();
        // Layout passes read the screen size (0 x 0 without a screen manager).
        RegisterScreenBindings();
        // Skins are scriptable objects.
        RegisterObjectBindings();
        // Text fields: the glyph test, the composition string and the on-screen keyboard.
        RegisterFontBindings();
        RegisterInputBindings();
        orvan::test::text_field::RegisterKeyboardCalls();
        const char* argv[] = {"TestsIMGUI"};
        // The images and native calls above are registered before the runtime starts. A failed
        // start is a fatal failure, so gtest runs none of the tests.
        ASSERT_TRUE(StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv));
    }
    // The runtime's end finalises every event, which gives its native record back.
    void TearDown() override { StopScriptingRuntime(); }
};

// Registration happens during static initialisation, before the tests run. gtest takes ownership
// of the environment, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new IMGUIEnvironment);
}

void IMGUITest::SetUp()
{
    manager = CreateObject<MonoManager>(kMemScriptManager);
    ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
    dynamic_array<int32_t> types(kMemScriptManager);
    // Names and types are parallel lists: entry i of one belongs to entry i of the other, so both
    // are filled in the same step.
    for (auto [name, type] : {std::pair{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2}, {"OrvanEngine.IMGUIModule.dll", 2},
             {"IMGUITestScripts.dll", 0}})
    {
        names.emplace_back(name, kMemScriptManager);
        types.push_back(type);
    }
    manager->SetStoredContent(dynamic_array<int32_t>(kMemScriptManager), std::move(names), std::move(types));
    // The capture lives until SetUp returns, so it spans the manager's awakening and the module's
    // start as well.
    orvan::test::LogCapture quiet;
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    GetGUIEventManager().Clear();
    GuiTestScripts::GuiProbe::Hook() = nullptr;
    // Text fields keep their editors per control ID, and control IDs start again in every test.
    Managed::OrvanEngine::GUIUtility::s_ControlStateCache = {};
    Managed::OrvanEngine::GUI::hotTextField = -1;
    Managed::OrvanEngine::GUI::s_OnScreenKeyboardSupport = nullptr;
    StartIMGUIModule();
    // No built-in resources here: a plain object stands in for the default skin every pass starts with.
    GameObject* skin = CreateGameObjectWithHideFlags("Default skin", true, 0, "Transform", nullptr);
    objectIDs.push_back(skin->GetInstanceID());
    SetGUIDefaultSkinID(skin->GetInstanceID());
}

void IMGUITest::TearDown()
{
    GuiTestScripts::GuiProbe::Hook() = nullptr;
    // IDs are kept instead of pointers because a test may already have destroyed an object; its
    // lookup then gives null and it is skipped. Objects go first, while the GUI module still runs
    // and their scripts still exist; the manager goes last.
    for (int32_t id : objectIDs)
        if (Object* object = InstanceIdToObject(id))
            DestroyObjectImmediately(object);
    StopIMGUIModule();
    ResetGUIResourceCaches();
    for (MonoScript* script : scripts)
        DeleteObject(script);
    GetGUIEventManager().Clear();
    DeleteObject(manager);
}

// Each call makes a new MonoScript, even for a class used before. The game object's ID and the
// script are both recorded for TearDown, which destroys the object before it deletes the script
// its component uses.
MonoBehaviour* IMGUITest::AddScript(const char* name, const zorbel::Class& klass)
{
    GameObject* gameObject = CreateGameObjectWithHideFlags(name, true, 0, "Transform", nullptr);
    objectIDs.push_back(gameObject->GetInstanceID());
    scripts.push_back(CreateMonoScriptForClass(&klass));
    return static_cast<MonoBehaviour*>(
        AddComponentInternal(*gameObject, GetClassType(kClassRow_MonoBehaviour), nullptr, scripts.back(), nullptr));
}

MonoBehaviour* IMGUITest::AddProbe(const char* name, bool usesLayout)
{
    MonoBehaviour* probe = AddScript(name, GuiTestScripts::GuiProbe::StaticClass());
    probe->SetUseGUILayout(usesLayout);
    return probe;
}

GUIInputEvent MakeGUIEvent(int32_t type, int32_t display)
{
    GUIInputEvent event(display);
    event.type = type;
    return event;
}

GUIInputEvent MakeKeyDown(uint16_t keyCode, int32_t modifiers)
{
    GUIInputEvent event = MakeGUIEvent(kGUIEventKeyDown);
    event.keyCode = keyCode;
    event.modifiers = modifiers;
    return event;
}
