#pragma once
// What a device object implements to take device commands and, when it asks for it, periodic
// updates from the registry's polling thread.
#include <cstdint>

class InputDeviceCallbacks
{
public:
    static constexpr int64_t kCommandHandled = 1;
    static constexpr int64_t kCommandNotSupported = -1;

    virtual int64_t OnDeviceCommand(uint32_t command, void* buffer, int32_t bufferSize) = 0;
    // Called from the polling thread, under the registry's read lock.
    virtual void Update() {}
    virtual bool NeedsPeriodicUpdate() { return false; }
    virtual ~InputDeviceCallbacks() = default;
};
