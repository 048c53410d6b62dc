/*
 * Binds two playable handle calls by their full names to one template that ignores its arguments.
 */
#include "Tests/Runtime/Mono/AnimationWrapperFakes.h"

#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTypes.h"

namespace AnimationWrapperFakes {

namespace {

// R() value-initialises the answer: IsValid_Injected gets false, GetPlayableType_Injected a
// default reference.
template<class R, class... A>
R Ignore(A...)
{
    return R();
}

}  // namespace

void Register()
{
    using Obj = ScriptingObjectRef;
    RegisterInternalCall("OrvanEngine.Playables.PlayableHandle::IsValid_Injected", &Ignore<bool, const void*>);
    RegisterInternalCall("OrvanEngine.Playables.PlayableHandle::GetPlayableType_Injected", &Ignore<Obj, const void*>);
}

}  // namespace AnimationWrapperFakes
