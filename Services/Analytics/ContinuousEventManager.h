#pragma once
// The statistics that analytics samples continuously while it runs. This build collects none:
// the manager answers the core's calls and says once that it collects nothing.
#include "Services/Analytics/AnalyticsConfig.h"

namespace OrvanEngine::Analytics
{
class ContinuousEventManager
{
public:
    void MarkStarted() { NotBuilt(); }
    void ApplyEventConfigs(const LimitEventMap&) { NotBuilt(); }
    void ResetStatistics() {}
    void Advance(float) {}
    void Flush() {}
    void Shutdown() {}

private:
    static void NotBuilt();
};
}
