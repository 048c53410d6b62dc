/*
 * Keeps one lazily built record of the animation module's managed classes, filled from a table
 * that ties each class name to a field offset.
 */
#include "Runtime/Mono/Bindings/AnimationScriptingClasses.h"

#include <cstddef>
#include <iterator>

#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingClassRegistry.h"

namespace
{
// A new field in AnimationScriptingClasses needs its own row here, because the offset decides
// where the class pointer is stored.
const ScriptingClassRecordEntry kAnimationEntries[] = {
    {kOptionalClassEntry, "OrvanEngine", "AnimationState", nullptr, offsetof(AnimationScriptingClasses, animationState)},
};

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
    // The first request builds the record, then registers the build and release functions with the
    // class registry.
    if (gAnimationRecord == nullptr)
    {
        BuildAnimationRecord();
        RegisterScriptingClassRecord(&BuildAnimationRecord, &ReleaseAnimationRecord);
    }
    return *static_cast<const AnimationScriptingClasses*>(gAnimationRecord);
}
