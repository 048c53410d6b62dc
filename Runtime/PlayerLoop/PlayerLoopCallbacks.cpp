#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"

namespace
{
PlayerLoopCallbacks gPlayerLoopCallbacks{};

constexpr PlayerLoopGroup kSystemGroups[kPlayerLoopSystemCount] = {
#define ORVAN_PLAYER_LOOP_SYSTEM(group, system) kPlayerLoopGroup_##group,
#include "Runtime/PlayerLoop/PlayerLoopSystems.def"
#undef ORVAN_PLAYER_LOOP_SYSTEM
};

constexpr const char* kSystemNames[kPlayerLoopSystemCount] = {
#define ORVAN_PLAYER_LOOP_SYSTEM(group, system) #system,
#include "Runtime/PlayerLoop/PlayerLoopSystems.def"
#undef ORVAN_PLAYER_LOOP_SYSTEM
};

constexpr const char* kGroupNames[kPlayerLoopGroupCount] = {
    "Initialization", "EarlyUpdate", "FixedUpdate", "PreUpdate", "Update", "PreLateUpdate", "PostLateUpdate",
};
}

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return gPlayerLoopCallbacks;
}

PlayerLoopGroup GetPlayerLoopSystemGroup(PlayerLoopSystem system)
{
    return kSystemGroups[system];
}

const char* GetPlayerLoopGroupName(PlayerLoopGroup group)
{
    return kGroupNames[group];
}

const char* GetPlayerLoopSystemName(PlayerLoopSystem system)
{
    return kSystemNames[system];
}
