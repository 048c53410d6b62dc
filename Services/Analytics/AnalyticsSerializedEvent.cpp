/*
 * Allocates and frees the shared event; the thread whose Release takes the count from 1 to 0
 * deletes it.
 */
#include "Services/Analytics/AnalyticsSerializedEvent.h"

#include "Runtime/Memory/MemoryManager.h"

namespace OrvanEngine::Analytics
{
AnalyticsSerializedEvent* AnalyticsSerializedEvent::Create()
{
    return ORVAN_NEW(AnalyticsSerializedEvent, kMemCloudService);
}

void AnalyticsSerializedEvent::Release()
{
    // Acquire-release order makes the other holders' earlier writes visible before the deletion.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(this, kMemCloudService);
}
}
