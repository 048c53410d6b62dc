#include "Runtime/Scripting/AnimationScriptingClasses.h"

#include <cstddef>
#include <iterator>

#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassRegistry.h"

namespace
{
#define ANIMATION_CLASS(ns, name, field) {kOptionalClassEntry, ns, name, nullptr, offsetof(AnimationScriptingClasses, field)}
const ScriptingClassRecordEntry kAnimationEntries[] = {
    ANIMATION_CLASS("OrvanEngine", "AnimationEvent", animationEvent),
    ANIMATION_CLASS("OrvanEngine", "AnimationState", animationState),
    ANIMATION_CLASS("OrvanEngine", "Animator", animator),
    ANIMATION_CLASS("OrvanEngine", "AnimatorStateInfo", animatorStateInfo),
    ANIMATION_CLASS("OrvanEngine", "StateMachineBehaviour", stateMachineBehaviour),
    ANIMATION_CLASS("OrvanEngine", "SharedBetweenAnimatorsAttribute", sharedBetweenAnimatorsAttribute),
    ANIMATION_CLASS("OrvanEngine.Animations", "AnimationPlayableOutput", animationPlayableOutput),
    ANIMATION_CLASS("OrvanEngine.Animations", "AnimationClipPlayable", animationClipPlayable),
    ANIMATION_CLASS("OrvanEngine.Animations", "AnimationMixerPlayable", animationMixerPlayable),
    ANIMATION_CLASS("OrvanEngine.Animations", "AnimationLayerMixerPlayable", animationLayerMixerPlayable),
    ANIMATION_CLASS("OrvanEngine.Animations", "AnimationPosePlayable", animationPosePlayable),
    ANIMATION_CLASS("OrvanEngine.Animations", "AnimatorControllerPlayable", animatorControllerPlayable),
    {kOptionalMethodEntry, "OrvanEngine", "AnimatorOverrideController", "OnInvalidateOverrideController",
        offsetof(AnimationScriptingClasses, animatorOverrideControllerOnInvalidateOverrideController)},
};
#undef ANIMATION_CLASS

void* gAnimationRecord = nullptr;

void BuildAnimationRecord()
{
    BuildScriptingClassRecord(gAnimationRecord, sizeof(AnimationScriptingClasses), "OrvanEngine.AnimationModule.dll",
        kAnimationEntries, std::size(kAnimationEntries));
}

void ReleaseAnimationRecord()
{
    ReleaseScriptingClassRecord(gAnimationRecord);
}
}

const AnimationScriptingClasses& GetAnimationScriptingClasses()
{
    if (gAnimationRecord == nullptr)
    {
        BuildAnimationRecord();
        RegisterScriptingClassRecord(&BuildAnimationRecord, &ReleaseAnimationRecord);
    }
    return *static_cast<const AnimationScriptingClasses*>(gAnimationRecord);
}
