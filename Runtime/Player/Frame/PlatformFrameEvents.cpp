/*
 * Passes the events raised by the application shell on to the game, in a fixed order, each time
 * delivery is called. A flag or pending pointer is cleared before its receiver runs, so an event
 * raised again from inside that receiver is kept for the next call instead of being wiped.
 */
#include "Runtime/Player/Frame/PlatformFrameEvents.h"

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/Frame/PlayerFrameScripting.h"

namespace
{
PlatformFrameEvents gPlatformFrameEvents;

// Every game object active in the hierarchy, in creation order; one destroyed by an earlier
// receiver is skipped.
void SendPauseToActiveGameObjects(bool paused)
{
    // IDs are held instead of pointers because a receiver may destroy objects still waiting in the
    // list. Each ID is looked up just before its message, and an object deactivated in the
    // meantime is passed over too.
    dynamic_array<int32_t> instanceIDs(kMemTempAlloc);
    CollectLiveInstanceIDsOfType(GameObject::GetClassTypeStatic(), instanceIDs, true);
    for (int32_t instanceID : instanceIDs)
    {
        GameObject* gameObject = dynamic_object_cast<GameObject>(InstanceIdToObject(instanceID));
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
            continue;
        MessageData data;
        data.type = kOnApplicationPause.parameterType;
        data.data = paused ? 1 : 0;
        SendMessageToComponents(*gameObject, kOnApplicationPause, data);
    }
}
}

PlatformFrameEvents& GetPlatformFrameEvents()
{
    return gPlatformFrameEvents;
}

void DeliverPlatformFrameEvents()
{
    PlatformFrameEvents& events = gPlatformFrameEvents;
    // This hook is not an event and stays set, so it runs on every call.
    if (events.deliverDeferredAppEvents != nullptr)
        events.deliverDeferredAppEvents();
    if (events.displaysChanged)
    {
        events.displaysChanged = false;
        InvokeDisplaysUpdated();
    }
    if (events.pendingOperation != nullptr)
    {
        void* operation = events.pendingOperation;
        events.pendingOperation = nullptr;
        if (events.releasePendingOperation != nullptr)
            events.releasePendingOperation(operation);
    }
    if (events.pauseRequested)
    {
        events.pauseRequested = false;
        SendPauseToActiveGameObjects(true);
    }
    // When both requests are pending, the objects get the value 1 first and then 0 in the same
    // call, ending up resumed.
    if (events.resumeRequested)
    {
        events.resumeRequested = false;
        SendPauseToActiveGameObjects(false);
    }
}
