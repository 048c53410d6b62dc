// The legacy Animation component with its state enumerator, the animation state and event records the module
// fills, the override controller's dirty notification and the state-machine behaviour base.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Managed/Engine/AnimationModule/AnimationModuleTypes.h"
#include "Managed/Engine/CoreModule/Playables.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Corlib/String.h"

namespace Managed::OrvanEngine {

enum class PlayMode : int32_t { StopSameLayer = 0, StopAll = 4 };

class AnimationState final : public TrackedReference {
    ZORBEL_CLASS(AnimationState, TrackedReference)
};

// The runtime has no enumerable interface yet: GetEnumerator is the component's own member.
class Animation final : public Behaviour {
    ZORBEL_CLASS(Animation, Behaviour)
    // Walks the component's states by index, from -1.
    class Enumerator final : public System::Object, public System::Collections::IEnumerator {
        ZORBEL_CLASS(Enumerator, System::Object)
        Ref<Animation> m_Outer;
        int32_t m_CurrentIndex;
        void ctor(Ref<Animation> outer) {
            System::Object::ctor();
            m_Outer = outer;
            m_CurrentIndex = -1;
        }
        Ref<System::Object> get_Current() override { return m_Outer->GetStateAtIndex(m_CurrentIndex); }
        bool MoveNext() override;
        void Reset() override { m_CurrentIndex = -1; }
    };

    void Stop() { INTERNAL_CALL_Stop(this); }
    bool get_isPlaying();
    bool Play() { return PlayDefaultAnimation(PlayMode::StopSameLayer); }
    bool Play(PlayMode mode) { return PlayDefaultAnimation(mode); }
    bool Play(Ref<System::String> animation) { return Play(animation, PlayMode::StopSameLayer); }
    bool Play(Ref<System::String> animation, PlayMode mode);
    bool PlayDefaultAnimation(PlayMode mode);
    Ref<AnimationState> GetStateAtIndex(int32_t index);
    int32_t GetStateCount();
    Ref<System::Collections::IEnumerator> GetEnumerator();

    static void INTERNAL_CALL_Stop(Ref<Animation> self);
};

// Filled by the module, in field order, when it calls an event function that takes one.
class AnimationEvent final : public System::Object {
    ZORBEL_CLASS(AnimationEvent, System::Object)
    float m_Time;
    Ref<System::String> m_FunctionName;
    Ref<System::String> m_StringParameter;
    Ref<Object> m_ObjectReferenceParameter;
    float m_FloatParameter;
    int32_t m_IntParameter;
    int32_t m_MessageOptions;
    int32_t m_Source;
    Ref<AnimationState> m_StateSender;
    AnimatorStateInfo m_AnimatorStateInfo;
    AnimatorClipInfo m_AnimatorClipInfo;
    void ctor();
};

class AnimatorOverrideController final : public Object {
    ZORBEL_CLASS(AnimatorOverrideController, Object)
    class OverrideControllerDirtyCallback final : public System::TypedDelegate<OverrideControllerDirtyCallback, void> {
        ZORBEL_CLASS(OverrideControllerDirtyCallback, System::MulticastDelegate)
    };
    Ref<OverrideControllerDirtyCallback> OnOverrideControllerDirty;

    // Resolved by the module by name; tells every subscriber, in order, that the controller changed.
    static void OnInvalidateOverrideController(Ref<AnimatorOverrideController> controller);
};
static_assert(offsetof(AnimatorOverrideController, OnOverrideControllerDirty) == 24);

class StateMachineBehaviour : public ScriptableObject {
    ZORBEL_CLASS(StateMachineBehaviour, ScriptableObject)
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::PlayMode)
