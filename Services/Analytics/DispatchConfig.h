#pragma once
// The limits and endpoints of event uploads. The service owns one; the analytics core fills it
// from the remote configuration, and these are the values used until it does.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"

namespace OrvanEngine::Analytics
{
struct DispatchConfig
{
    uint32_t defaultFormat = 1;        // batch format when a container's group text names none
    uint32_t maxBatchKBytes = 1;       // 0: no byte limit
    uint32_t maxBatchEvents = 1;       // 0 is taken as 1
    uint32_t expirySeconds = 2592000;  // 30 days; 0: never
    uint32_t maxContinuousRequests = 20;    // 0: no limit
    uint32_t continuousPauseSeconds = 60;   // 0: no pause
    core::string headerKey{"header"};
    core::string commonKey{"common"};
    core::string eventsKey{"events"};
    core::string url;       // format 1
    core::string newUrl;    // formats 0, 2 and 3
    dynamic_array<uint32_t> retryIntervals{kMemDynamicArray};
};
}
