// The script loop with a tag manager, for tests that call the engine's managed API: what a raised managed
// exception says, and clean-up of the objects and run-time script assets the managed calls made.
#pragma once
#include <string>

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

// With a scene manager and one empty active scene.
class BindingTestWithScenes : public BindingTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};
