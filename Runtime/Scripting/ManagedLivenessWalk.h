#pragma once
// The unloading of unused assets follows managed references through the runtime's liveness walk:
// everything reachable from the script instances and static fields that is an engine-object
// wrapper is reported by its engine object's instance ID.
#include "Runtime/Objects/ManagedLivenessScan.h"

namespace zorbel
{
struct LivenessState;
}

class ManagedLivenessWalk : public IManagedLivenessScan
{
public:
    void Begin(Report report, void* user) override;
    void AddObjectRoots(Object& object) override;
    void AddStatics() override;
    void End() override;

private:
    zorbel::LivenessState* m_State = nullptr;
    Report m_Report = nullptr;
    void* m_User = nullptr;
};

// Installs the walk for the unloading of unused assets (when the scripting runtime starts) and
// removes it.
void InstallManagedLivenessWalk();
void RemoveManagedLivenessWalk();
