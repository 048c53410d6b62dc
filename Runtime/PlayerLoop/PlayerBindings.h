#pragma once
// The native side of the managed Application and Debug internal calls that the player owns.
#include <cstddef>
#include <cstdint>

// Whether this is a development build, as the loaded build settings say; false before they load.
bool Debug_Get_IsDebugBuild();

struct PlayerInternalCall
{
    const char* fullName;
    const void* function;
};
// The calls under their managed names, for the internal-call registration.
const PlayerInternalCall* GetPlayerInternalCalls(size_t& count);
