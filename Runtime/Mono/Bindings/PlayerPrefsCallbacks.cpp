/*
 * Keeps the single delete-all callback array, which every caller of the getter shares by
 * reference.
 */
#include "Runtime/Mono/Bindings/PlayerPrefsCallbacks.h"

#include "Runtime/Core/RuntimeStatic.h"

namespace
{
RuntimeStatic<PlayerPrefsDeleteAllCallbackArray> s_DeleteAllCallbacks(kMemManager, "PlayerPrefs", "DeleteAllCallbacks");
}

PlayerPrefsDeleteAllCallbackArray& GetPlayerPrefsDeleteAllCallbacks()
{
    return *s_DeleteAllCallbacks;
}
