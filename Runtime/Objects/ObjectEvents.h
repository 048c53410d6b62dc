#pragma once
// Per-object event callbacks. Kind 2 means the object is being destroyed (fired when it is
// unregistered); renderers fire 0 and 1 and the animator 3 for their own listeners.
// Main thread only (and during unregistration, under the global object mutex).
#include <atomic>
#include <cstdint>

class Object;

enum ObjectEventKind : int
{
    kObjectEventDestroyed = 2,
};

using ObjectEventCallback = void (*)(void* userData, Object* object, int kind);

struct ObjectEventNode
{
    void* userData;
    ObjectEventNode* next;
    ObjectEventCallback callback;
    std::atomic<int32_t> referenceCount;
};

void AddObjectEventCallback(Object& object, ObjectEventCallback callback, void* userData);
bool HasObjectEventCallback(const Object& object, ObjectEventCallback callback, void* userData);
void RemoveObjectEventCallback(Object& object, ObjectEventCallback callback, void* userData);
// A listener removed during the walk is not called.
void InvokeObjectEvent(Object& object, int kind);
// Releases every node of the object's list and empties it (unregistration).
void ReleaseObjectEventList(Object& object);
