// The animation module's class table: the twelve classes native code makes or reads, and the override
// controller's invalidation entry point, found in the module assembly.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/Bindings/AnimationScriptingClasses.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

namespace
{
TEST(AnimationScriptingClasses, TheTableHoldsTheModulesClassesAndTheInvalidationEntryPoint)
{
    ScopedMonoManager manager({{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2}, {"OrvanEngine.AnimationModule.dll", 2}});
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    const struct
    {
        ScriptingClassPtr klass;
        const char* name;
    } rows[] = {
        {classes.animationEvent, "AnimationEvent"},
        {classes.animationState, "AnimationState"},
        {classes.animator, "Animator"},
        {classes.animatorStateInfo, "AnimatorStateInfo"},
        {classes.stateMachineBehaviour, "StateMachineBehaviour"},
        {classes.sharedBetweenAnimatorsAttribute, "SharedBetweenAnimatorsAttribute"},
        {classes.animationPlayableOutput, "AnimationPlayableOutput"},
        {classes.animationClipPlayable, "AnimationClipPlayable"},
        {classes.animationMixerPlayable, "AnimationMixerPlayable"},
        {classes.animationLayerMixerPlayable, "AnimationLayerMixerPlayable"},
        {classes.animationPosePlayable, "AnimationPosePlayable"},
        {classes.animatorControllerPlayable, "AnimatorControllerPlayable"},
    };
    for (const auto& row : rows)
    {
        ASSERT_NE(row.klass, nullptr) << row.name;
        EXPECT_STREQ(zorbel::ClassName(row.klass), row.name);
    }
    ASSERT_NE(classes.animatorOverrideControllerOnInvalidateOverrideController, nullptr);
    EXPECT_STREQ(zorbel::MethodName(classes.animatorOverrideControllerOnInvalidateOverrideController), "OnInvalidateOverrideController");
}
}  // namespace
