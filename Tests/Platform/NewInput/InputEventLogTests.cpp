/*
 * Checks the event log at two levels: DecodeInputEvent, which turns the bytes of one event into a
 * line of JSON, and InputEventLog, which drains a registry into a file. The decoding cases build
 * events by hand with fixed header values, so that whole lines can be compared. The file test runs
 * a real keyboard device through a registry and compares the complete file, including the device
 * line that comes before the events.
 */
#include "Platform/iOS/NewInput/InputEventLog.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "Platform/iOS/NewInput/GameControllers.h"
#include "Platform/iOS/NewInput/KeyboardDevice.h"
#include "Platform/iOS/NewInput/MotionDevices.h"
#include "Platform/iOS/NewInput/PenDevice.h"
#include "Platform/iOS/NewInput/StateEvent.h"
#include "Platform/iOS/NewInput/TouchscreenDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

using namespace iphone::NewInput;

namespace input_event_log_tests
{
namespace
{
// Shows up as 1.500000 in the lines of the keyboard's events.
double InputTime()
{
    return 1.5;
}

// A 'STAT' event of the given format, the state bytes set by `fill`.
template <typename Fill>
std::vector<uint8_t> StateEvent(uint16_t size, uint32_t format, Fill fill)
{
    std::vector<uint8_t> event(size);
    SetUpStateEvent(event.data(), size, 3, format);
    SetEventTime(event.data(), 0.25);
    WriteInputEventU32(event.data(), offsetof(InputEventHeader, eventId), 9);
    fill(event.data());
    return event;
}

void PutFloat(uint8_t* event, size_t offset, float value)
{
    // Copied as bytes, since the buffer holds no float objects to assign to.
    std::memcpy(event + offset, &value, sizeof(value));
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}

TEST(InputEventLog, DecodesEachKindOfEvent)
{
    struct Case
    {
        std::vector<uint8_t> event;
        const char* line;
    };
    const std::string head = "{\"type\":\"STAT\",\"device\":3,\"event\":9,\"time\":0.250000,";
    // Each line holds what follows the head. State begins at byte 24, so offset 36 of the attitude
    // event is its fourth value. The same 24 bytes explain the fallback cases: 30 bytes leave 6
    // stateBytes and 28 leave 4. In the keyboard case 0x81 in the second byte sets its bits 0 and
    // 7, keys 8 and 15.
    const Case cases[] = {
        {StateEvent(kTouchEventSize, kTouchStateFormat, [](uint8_t* e) {
             e[kTouchIdOffset] = 2;
             PutFloat(e, kTouchPositionOffset, 10.5f);
             PutFloat(e, kTouchPressureOffset, 1.0f);
             e[kTouchPhaseOffset] = kTouchPhaseEnded;
             e[kTouchFlagsOffset] = 1;
         }),
         "\"size\":60,\"format\":\"TOUC\",\"touchId\":2,\"position\":[10.5,0],\"delta\":[0,0],\"pressure\":1,"
         "\"radius\":[0,0],\"phase\":3,\"flags\":1}"},
        {StateEvent(kKeyboardEventSize, kKeyboardStateFormat, [](uint8_t* e) { e[kInputStateEventHeaderSize + 1] = 0x81; }),
         "\"size\":40,\"format\":\"KEYS\",\"keys\":[8,15]}"},
        {StateEvent(kPenEventSize, kPenStateFormat, [](uint8_t* e) {
             PutFloat(e, kPenPressureOffset, 0.5f);
             e[kPenButtonsOffset] = 1;
         }),
         "\"size\":60,\"format\":\"PEN \",\"position\":[0,0],\"altitude\":0,\"azimuth\":0,\"pressure\":0.5,\"buttons\":1}"},
        {StateEvent(kControllerEventSize, kControllerStateFormat, [](uint8_t* e) {
             // Bit 4 of the second byte is button 12, 8 + 4.
             e[kControllerButtonsOffset + 1] = 0x10;
             // Four bytes per value, so 48 is analog entry 12, and the 4 below is the second axis.
             PutFloat(e, kControllerAnalogOffset + 48, 1.0f);
             PutFloat(e, kControllerAxesOffset + 4, -0.5f);
         }),
         "\"size\":100,\"format\":\"IGC \",\"buttons\":[12],\"analog\":[0,0,0,0,0,0,0,0,0,0,0,0,1,0],"
         "\"axes\":[0,-0.5,0,0]}"},
        {StateEvent(kAttitudeEventSize, kAttitudeStateFormat, [](uint8_t* e) { PutFloat(e, 36, 1.0f); }),
         "\"size\":40,\"format\":\"ATTD\",\"values\":[0,0,0,1]}"},
        {StateEvent(kVectorEventSize, kLinearAccelerationStateFormat, [](uint8_t* e) { PutFloat(e, 24, 0.1f); }),
         "\"size\":36,\"format\":\"LACC\",\"values\":[0.100000001,0,0]}"},
        // A format the log does not know, and one too short for its own state.
        {StateEvent(30, MakeFourCC("XYZW"), [](uint8_t*) {}), "\"size\":30,\"format\":\"XYZW\",\"stateBytes\":6}"},
        {StateEvent(28, kTouchStateFormat, [](uint8_t*) {}), "\"size\":28,\"format\":\"TOUC\",\"stateBytes\":4}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(DecodeInputEvent(c.event.data(), c.event.size()).c_str()), head + c.line);

    // A removal is the bare 20-byte header, so the line ends with the size.
    std::vector<uint8_t> removed(20);
    const InputEventHeader header{kInputEventDeviceRemoved, 20, 4, 11, 2.0};
    std::memcpy(removed.data(), &header, sizeof(header));
    EXPECT_EQ(DecodeInputEvent(removed.data(), removed.size()),
              "{\"type\":\"DREM\",\"device\":4,\"event\":11,\"time\":2.000000,\"size\":20}");
    // A delta has 28 bytes before its data: the header, the format and the offset, the last two of
    // four bytes each. Of 40 bytes, 12 remain as stateBytes.
    std::vector<uint8_t> delta(40);
    const InputEventHeader deltaHeader{kInputEventDelta, 40, 4, 12, 2.0};
    std::memcpy(delta.data(), &deltaHeader, sizeof(deltaHeader));
    WriteInputEventU32(delta.data(), kInputStateFormatOffset, kControllerStateFormat);
    // Larger than the controller's whole state; the log prints the offset as it finds it.
    WriteInputEventU32(delta.data(), kInputDeltaOffsetOffset, 996);
    EXPECT_EQ(DecodeInputEvent(delta.data(), delta.size()),
              "{\"type\":\"DLTA\",\"device\":4,\"event\":12,\"time\":2.000000,\"size\":40,\"format\":\"IGC \",\"offset\":996,"
              "\"stateBytes\":12}");
    // Not even a header.
    EXPECT_EQ(DecodeInputEvent(delta.data(), 8), "{\"bytes\":8}");
}

TEST(InputEventLog, DrainWritesEachDeviceOnceThenItsEventsAndEmptiesTheBuffers)
{
    orvan::test::TempFolder folder;
    InputRegistry registry(kMemInput);
    registry.SetTimeSource(&InputTime);
    KeyboardDevice keyboard(registry);
    keyboard.Register();
    InputEventLog log;
    ASSERT_TRUE(log.Open((folder / "events.jsonl").c_str()));
    // Press and release each send the full key state: first key 15, then an empty list.
    keyboard.HandleKey(97, true);
    keyboard.HandleKey(97, false);
    // Removed before the drain, yet the device's description still has to come out ahead of its
    // events.
    registry.UnregisterInputDevice(1, 2.0);
    // Counts the three events and not the description line. The second drain finds the queue
    // empty, so nothing is written twice.
    EXPECT_EQ(log.Drain(registry), 3);
    EXPECT_EQ(log.Drain(registry), 0);
    // Closed before reading, so that buffered lines are in the file.
    log.Close();
    EXPECT_EQ(ReadAll(folder / "events.jsonl"),
              "{\"device\":1,\"description\":{\"interface\":\"iOS\",\"type\":\"Keyboard\",\"product\":\"\","
              "\"manufacturer\":\"\",\"serial\":\"\",\"version\":\"\"}}\n"
              "{\"type\":\"STAT\",\"device\":1,\"event\":1,\"time\":1.500000,\"size\":40,\"format\":\"KEYS\",\"keys\":[15]}\n"
              "{\"type\":\"STAT\",\"device\":1,\"event\":2,\"time\":1.500000,\"size\":40,\"format\":\"KEYS\",\"keys\":[]}\n"
              "{\"type\":\"DREM\",\"device\":1,\"event\":3,\"time\":2.000000,\"size\":20}\n");
}

TEST(InputEventLog, AFileThatCannotBeWrittenIsAnError)
{
    orvan::test::LogCapture capture;
    orvan::test::TempFolder folder;
    InputEventLog log;
    // The folder doesn't exist, and Open fails instead of creating it, with a single logged
    // message.
    EXPECT_FALSE(log.Open((folder / "missing" / "events.jsonl").c_str()));
    EXPECT_FALSE(log.IsOpen());
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_NE(capture.Messages()[0].find("Cannot write the input event log"), std::string::npos);
    InputRegistry registry(kMemInput);
    // A log that failed to open can still be drained; it reports 0 events.
    EXPECT_EQ(log.Drain(registry), 0);
}
}
