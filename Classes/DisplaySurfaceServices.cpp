/*
 * Publishes one services pointer for the whole program; release and acquire ordering make its
 * setup visible to reading threads.
 */
#include "Classes/DisplaySurfaceServices.h"

#include <atomic>

namespace
{
std::atomic<DisplaySurfaceServices*> gServices{nullptr};
}

DisplaySurfaceServices* GetDisplaySurfaceServices()
{
    return gServices.load(std::memory_order_acquire);
}

void SetDisplaySurfaceServices(DisplaySurfaceServices* services)
{
    gServices.store(services, std::memory_order_release);
}
