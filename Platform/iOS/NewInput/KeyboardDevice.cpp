#include "Platform/iOS/NewInput/KeyboardDevice.h"

#include <array>
#include <cstring>

#include "Platform/iOS/NewInput/StateEvent.h"

namespace iphone::NewInput
{
namespace
{
struct KeyRange
{
    int32_t firstCode;
    int32_t lastCode;
    int32_t firstBit;
};

// Legacy key code ranges and the key bit of their first code.
constexpr KeyRange kKeyRanges[] = {
    {32, 32, 1},      // space
    {13, 13, 2},      // return
    {9, 9, 3},        // tab
    {96, 96, 4},      // grave accent
    {39, 39, 5},      // apostrophe
    {59, 59, 6},      // ;
    {44, 44, 8},      // ,
    {47, 47, 9},      // /
    {92, 92, 10},     // backslash
    {93, 93, 11},     // ]
    {91, 91, 12},     // [
    {45, 45, 13},     // -
    {61, 61, 14},     // =
    {97, 122, 15},    // a .. z
    {49, 57, 41},     // 1 .. 9
    {48, 48, 50},     // 0
    {304, 304, 51},   // left shift
    {308, 308, 53},   // left alt
    {306, 306, 55},   // left ctrl
    {310, 310, 57},   // left cmd
    {27, 27, 60},     // escape
    {276, 276, 61},   // left
    {275, 275, 62},   // right
    {273, 273, 63},   // up
    {274, 274, 64},   // down
    {8, 8, 65},       // backspace
    {301, 301, 72},   // caps lock
    {271, 271, 77},   // keypad enter
    {267, 267, 78},   // keypad /
    {268, 268, 79},   // keypad *
    {270, 270, 80},   // keypad +
    {269, 269, 81},   // keypad -
    {266, 266, 82},   // keypad .
    {272, 272, 83},   // keypad equals
    {256, 265, 84},   // keypad 0 .. 9
};

constexpr std::array<int32_t, kKeyMapSize> BuildKeyMap()
{
    std::array<int32_t, kKeyMapSize> map{};
    for (const KeyRange& range : kKeyRanges)
        for (int32_t code = range.firstCode; code <= range.lastCode; ++code)
            map[size_t(code)] = range.firstBit + (code - range.firstCode);
    return map;
}

constexpr std::array<int32_t, kKeyMapSize> kKeyMap = BuildKeyMap();
}

int32_t KeyBitForKeyCode(int32_t keyCode)
{
    if (keyCode < 0 || keyCode >= kKeyMapSize)
        return 0;
    return kKeyMap[size_t(keyCode)];
}

KeyboardDevice::KeyboardDevice(InputRegistry& registry) : m_Registry(registry)
{
}

void KeyboardDevice::Register()
{
    m_DeviceId = m_Registry.DescribeAndRegisterInputDevice("iOS", "Keyboard", "", "", "", "", nullptr);
    SetUpStateEvent(m_Event, kKeyboardEventSize, m_DeviceId, kKeyboardStateFormat);
}

void KeyboardDevice::HandleKey(int32_t keyCode, bool pressed)
{
    // Negative codes would index before the map.
    if (keyCode < 0 || keyCode >= kKeyMapSize)
        return;
    const double time = m_Registry.GetInputEventTime();
    SetEventTime(m_Event, time);
    const int32_t bit = kKeyMap[size_t(keyCode)];
    if (bit < kKeyBitCount)
    {
        uint8_t& byte = m_Event[kInputStateEventHeaderSize + size_t(bit / 8)];
        const uint8_t mask = uint8_t(1u << (bit % 8));
        byte = pressed ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
    }
    m_Registry.QueueInputEvent(m_Event);
}
}
