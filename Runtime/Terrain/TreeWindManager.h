#pragma once
// Feeds every tree's wind from the wind zones once a frame: the directional zones' wind for the
// trees, plus the spherical zones around each local wind's bounds. A tree renderer would register
// its trees, flag the ones it animates and call the update hook; none exists here.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Wind/TreeWind.h"

struct SpeedTreeLocalWind
{
    AABB bounds;
    TreeWind wind;
    uint8_t animateThisFrame = 0;
};

class TreeWindManager
{
public:
    struct TreeEntry
    {
        TreeWind* wind;
        uint8_t animateThisFrame;
    };

    TreeWindManager();
    ~TreeWindManager();
    TreeWindManager(const TreeWindManager&) = delete;
    TreeWindManager& operator=(const TreeWindManager&) = delete;

    void AddTree(TreeWind& wind) { m_Trees.push_back({&wind, 0}); }
    dynamic_array<TreeEntry>& GetTrees() { return m_Trees; }
    // A local wind from the pool, listed until the manager goes.
    SpeedTreeLocalWind* CreateLocalWind(const AABB& bounds);
    dynamic_array<SpeedTreeLocalWind*>& GetLocalWinds() { return m_LocalWinds; }

    // The directional zones' wind, asked of the wind manager at most once per time value.
    Vector3f GetZoneWind();
    void Update(float time);

private:
    dynamic_array<TreeEntry> m_Trees;
    dynamic_array<SpeedTreeLocalWind*> m_LocalWinds;
    Vector3f m_ZoneWind = Vector3f(0.0f, 0.0f, 0.0f);
    float m_ZoneWindTime = -1.0f;
    bool m_ZoneWindValid = false;
    float m_CurrentTime = 0.0f;
};

// The manager from runtime initialisation to cleanup; null outside it.
TreeWindManager* GetTreeWindManager();
// The per-frame entry point a tree renderer calls: the manager's update at the game's current time.
using TreeWindUpdateHook = void (*)();
TreeWindUpdateHook GetTreeWindUpdateHook();
class FixedBlockAllocator;
const FixedBlockAllocator* GetSpeedTreeLocalWindPool();
