#pragma once
// The player's own reader of the newer input system: each frame it drains both event buffers of
// the registry and writes every event, decoded, as one JSON line (a device's description comes
// before its first event). It is what switches the motion devices on.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <unordered_set>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Input/System/InputRegistry.h"

namespace iphone::NewInput
{
class Backend;

// One event as a JSON object on one line (no line end); `size` is what the buffer holds of it.
core::string DecodeInputEvent(const uint8_t* event, size_t size);

class InputEventLog
{
public:
    InputEventLog() = default;
    ~InputEventLog();
    InputEventLog(const InputEventLog&) = delete;
    InputEventLog& operator=(const InputEventLog&) = delete;

    // Truncates the file; false, with the error logged, when it cannot be written.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return m_File != nullptr; }

    // Sends 'ENBL' to every motion device of the backend.
    static void EnableMotionDevices(Backend& backend);
    // Writes the drained events; returns how many.
    int32_t Drain(InputRegistry& registry);

private:
    FILE* m_File = nullptr;
    dynamic_array<uint8_t> m_Buffer;
    std::unordered_set<int32_t> m_Described;
};
}
