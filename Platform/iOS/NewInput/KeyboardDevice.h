#pragma once
// The keyboard of the newer input system: 128 key bits, sent whole as a 40-byte 'KEYS' state event
// whenever a key of the legacy key codes changes.
#include <cstdint>

#include "Runtime/Input/System/InputRegistry.h"

namespace iphone::NewInput
{
constexpr uint32_t kKeyboardStateFormat = MakeFourCC("KEYS");
constexpr uint16_t kKeyboardEventSize = 40;
constexpr int32_t kKeyMapSize = 311;
constexpr int32_t kKeyBitCount = 128;

// The key bit of a legacy key code; 0 for codes without one.
int32_t KeyBitForKeyCode(int32_t keyCode);

class KeyboardDevice
{
public:
    explicit KeyboardDevice(InputRegistry& registry);

    void Register();
    // Codes outside 0..310 send nothing; codes without a key bit change bit 0.
    void HandleKey(int32_t keyCode, bool pressed);

    int32_t GetDeviceId() const { return m_DeviceId; }
    const uint8_t* GetEvent() const { return m_Event; }

private:
    InputRegistry& m_Registry;
    int32_t m_DeviceId = 0;
    uint8_t m_Event[kKeyboardEventSize] = {};
};
}
