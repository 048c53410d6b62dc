/*
 * Lets managed scripts drive a native Animation component and read its states. Each call resolves
 * the managed object to its component through RequireEngineObject, then forwards to that
 * component. The two state calls build the component's states first, so a count and an index refer
 * to the same list. A state reaches scripts as a managed wrapper, which is remembered through a
 * handle in the state itself, so repeated requests give the same object while it lives.
 */
#include "Runtime/Mono/Bindings/AnimationBindings.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Scripting/AnimationScriptingClasses.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

namespace
{
constexpr const char* kStateOutOfBounds = "Animation State out of bounds!";

void Animation_INTERNAL_CALL_Stop(ScriptingObjectRef self)
{
    RequireEngineObject<Animation>(self)->Stop();
}

bool Animation_get_isPlaying(ScriptingObjectRef self)
{
    return RequireEngineObject<Animation>(self)->IsPlaying();
}

bool Animation_Play(ScriptingObjectRef self, ScriptingStringPtr animation, int32_t mode)
{
    Animation* component = RequireEngineObject<Animation>(self);
    ManagedStringArg name(animation);
    return component->Play(name.Str(), mode);
}

bool Animation_PlayDefaultAnimation(ScriptingObjectRef self, int32_t mode)
{
    return RequireEngineObject<Animation>(self)->PlayDefaultAnimation(mode);
}

int32_t Animation_GetStateCount(ScriptingObjectRef self)
{
    Animation* component = RequireEngineObject<Animation>(self);
    // The states are built before they are counted, since the count is read from the built list.
    component->BuildAnimationStates();
    return static_cast<int32_t>(component->GetStateCount());
}

// The state's wrapper is the live target of its handle, else a new object held strongly whose native pointer
// is the state; null when the data's scripts have no animation module.
ScriptingObjectRef Animation_GetStateAtIndex(ScriptingObjectRef self, int32_t index)
{
    Animation* component = RequireEngineObject<Animation>(self);
    // A negative index is refused before the cast to an unsigned size below, and before any states
    // are built.
    if (index < 0)
        RaiseOrvanException("%s", kStateOutOfBounds);
    component->BuildAnimationStates();
    // With 3 states, index 2 is the last one accepted and index 3 raises.
    if (static_cast<size_t>(index) >= component->GetStateCount())
        RaiseOrvanException("%s", kStateOutOfBounds);
    return GetAnimationStateWrapper(*component->GetStateAt(static_cast<size_t>(index)));
}
}

ScriptingObjectRef GetAnimationStateWrapper(AnimationState& state)
{
    GCHandleRecord& record = state.GetScriptingHandle();
    if (auto* alive = static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(record)))
        return alive;
    // A handle other than -1 whose target is gone is released here, before the same record takes a
    // new one.
    if (record.handle != -1)
        ReleaseGCHandle(record);
    ScriptingClassPtr klass = GetAnimationScriptingClasses().animationState;
    ScriptingObjectRef wrapper = klass != nullptr ? NewScriptingObject(klass) : nullptr;
    if (wrapper == nullptr)
        return nullptr;
    // The strong handle keeps the wrapper from being collected even when no script refers to it.
    // The state's address goes into the first field after the object header, and the wrapper does
    // not own it.
    AcquireStrongGCHandle(record, wrapper);
    *reinterpret_cast<AnimationState**>(reinterpret_cast<uint8_t*>(wrapper) + kScriptingObjectHeaderSize) = &state;
    return wrapper;
}

void RegisterAnimationBindings()
{
    RegisterInternalCall("OrvanEngine.Animation::INTERNAL_CALL_Stop", &Animation_INTERNAL_CALL_Stop);
    RegisterInternalCall("OrvanEngine.Animation::get_isPlaying", &Animation_get_isPlaying);
    RegisterInternalCall("OrvanEngine.Animation::Play", &Animation_Play);
    RegisterInternalCall("OrvanEngine.Animation::PlayDefaultAnimation", &Animation_PlayDefaultAnimation);
    RegisterInternalCall("OrvanEngine.Animation::GetStateAtIndex", &Animation_GetStateAtIndex);
    RegisterInternalCall("OrvanEngine.Animation::GetStateCount", &Animation_GetStateCount);
}
