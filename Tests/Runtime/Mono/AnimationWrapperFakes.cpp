#include "Tests/Runtime/Mono/AnimationWrapperFakes.h"

#include <cstdint>

#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Zorbel/Corlib/String.h"

namespace AnimationWrapperFakes {

namespace {

template<class R, class... A>
R Ignore(A...)
{
    return R{};
}

}  // namespace

void Register()
{
    using Obj = ScriptingObjectRef;
    using Str = Managed::System::String*;
    RegisterInternalCall("OrvanEngine.Animator::StopPlayback", &Ignore<void, Obj>);
    RegisterInternalCall("OrvanEngine.Animator::get_hasBoundPlayables", &Ignore<bool, Obj>);
    RegisterInternalCall("OrvanEngine.Animator::SetBoolString", &Ignore<void, Obj, Str, bool>);
    RegisterInternalCall("OrvanEngine.Animator::SetTriggerString", &Ignore<void, Obj, Str>);
    RegisterInternalCall("OrvanEngine.Animator::ResetTriggerString", &Ignore<void, Obj, Str>);
    RegisterInternalCall("OrvanEngine.Animation::get_isPlaying", &Ignore<bool, Obj>);
    RegisterInternalCall("OrvanEngine.Animation::Play", &Ignore<bool, Obj, Str, int32_t>);
    RegisterInternalCall("OrvanEngine.Animation::PlayDefaultAnimation", &Ignore<bool, Obj, int32_t>);
    RegisterInternalCall("OrvanEngine.Animation::GetStateAtIndex", &Ignore<Obj, Obj, int32_t>);
    RegisterInternalCall("OrvanEngine.Animation::GetStateCount", &Ignore<int32_t, Obj>);
    RegisterInternalCall("OrvanEngine.Animation::INTERNAL_CALL_Stop", &Ignore<void, Obj>);
    RegisterInternalCall("OrvanEngine.Playables.PlayableHandle::IsValid_Injected", &Ignore<bool, const void*>);
    RegisterInternalCall("OrvanEngine.Playables.PlayableHandle::GetPlayableType_Injected", &Ignore<Obj, const void*>);
}

}  // namespace AnimationWrapperFakes
