/*
 * Builds and takes down the surroundings of the binding tests in layers, and turns a managed
 * exception into comparable text. Set-up runs the base first; tear-down is ordered so that the tag
 * manager and scene manager outlast the base's clean-up.
 */
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"

#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"

void BindingTest::SetUp()
{
    ScriptLoopTest::SetUp();
    tags = CreateObject<TagManager>();
    SetGlobalManager(kTagManagerIndex, tags);
}

void BindingTest::TearDown()
{
    ScriptLoopTest::TearDown();
    // Script assets made at run time for classes added by type.
    for (int32_t id : manager.Get().GetScripts())
    {
        // Looked up by ID, since a listed script may no longer exist.
        if (Object* script = InstanceIdToObject(id))
            DeleteObject(script);
    }
    // The global slot is emptied before the manager is deleted, so it never points at a dead
    // object.
    SetGlobalManager(kTagManagerIndex, nullptr);
    DeleteObject(tags);
}

std::string BindingTest::Describe(const zorbel::ManagedException& e)
{
    auto* exception = static_cast<Managed::System::Exception*>(e.Get());
    std::string message = exception->_message.Object() != nullptr ? exception->_message->ToUtf8() : std::string();
    // The cast also catches classes derived from ArgumentException, such as the one raised for a
    // null argument.
    if (auto* argument = dynamic_cast<Managed::System::ArgumentException*>(exception);
        argument != nullptr && argument->_paramName.Object() != nullptr)
        message += "(" + argument->_paramName->ToUtf8() + ")";
    return std::string(zorbel::ClassName(zorbel::ObjectClass(exception))) + ": " + message;
}

void BindingTest::Track(const zorbel::Ref<Managed::OrvanEngine::Object>& object)
{
    // Stores the ID and not the pointer; a wrapper without a native object is skipped.
    if (Object* native = GetCachedPtr(object.Object()))
        objectIDs.push_back(native->GetInstanceID());
}

void WrappedObjectBindingTest::TearDown()
{
    // These are raw pointers, so a test must leave their destruction to the fixture.
    for (Object* object : made)
        DestroyObjectImmediately(object);
    BindingTest::TearDown();
}

void BindingTestWithScenes::SetUp()
{
    BindingTest::SetUp();
    CreateRuntimeSceneManager();
    GetRuntimeSceneManager().CreateAndActivateEmptyScene();
}

void BindingTestWithScenes::TearDown()
{
    BindingTest::TearDown();
    DestroyRuntimeSceneManager();
}
