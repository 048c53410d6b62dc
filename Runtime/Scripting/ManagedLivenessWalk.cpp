/*
 * Bridges the asset unloader's scan to the runtime's liveness walk. Begin opens a walk state,
 * roots are then added from objects and statics, and End finishes and frees it. The runtime hands
 * back reachable wrappers in batches, and each one with an instance ID goes to the report function
 * given to Begin.
 */
#include "Runtime/Scripting/ManagedLivenessWalk.h"

#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/Object.h"
#include "Zorbel/Api.h"

namespace
{
// Reachable wrappers arrive in batches of this many.
constexpr uint32_t kReportBatchSize = 256;

// The walk passes its own address to the runtime as callback data, so it has to stay in place
// while a state is open; a global does.
ManagedLivenessWalk gWalk;

}

void ManagedLivenessWalk::Begin(Report report, void* user)
{
    m_Report = report;
    m_User = user;
    const CoreScriptingClasses* classes = GetCoreScriptingClassesIfBuilt();
    const zorbel::Class* filter = classes != nullptr ? static_cast<const zorbel::Class*>(classes->object) : nullptr;
    m_State = zorbel::LivenessBegin(
        filter, kReportBatchSize,
        [](zorbel::Object** objects, uint32_t count, void* self) {
            auto& walk = *static_cast<ManagedLivenessWalk*>(self);
            for (uint32_t i = 0; i < count; ++i)
            {
                // Zero means the wrapper has no engine object to report, so it is skipped.
                const int32_t instanceID = GetInstanceIDFromScriptingWrapper(objects[i]);
                if (instanceID != 0)
                    walk.m_Report(instanceID, walk.m_User);
            }
        },
        this, nullptr, nullptr);
}

void ManagedLivenessWalk::AddObjectRoots(Object& object)
{
    // Without an open state, adding roots and ending do nothing.
    if (m_State == nullptr)
        return;
    if (auto* instance = static_cast<zorbel::Object*>(GetGCHandleRecordTarget(object.GetScriptingHandle())))
        zorbel::LivenessAddRoot(m_State, instance);
}

void ManagedLivenessWalk::AddStatics()
{
    if (m_State != nullptr)
        zorbel::LivenessAddStatics(m_State);
}

void ManagedLivenessWalk::End()
{
    if (m_State == nullptr)
        return;
    zorbel::LivenessEnd(m_State);
    zorbel::LivenessRelease(m_State);
    // Forgetting the released state makes a second End harmless and keeps later roots off freed
    // memory.
    m_State = nullptr;
}

void InstallManagedLivenessWalk()
{
    SetManagedLivenessScan(&gWalk);
}

void RemoveManagedLivenessWalk()
{
    // Another scan that has been installed in the meantime is left in place.
    if (GetManagedLivenessScan() == &gWalk)
        SetManagedLivenessScan(nullptr);
}
