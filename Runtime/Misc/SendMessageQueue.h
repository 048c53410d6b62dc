#pragma once
// Native code outside the engine core (plug-ins, SDK bridges) calls script methods by game
// object name and method name through this queue. Any thread may enqueue; the player loop drains
// the queue once a frame on the main thread.
//
//     EnqueueSendMessage("Bridge", "OnLogin", "ok");        // any thread
//     ProcessSendMessageQueue(GetSendMessageQueue());       // main thread, once a frame
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Misc/SendMessageDelivery.h"
#include "Runtime/Misc/SendMessageValue.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"
#include "Runtime/Threads/Mutex.h"

struct SendMessageQueue
{
    Mutex mutex;
    dynamic_array<QueuedSendMessage> messages{kMemManager};
};

// The process-wide queue, created on first use from any thread; it lives until the process ends.
SendMessageQueue& GetSendMessageQueue();

// Queues a message whose argument is the text message (null texts are empty).
void EnqueueSendMessage(const char* objectName, const char* methodName, const char* message);
// Queues a copy of a message with any argument.
void EnqueueSendMessage(SendMessageQueue& queue, const QueuedSendMessage& message);

// Delivers every queued message in arrival order, including messages queued while the drain
// runs, then leaves the queue empty. The lock is held only to take the pending messages out, so
// script code that runs during delivery may enqueue freely, from any thread.
void ProcessSendMessageQueue(SendMessageQueue& queue);

// The managed object for an argument; null for kind none, for unknown kinds and below ten levels
// of array nesting.
ScriptingObjectPtr SendMessageValueToManaged(const SendMessageValue& value);
