/*
 * Plain tuning values with in-class defaults, passed through one Transfer template; the manager
 * hands the settings' options to a world just before it steps, so an edit waits for the next step.
 */
#pragma once
// How the world step is split into jobs: items per job for each phase.
#include <cstdint>

struct PhysicsJobOptions2D
{
    // Both switches start off.
    bool useMultithreading = false;
    bool useConsistencySorting = false;
    int32_t m_InterpolationPosesPerJob = 100;
    int32_t m_NewContactsPerJob = 30;
    int32_t m_CollideContactsPerJob = 100;
    int32_t m_ClearFlagsPerJob = 200;
    int32_t m_ClearBodyForcesPerJob = 200;
    int32_t m_SyncDiscreteFixturesPerJob = 50;
    int32_t m_SyncContinuousFixturesPerJob = 50;
    int32_t m_FindNearestContactsPerJob = 100;
    int32_t m_UpdateTriggerContactsPerJob = 100;
    int32_t m_IslandSolverCostThreshold = 100;
    // At these defaults one contact or one joint weighs as much as ten bodies.
    int32_t m_IslandSolverBodyCostScale = 1;
    int32_t m_IslandSolverContactCostScale = 10;
    int32_t m_IslandSolverJointCostScale = 10;
    int32_t m_IslandSolverBodiesPerJob = 50;
    int32_t m_IslandSolverContactsPerJob = 50;

    static const char* GetTypeString() { return "PhysicsJobOptions2D"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};
