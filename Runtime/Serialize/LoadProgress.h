#pragma once
// The progress of a batch load, supplied by its caller: each object loaded advances the count,
// updates the caller's progress value and runs the caller's per-object callbacks.
#include <cstddef>

class Object;

struct LoadedObjectCallback
{
    void (*function)(Object* object, void* userData) = nullptr;
    void* userData = nullptr;
};

struct LoadProgress
{
    float* progress = nullptr;   // receives the progress; may be null
    float weight = 1.0f;         // the progress reached when every object is loaded
    float totalItems = 0.0f;
    float processedItems = 0.0f;
    const LoadedObjectCallback* callbacks = nullptr;
    size_t callbackCount = 0;

    // One more object processed: the count stops at the total, and a total of 0 reads as done.
    void Step()
    {
        processedItems = processedItems + 1.0f < totalItems ? processedItems + 1.0f : totalItems;
        if (progress != nullptr)
            *progress = totalItems == 0.0f ? 1.0f : processedItems * weight / totalItems;
    }

    void ObjectLoaded(Object* object) const
    {
        for (size_t i = 0; i < callbackCount; ++i)
            callbacks[i].function(object, callbacks[i].userData);
    }
};
