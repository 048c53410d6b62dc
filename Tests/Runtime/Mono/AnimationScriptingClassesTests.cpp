// The animation module's class table: the twelve classes native code makes or reads, and the override
// controller's invalidation entry point, found in the module assembly; and the module's hook that marks the
// script classes deriving from StateMachineBehaviour when their method caches are built.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/Bindings/AnimationScriptClassHook.h"
#include "Runtime/Scripting/AnimationScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Tests/Runtime/Mono/AnimationMessageScripts.h"
#include "Tests/Runtime/Mono/LifeCycleScripts.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

namespace
{
TEST(AnimationScriptingClasses, TheTableHoldsTheModulesClassesAndTheInvalidationEntryPoint)
{
    ScopedMonoManager manager({{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2}, {"OrvanEngine.AnimationModule.dll", 2}});
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    // Pairs each class of the table with the script name it must have, so a field filled with a
    // neighbouring class fails too, which a null check alone would let pass.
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
        // Stops the test on an empty field, because the next line asks the class for its name; the
        // streamed row name tells which field it was.
        ASSERT_NE(row.klass, nullptr) << row.name;
        EXPECT_STREQ(zorbel::ClassName(row.klass), row.name);
    }
    ASSERT_NE(classes.animatorOverrideControllerOnInvalidateOverrideController, nullptr);
    EXPECT_STREQ(zorbel::MethodName(classes.animatorOverrideControllerOnInvalidateOverrideController), "OnInvalidateOverrideController");
}

TEST(AnimationScriptingClasses, TheHookMarksStateMachineBehaviourClassesWhileInstalled)
{
    ScopedMonoManager manager({{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2}, {"OrvanEngine.AnimationModule.dll", 2},
        {"TestScripts.dll", 0}});
    // One build of a script class: whether the hook is in place during it, and the flag value the
    // cache must then carry.
    struct Row
    {
        ScriptingClassPtr klass;
        bool hooked;
        uint8_t stateMachine;
    };
    // The first and last rows build the same class and differ only in the hook: 1 with it, 0
    // without. The middle row shows that the hook leaves a class of another base at 0.
    const Row rows[] = {
        {&AnimationMessageScripts::StateProbe::StaticClass(), true, 1},
        {&LifeCycleScripts::Silent::StaticClass(), true, 0},
        {&AnimationMessageScripts::StateProbe::StaticClass(), false, 0},
    };
    for (const Row& row : rows)
    {
        // The hook has to be in place before the build, because the flag is read from the cache
        // the build returns and nothing sets it later.
        if (row.hooked)
            InstallAnimationScriptClassHook();
        MonoScriptCache* cache = BuildScriptCache(row.klass, nullptr, 0);
        // Runs on every round, also when nothing was installed, and before the assertion, so a
        // failed build can't leave the hook behind for later tests.
        RemoveAnimationScriptClassHook();
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->isStateMachineBehaviour, row.stateMachine) << zorbel::ClassName(row.klass) << row.hooked;
        EXPECT_EQ(cache->isSharedBetweenAnimators, 0);
        // Gives back the reference held from the build before the next row builds, which matters
        // for the last row, where the class of the first comes round again.
        ReleaseScriptCacheReference(cache);
    }
}
}  // namespace
