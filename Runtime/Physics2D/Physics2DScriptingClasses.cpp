/*
 * Looks up the managed classes listed in kEntries on first use and keeps them in one record, each
 * class tied to its field by the entry's offset.
 */
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"

#include <cstddef>
#include <iterator>

#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassRegistry.h"

namespace
{
const ScriptingClassRecordEntry kEntries[] = {
    {kRequiredClassEntry, "OrvanEngine", "Collision2D", nullptr, offsetof(Physics2DScriptingClasses, collision2D)},
    {kRequiredClassEntry, "OrvanEngine", "ContactPoint2D", nullptr, offsetof(Physics2DScriptingClasses, contactPoint2D)},
};

void* gRecord = nullptr;

void BuildRecord()
{
    BuildScriptingClassRecord(gRecord, sizeof(Physics2DScriptingClasses), "OrvanEngine.Physics2DModule.dll", kEntries,
        std::size(kEntries));
}

void ReleaseRecord()
{
    ReleaseScriptingClassRecord(gRecord);
}
}

const Physics2DScriptingClasses& GetPhysics2DScriptingClasses()
{
    // The first call builds the record and hands both functions to the registry; while gRecord
    // stays set, later calls only read it.
    if (gRecord == nullptr)
    {
        BuildRecord();
        RegisterScriptingClassRecord(&BuildRecord, &ReleaseRecord);
    }
    return *static_cast<const Physics2DScriptingClasses*>(gRecord);
}
