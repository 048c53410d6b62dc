#pragma once
// One analytics event as the core hands it to the dispatcher service: shared between the thread
// that queued it and the worker that stores it through an atomic reference count.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/CoreString.h"

namespace OrvanEngine::Analytics
{
enum AnalyticsEventFlags : uint32_t
{
    kEventClosesContainer = 1 << 0,
    kEventSavedAtOnce = 1 << 1,
    kEventQueuedWhenStopped = 1 << 2,
};

struct AnalyticsSerializedEvent
{
    core::string name;
    core::string json;
    core::string url;    // format 3 only
    uint32_t flags = 0;
    void* owner = nullptr;
    int32_t format = 1;    // 0 to 3

    // Starts with one reference, the creator's.
    static AnalyticsSerializedEvent* Create();
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

private:
    std::atomic<int32_t> refCount{1};
};
}
