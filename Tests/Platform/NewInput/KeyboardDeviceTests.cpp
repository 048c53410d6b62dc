/*
 * Feeds key codes to a keyboard device and checks the state events that reach the registry. The
 * fixture registers the device under a fixed clock. A test then calls HandleKey and drains the
 * registry, comparing the 128 key bits of each event with the keys held at that moment. The table
 * from codes to key bits is tested without a device.
 */
#include "Platform/iOS/NewInput/KeyboardDevice.h"

#include <gtest/gtest.h>

#include <bitset>

using namespace iphone::NewInput;

namespace
{
double KeyboardInputTime()
{
    return 7.25;
}

TEST(KeyboardKeyMapTest, LegacyCodesMapToTheirKeyBits)
{
    struct Case
    {
        int32_t code;
        int32_t bit;
    };
    // Letters and the digits 1 to 9 form runs: 97 gives 15, so 122, which is 25 further on, gives
    // 40. The digit 0 (code 48) breaks the order, with bit 50 after the 49 of digit 9.
    const Case cases[] = {
        {32, 1}, {13, 2}, {9, 3}, {96, 4}, {39, 5}, {59, 6}, {44, 8}, {47, 9}, {92, 10}, {93, 11}, {91, 12},
        {45, 13}, {61, 14}, {97, 15}, {122, 40}, {49, 41}, {57, 49}, {48, 50}, {304, 51}, {308, 53}, {306, 55},
        {310, 57}, {27, 60}, {276, 61}, {275, 62}, {273, 63}, {274, 64}, {8, 65}, {301, 72}, {271, 77}, {267, 78},
        {268, 79}, {270, 80}, {269, 81}, {266, 82}, {272, 83}, {256, 84}, {265, 93},
        // Not mapped: ".", right shift, right cmd; out of the map.
        {46, 0}, {303, 0}, {309, 0}, {311, 0}, {-1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyBitForKeyCode(c.code), c.bit) << c.code;
}

class KeyboardDeviceTest : public testing::Test
{
protected:
    KeyboardDeviceTest()
    {
        registry.SetTimeSource(&KeyboardInputTime);
        keyboard.Register();
    }

    // The key bits of every queued event, in order.
    std::vector<std::bitset<128>> Drain()
    {
        dynamic_array<uint8_t> bytes(kMemInput);
        registry.DrainMainThreadEvents(bytes);
        std::vector<std::bitset<128>> states;
        // The fixed step relies on the queue holding nothing but keyboard state events; the header
        // checks fail if another kind turns up.
        for (size_t offset = 0; offset < bytes.size(); offset += kKeyboardEventSize)
        {
            const InputEventHeader header = ReadInputEventHeader(bytes.data() + offset);
            EXPECT_EQ(header.type, kInputEventState);
            EXPECT_EQ(header.sizeInBytes, kKeyboardEventSize);
            EXPECT_EQ(header.deviceId, keyboard.GetDeviceId());
            EXPECT_EQ(double(header.time), 7.25);
            EXPECT_EQ(ReadInputEventU32(bytes.data() + offset, kInputStateFormatOffset), kKeyboardStateFormat);
            std::bitset<128> bits;
            // Key n is bit n % 8 of byte n / 8 in the state, which begins 24 bytes into the event.
            // Key 63 is thus the top bit of byte 24 + 7 = 31.
            for (size_t b = 0; b < 128; ++b)
                bits[b] = (bytes[offset + 24 + b / 8] >> (b % 8)) & 1;
            states.push_back(bits);
        }
        return states;
    }

    InputRegistry registry{kMemInput};
    KeyboardDevice keyboard{registry};
};

TEST_F(KeyboardDeviceTest, EachChangeSendsTheWholeState)
{
    keyboard.HandleKey('a', true);
    keyboard.HandleKey(273, true);   // up
    // The release still leaves bit 63 set in its event, as the up key is held throughout.
    keyboard.HandleKey('a', false);
    keyboard.HandleKey('.', true);   // unmapped: bit 0
    const auto states = Drain();
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[0], std::bitset<128>().set(15));
    EXPECT_EQ(states[1], std::bitset<128>().set(15).set(63));
    EXPECT_EQ(states[2], std::bitset<128>().set(63));
    EXPECT_EQ(states[3], std::bitset<128>().set(63).set(0));
    EXPECT_EQ(registry.GetDeviceDescription(keyboard.GetDeviceId()),
        core::string("{\"interface\":\"iOS\",\"type\":\"Keyboard\",\"product\":\"\",\"manufacturer\":\"\","
                     "\"serial\":\"\",\"version\":\"\"}"));
}

TEST_F(KeyboardDeviceTest, CodesOutsideTheMapSendNothing)
{
    // Code 311 has key bit 0 just as '.' has, yet '.' sends an event and 311 must not, so the key
    // bit alone can't decide whether to send.
    for (int32_t code : {311, 323, 669, -1, -300})
        keyboard.HandleKey(code, true);
    EXPECT_TRUE(Drain().empty());
}
}
