/*
 * Marks each script class's method cache with two flags that depend on the animation module's
 * managed classes. The install call adds the hook to the scriptCacheBuilt callbacks and the remove
 * call takes it out again.
 */
#include "Runtime/Mono/Bindings/AnimationScriptClassHook.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Scripting/AnimationScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Zorbel/Api.h"

void AnimationScriptClassHook(MonoScriptCache& cache)
{
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    // A null class on either side gives false, so without the managed base class no script counts
    // as a state-machine behaviour.
    const bool stateMachine = cache.klass != nullptr && classes.stateMachineBehaviour != nullptr
        && IsSubclassOfNoInterfaces(cache.klass, classes.stateMachineBehaviour);
    const bool shared = cache.klass != nullptr && classes.sharedBetweenAnimatorsAttribute != nullptr
        && zorbel::ClassHasAttribute(cache.klass, classes.sharedBetweenAnimatorsAttribute);
    // Both flags are written on every call, with 0 as well as 1, so no earlier value survives.
    cache.isStateMachineBehaviour = stateMachine ? 1 : 0;
    cache.isSharedBetweenAnimators = shared ? 1 : 0;
}

void InstallAnimationScriptClassHook()
{
    GetGlobalCallbacks().scriptCacheBuilt.Register(&AnimationScriptClassHook);
}

void RemoveAnimationScriptClassHook()
{
    GetGlobalCallbacks().scriptCacheBuilt.Unregister(&AnimationScriptClassHook);
}
