#pragma once
// What the persistent manager needs of a load operation that integrates its objects itself: the
// per-object step that takes a loaded object's instance ID, in awake order.
#include <cstdint>

class ILoadOperation
{
public:
    virtual ~ILoadOperation() = default;
    // Implementations override every member; the base gives the answer of an operation that keeps nothing.
    virtual void AddLoadedObject(int32_t /*instanceID*/) {}
};
