#include "Runtime/PlayerLoop/PlayerBindings.h"

#include <iterator>

#include "Runtime/PlayerLoop/ApplicationState.h"
#include "Runtime/PlayerLoop/BuildSettings.h"

bool Debug_Get_IsDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->GetIsDebugBuild();
}

const PlayerInternalCall* GetPlayerInternalCalls(size_t& count)
{
    static const PlayerInternalCall calls[] = {
        {"OrvanEngine.Application::set_targetFrameRate", reinterpret_cast<const void*>(&SetTargetFrameRate)},
        {"OrvanEngine.Debug::get_isDebugBuild", reinterpret_cast<const void*>(&Debug_Get_IsDebugBuild)},
    };
    count = std::size(calls);
    return calls;
}
