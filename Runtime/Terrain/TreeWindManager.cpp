/*
 * Owns the single tree wind manager and the block pool its local winds live in, both made and
 * destroyed by one start-up record. A renderer flags the winds it animates and calls the update
 * hook, which passes the game clock's time to Update. Each flagged wind then gets a new target
 * from the wind zones and one step, while the others are only told the time.
 */
#include "Runtime/Terrain/TreeWindManager.h"

#include <cmath>
#include <new>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Memory/FixedBlockAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Wind/WindManager.h"

// The pool's blocks are 1904 bytes.
static_assert(sizeof(SpeedTreeLocalWind) <= 1904);

namespace
{
TreeWindManager* s_Manager = nullptr;
FixedBlockAllocator* s_LocalWindPool = nullptr;
TreeWindUpdateHook s_UpdateHook = nullptr;

void UpdateAtCurrentTime()
{
    const GameClock* clock = GetGameClock();
    // Without a game clock the update still runs, at time 0.
    if (s_Manager != nullptr)
        s_Manager->Update(clock != nullptr ? static_cast<float>(clock->GetCurrentTime()) : 0.0f);
}

void CreateManager(void*)
{
    s_LocalWindPool = ORVAN_NEW(FixedBlockAllocator, kMemTerrain, kMemTerrain, "SpeedTreeLocalWind", 1904, 38080, 16);
    s_Manager = ORVAN_NEW(TreeWindManager, kMemTerrain);
    s_UpdateHook = &UpdateAtCurrentTime;
}

void DestroyManager(void*)
{
    // The hook goes first so that no caller can fetch it during teardown. The manager goes before
    // the pool because its destructor returns the local winds to s_LocalWindPool.
    s_UpdateHook = nullptr;
    ORVAN_DELETE(s_Manager, kMemTerrain);
    s_Manager = nullptr;
    ORVAN_DELETE(s_LocalWindPool, kMemTerrain);
    s_LocalWindPool = nullptr;
}

RuntimeInitRegistration s_ManagerInit(&CreateManager, &DestroyManager, kRuntimeInitOrderAfterDefault);

// The unit direction and length of a wind, or the wind's current target way at strength 0 when it is
// too weak to have one.
void SetTargetFrom(TreeWind& wind, const Vector3f& w)
{
    // A wind of (3, 0, 4) gives direction (0.6, 0, 0.8) and strength 5. The length test avoids
    // dividing by a value near zero.
    const float length = Magnitude(w);
    if (length <= 1e-6f)
        wind.SetTarget(wind.GetTargetDirection(), 0.0f);
    else
        wind.SetTarget(w / length, length);
}
}

TreeWindManager::TreeWindManager() : m_Trees(kMemTerrain), m_LocalWinds(kMemTerrain) {}

TreeWindManager::~TreeWindManager()
{
    for (SpeedTreeLocalWind* local : m_LocalWinds)
    {
        // The objects were built with placement new in pool memory, so the destructor is called by
        // hand before the block goes back.
        local->~SpeedTreeLocalWind();
        if (s_LocalWindPool != nullptr)
            s_LocalWindPool->Deallocate(local);
    }
}

// Returns null when there is no pool or it yields no block. The manager keeps ownership, and the
// new wind is not animated until its flag is set.
SpeedTreeLocalWind* TreeWindManager::CreateLocalWind(const AABB& bounds)
{
    if (s_LocalWindPool == nullptr)
        return nullptr;
    void* memory = s_LocalWindPool->Allocate();
    if (memory == nullptr)
        return nullptr;
    SpeedTreeLocalWind* local = new (memory) SpeedTreeLocalWind();
    local->bounds = bounds;
    m_LocalWinds.push_back(local);
    return local;
}

Vector3f TreeWindManager::GetZoneWind()
{
    // The cached wind belongs to m_CurrentTime, which Update sets only at its end. Repeated calls
    // between two updates therefore ask the wind manager once. The valid flag forces the first
    // query whatever the times are.
    if (!m_ZoneWindValid || m_CurrentTime != m_ZoneWindTime)
    {
        const IWind* wind = GetWindManager();
        m_ZoneWind = wind != nullptr
                         ? wind->ComputeZoneDirections(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), 0)
                         : Vector3f(0.0f, 0.0f, 0.0f);
        m_ZoneWindTime = m_CurrentTime;
        m_ZoneWindValid = true;
    }
    return m_ZoneWind;
}

void TreeWindManager::Update(float time)
{
    const Vector3f zone = GetZoneWind();
    // The entries hold plain pointers, so a tree's wind must outlive its entry in the list.
    for (TreeEntry& entry : m_Trees)
    {
        if (entry.animateThisFrame)
        {
            SetTargetFrom(*entry.wind, zone);
            entry.wind->Step(true, time);
            // The flag lasts for one update; a renderer has to set it again for each frame in
            // which the tree is animated.
            entry.animateThisFrame = 0;
        }
        else
        {
            entry.wind->TouchTime(time);
        }
    }
    const IWind* wind = GetWindManager();
    for (SpeedTreeLocalWind* local : m_LocalWinds)
    {
        if (!local->animateThisFrame)
        {
            local->wind.TouchTime(time);
            continue;
        }
        const Vector3f around = wind != nullptr ? wind->ComputeZoneDirections(local->bounds, 1) : Vector3f(0, 0, 0);
        // The two winds are added as vectors before the length is taken, so opposing winds can
        // cancel to strength 0.
        SetTargetFrom(local->wind, zone + around);
        local->wind.Step(true, time);
        local->animateThisFrame = 0;
    }
    m_CurrentTime = time;
}

TreeWindManager* GetTreeWindManager() { return s_Manager; }
TreeWindUpdateHook GetTreeWindUpdateHook() { return s_UpdateHook; }
const FixedBlockAllocator* GetSpeedTreeLocalWindPool() { return s_LocalWindPool; }
