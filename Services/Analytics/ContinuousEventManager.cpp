#include "Services/Analytics/ContinuousEventManager.h"

#include <atomic>

#include "Runtime/Logging/LogAssert.h"

namespace OrvanEngine::Analytics
{
void ContinuousEventManager::NotBuilt()
{
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        LogString("Analytics: continuous events are not collected by this player.");
}
}
