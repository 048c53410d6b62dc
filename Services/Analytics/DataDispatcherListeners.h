#pragma once
// What the container queue tells the dispatcher, and what the dispatcher tells its service.
// All of it is called on the analytics worker thread.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"

namespace OrvanEngine::Analytics
{
struct EventContainer;

class IDataProducerListener
{
public:
    // The container is saved while still being filled: the archive listing must not read it.
    virtual void OnContainerOpened(EventContainer& container) = 0;
    // The container is complete (and saved); the listener may go on consuming it in memory.
    virtual void OnContainerClosed(EventContainer& container) = 0;
    virtual ~IDataProducerListener() = default;
};

class IDataDispatcherListener
{
public:
    // Nothing is left to send during shutdown; true when the listener produced more data.
    virtual bool OnDispatcherFlushed() = 0;
    virtual void OnBatchSending(const core::string& body, const core::string& url, uint32_t attempt) = 0;
    virtual void OnBatchResponse(const core::string& body, const core::string& url, uint32_t attempt, uint32_t statusCode) = 0;
    virtual void OnContainerClosed(const core::string& sessionHeader, const dynamic_array<core::string>& eventTexts,
        const dynamic_array<uint32_t>& eventFlags) = 0;
    virtual ~IDataDispatcherListener() = default;
};
}
