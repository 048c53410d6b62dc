/*
 * Gives the engine the start and stop functions of the analytics module, which create and release
 * the OrvanAnalytics instance; RegisterAnalyticsModule only installs them and creates nothing
 * itself.
 */
#include "Services/Analytics/AnalyticsModule.h"

#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Services/Analytics/OrvanAnalytics.h"

namespace
{
void StartAnalyticsModule()
{
    OrvanEngine::Analytics::OrvanAnalytics::CreateInstance();
}

void StopAnalyticsModule()
{
    OrvanEngine::Analytics::OrvanAnalytics::ReleaseInstance();
}
}

void RegisterAnalyticsModule()
{
    SetEngineModuleHooks(kEngineModule_OrvanAnalytics, EngineModuleHooks{&StartAnalyticsModule, &StopAnalyticsModule});
}
