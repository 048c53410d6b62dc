/*
 * Every fake ignores the animation object it is called on and works against one process-wide
 * State: a test sets the answers there, runs game code, then reads back what was recorded.
 * Register binds the functions to the engine's call names, and Reset returns the shared State to
 * its defaults so one test's calls do not show up in the next.
 */
#include "Tests/Game/AnimationFakes.h"

#include "Managed/Engine/AnimationModule/Animation.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTypes.h"

namespace GameTests::AnimationFakes {

namespace {

using Str = Managed::System::String*;

bool IsPlaying(ScriptingObjectRef) { return Get().playResult; }
bool PlayNamed(ScriptingObjectRef, Str name, int32_t mode)
{
    Get().calls.push_back("Play " + (name != nullptr ? name->ToUtf8() : std::string("null")) + " " + std::to_string(mode));
    return Get().playResult;
}
bool PlayDefault(ScriptingObjectRef, int32_t mode)
{
    Get().calls.push_back("PlayDefault " + std::to_string(mode));
    return Get().playResult;
}
ScriptingObjectRef StateAt(ScriptingObjectRef, int32_t index)
{
    Get().statesAsked.push_back(index);
    auto state = zorbel::New<Managed::OrvanEngine::AnimationState>();
    // The index is not checked against stateCount. Adding 1 keeps the first state's pointer from
    // being zero: index 0 gives 1, index 2 gives 3.
    state->m_Ptr.value = index + 1;
    return state.Get();
}
int32_t StateCount(ScriptingObjectRef) { return Get().stateCount; }
void Stop(ScriptingObjectRef) { Get().calls.push_back("Stop"); }

}  // namespace

State& Get()
{
    static State state;
    return state;
}

void Reset()
{
    Get() = State{};
}

void Register()
{
    RegisterInternalCall("OrvanEngine.Animation::get_isPlaying", &IsPlaying);
    RegisterInternalCall("OrvanEngine.Animation::Play", &PlayNamed);
    RegisterInternalCall("OrvanEngine.Animation::PlayDefaultAnimation", &PlayDefault);
    RegisterInternalCall("OrvanEngine.Animation::GetStateAtIndex", &StateAt);
    RegisterInternalCall("OrvanEngine.Animation::GetStateCount", &StateCount);
    RegisterInternalCall("OrvanEngine.Animation::INTERNAL_CALL_Stop", &Stop);
}

}  // namespace GameTests::AnimationFakes
