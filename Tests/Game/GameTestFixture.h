// The game's scripts over the real runtime: the engine, UI and game images with a test image of probes, a scripting
// manager listing them, a tag manager with the game's tags, a time manager on a fake clock and the player loop's
// script passes. Script exceptions are logged and do not end the test program.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Zorbel/Corlib/Exceptions.h"

class DelayedCallManager;
class MonoManager;
class TagManager;
class TimeManager;

namespace GameTests {

// What receivers of broadcast game events wrote, in order.
std::vector<std::string>& Journal();

class GameTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame, frameDelta seconds of raw clock after the previous one.
    void Frame(double frameDelta = 0.02);
    void Frames(int count, double frameDelta = 0.02);

    // A new object of the scene, destroyed at the end; tagged when a tag is given.
    zorbel::Ref<Managed::OrvanEngine::GameObject> Make(const char* name, const char* tag = nullptr,
        zorbel::Ref<Managed::OrvanEngine::GameObject> parent = nullptr);
    // The root object tagged with the game's root tag.
    zorbel::Ref<Managed::OrvanEngine::GameObject> MakeRoot() { return Make("Root", "GameRoot"); }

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

    MonoManager* manager = nullptr;
    TagManager* tags = nullptr;
    TimeManager* time = nullptr;
    DelayedCallManager* delayedCalls = nullptr;
    FatalExceptionFlagOverride fatal{false};
    std::vector<int32_t> objectIDs;
};

}  // namespace GameTests
