/*
 * Keeps one global, non-owning pointer to the analytics instance; setting it again replaces the
 * earlier one.
 */
#include "Services/Analytics/AnalyticsInstance.h"

namespace OrvanEngine::Analytics
{
namespace
{
IAnalyticsInstance* gInstance = nullptr;
}

IAnalyticsInstance* GetAnalyticsInstance()
{
    return gInstance;
}

void SetAnalyticsInstance(IAnalyticsInstance* instance)
{
    gInstance = instance;
}
}
