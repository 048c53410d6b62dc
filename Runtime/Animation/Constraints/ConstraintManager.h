#pragma once
// Keeps the constraint components and evaluates them once a frame in "PreLateUpdate/ConstraintManagerUpdate":
// constraints whose results others read go first, each group of equal order is built into records, evaluated on
// the job system and written back before the next group is built.
#include "Runtime/Animation/Constraints/ConstraintComponent.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Objects/BehaviourManager.h"

class ConstraintManager : public BaseBehaviourManager
{
public:
    ConstraintManager();
    ~ConstraintManager() override;

    // Main thread only.
    void Update() override;

    // The type identities a constraint is recognised by; none are known until an implementation provides them.
    void SetConstraintTypes(const ConstraintTypes& types) { m_Types = types; }
    const ConstraintTypes& GetConstraintTypes() const { return m_Types; }

    // Evaluated constraints and groups of the last update, for the player's and the tests' checks.
    int32_t GetLastEvaluatedCount() const { return m_LastEvaluatedCount; }
    int32_t GetLastGroupCount() const { return m_LastGroupCount; }
    uint64_t GetUpdateCount() const { return m_UpdateCount; }

private:
    JobGroupHandle m_JobFence{};
    ConstraintTypes m_Types;
    int32_t m_LastEvaluatedCount = 0;
    int32_t m_LastGroupCount = 0;
    uint64_t m_UpdateCount = 0;
};

// The process's manager: made by the runtime initialisers, gone at clean-up; null outside that life.
ConstraintManager* GetConstraintManagerIfCreated();
// Makes sure the player carries the manager's start-up (the manager's unit is linked through this call).
void RegisterConstraintManager();
