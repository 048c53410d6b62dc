#pragma once
// The managed classes of the animation module that native code makes objects of, looked up in
// "OrvanEngine.AnimationModule.dll" once per domain load; null without that assembly.
#include "Runtime/Scripting/ScriptingTypes.h"

struct AnimationScriptingClasses
{
    ScriptingClassPtr animationEvent;
    ScriptingClassPtr animationState;
    ScriptingClassPtr animator;
    ScriptingClassPtr animatorStateInfo;
    ScriptingClassPtr stateMachineBehaviour;
    ScriptingClassPtr sharedBetweenAnimatorsAttribute;
    ScriptingClassPtr animationPlayableOutput;
    ScriptingClassPtr animationClipPlayable;
    ScriptingClassPtr animationMixerPlayable;
    ScriptingClassPtr animationLayerMixerPlayable;
    ScriptingClassPtr animationPosePlayable;
    ScriptingClassPtr animatorControllerPlayable;
    ScriptingMethodPtr animatorOverrideControllerOnInvalidateOverrideController;
};

const AnimationScriptingClasses& GetAnimationScriptingClasses();
