// A scripting manager, a time manager on a fake clock and a delayed-call manager, with the behaviour and delayed-call
// systems of the real player loop installed; frames run through PlayerLoop. Script exceptions are logged and do not
// end the test program.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Runtime/Mono/LifeCycleScripts.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

class DelayedCallManager;
class MonoScript;
class TimeManager;

class ScriptLoopTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame, frameDelta seconds of raw clock after the previous one.
    void Frame(double frameDelta = 0.02);
    void Frames(int count, double frameDelta = 0.02);

    GameObject* MakeGameObject(const char* name, bool active = true, GameObject* parent = nullptr);
    MonoBehaviour* AddScript(GameObject& gameObject, const zorbel::Class& klass);
    // A script host without game object, as a scriptable object is made at run time.
    MonoBehaviour* MakeScriptable(const char* name, const zorbel::Class& klass);
    std::vector<std::string> TakeJournal();

    ScopedMonoManager manager;
    FatalExceptionFlagOverride fatal{false};
    TimeManager* time = nullptr;
    DelayedCallManager* delayedCalls = nullptr;
    std::vector<GameObject*> gameObjects;
    std::vector<MonoScript*> scripts;
    std::vector<MonoBehaviour*> scriptables;
    // Everything the test made, destroyed at the end when still alive.
    std::vector<int32_t> objectIDs;
};
