// The script loop with a tag manager, for tests that call the engine's managed API: what a raised managed
// exception says, and clean-up of the objects and run-time script assets the managed calls made.
#pragma once
#include <string>
#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"
#include "Zorbel/Corlib/Exceptions.h"

class TagManager;

class BindingTest : public ScriptLoopTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // "Class: message" of the managed exception the call raised, or "nothing".
    template<class F>
    static std::string Raised(F&& call)
    {
        try
        {
            call();
        }
        catch (const zorbel::ManagedException& e)
        {
            return Describe(e);
        }
        return "nothing";
    }
    static std::string Describe(const zorbel::ManagedException& e);
    // Keeps an object the managed side made, so it is destroyed at the end.
    void Track(const zorbel::Ref<Managed::OrvanEngine::Object>& object);

    TagManager* tags = nullptr;
};

// Engine objects made outside a scene with their wrappers, destroyed at the end.
class WrappedObjectBindingTest : public BindingTest
{
protected:
    void TearDown() override;
    // A new, reset engine object of Native and its wrapper as the managed class Wrapper.
    template<class Native, class Wrapper>
    zorbel::Ref<Wrapper> Make(Native*& native)
    {
        native = CreateObject<Native>(kMemBaseObject);
        native->Reset();
        made.push_back(native);
        ScriptingObjectRef wrapper = NewWrapperInstance(&Wrapper::StaticClass(), native);
        return zorbel::As<Wrapper>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(wrapper)));
    }

    std::vector<Object*> made;
};

// With a scene manager and one empty active scene.
class BindingTestWithScenes : public BindingTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};
