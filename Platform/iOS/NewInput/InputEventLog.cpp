#include "Platform/iOS/NewInput/InputEventLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Platform/iOS/NewInput/Backend.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace iphone::NewInput
{
namespace
{
core::string FourCCText(uint32_t code)
{
    char text[5] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code), 0};
    for (int i = 0; i < 4; ++i)
        if (text[i] < 32 || text[i] > 126)
            return FormatString("0x%08X", code);
    return text;
}

float FloatAt(const uint8_t* event, size_t offset)
{
    float value;
    std::memcpy(&value, event + offset, sizeof(value));
    return value;
}

// `count` floats from `offset` as a JSON list.
core::string Floats(const uint8_t* event, size_t offset, size_t count)
{
    core::string text = "[";
    for (size_t i = 0; i < count; ++i)
    {
        if (i)
            text += ",";
        text += FormatString("%.9g", double(FloatAt(event, offset + 4 * i)));
    }
    return text + "]";
}

// The numbers of the set bits in `bytes` bytes from `offset`.
core::string SetBits(const uint8_t* event, size_t offset, size_t bytes)
{
    core::string text = "[";
    bool first = true;
    for (size_t bit = 0; bit < bytes * 8; ++bit)
        if (event[offset + bit / 8] & (1u << (bit % 8)))
        {
            text += FormatString(first ? "%zu" : ",%zu", bit);
            first = false;
        }
    return text + "]";
}

core::string DecodeState(uint32_t format, const uint8_t* e, size_t size)
{
    const auto fits = [size](size_t bytes) { return size >= kInputStateEventHeaderSize + bytes; };
    if (format == kTouchStateFormat && fits(36))
    {
        int32_t id;
        std::memcpy(&id, e + kTouchIdOffset, sizeof(id));
        return FormatString(",\"touchId\":%d,\"position\":%s,\"delta\":%s,\"pressure\":%.9g,\"radius\":%s,"
                            "\"phase\":%u,\"flags\":%u",
                            id, Floats(e, kTouchPositionOffset, 2).c_str(), Floats(e, kTouchDeltaOffset, 2).c_str(),
                            double(FloatAt(e, kTouchPressureOffset)), Floats(e, kTouchRadiusOffset, 2).c_str(),
                            unsigned(e[kTouchPhaseOffset]), unsigned(e[kTouchFlagsOffset]));
    }
    if (format == kPenStateFormat && fits(36))
    {
        uint16_t buttons;
        std::memcpy(&buttons, e + kPenButtonsOffset, sizeof(buttons));
        return FormatString(",\"position\":%s,\"altitude\":%.9g,\"azimuth\":%.9g,\"pressure\":%.9g,\"buttons\":%u",
                            Floats(e, kPenPositionOffset, 2).c_str(), double(FloatAt(e, kPenAltitudeOffset)),
                            double(FloatAt(e, kPenAzimuthOffset)), double(FloatAt(e, kPenPressureOffset)),
                            unsigned(buttons));
    }
    if (format == kKeyboardStateFormat && fits(16))
        return ",\"keys\":" + SetBits(e, kInputStateEventHeaderSize, 16);
    if (format == kControllerStateFormat && fits(76))
        return ",\"buttons\":" + SetBits(e, kControllerButtonsOffset, 4) +
               ",\"analog\":" + Floats(e, kControllerAnalogOffset, 14) + ",\"axes\":" + Floats(e, kControllerAxesOffset, 4);
    if (format == kAttitudeStateFormat && fits(16))
        return ",\"values\":" + Floats(e, kInputStateEventHeaderSize, 4);
    if ((format == kAccelerometerStateFormat || format == kGyroscopeStateFormat || format == kGravityStateFormat ||
         format == kLinearAccelerationStateFormat) && fits(12))
        return ",\"values\":" + Floats(e, kInputStateEventHeaderSize, 3);
    return FormatString(",\"stateBytes\":%zu", size - kInputStateEventHeaderSize);
}
}

core::string DecodeInputEvent(const uint8_t* event, size_t size)
{
    if (size < sizeof(InputEventHeader))
        return FormatString("{\"bytes\":%zu}", size);
    const InputEventHeader header = ReadInputEventHeader(event);
    core::string line = FormatString("{\"type\":\"%s\",\"device\":%u,\"event\":%u,\"time\":%.6f,\"size\":%u",
                                     FourCCText(header.type).c_str(), unsigned(header.deviceId),
                                     unsigned(header.eventId), header.time, unsigned(header.sizeInBytes));
    if (header.type == kInputEventState && size >= kInputStateEventHeaderSize)
    {
        const uint32_t format = ReadInputEventU32(event, kInputStateFormatOffset);
        line += ",\"format\":\"" + FourCCText(format) + "\"" + DecodeState(format, event, size);
    }
    else if (header.type == kInputEventDelta && size >= kInputDeltaEventHeaderSize)
        line += FormatString(",\"format\":\"%s\",\"offset\":%u,\"stateBytes\":%zu",
                             FourCCText(ReadInputEventU32(event, kInputStateFormatOffset)).c_str(),
                             ReadInputEventU32(event, kInputDeltaOffsetOffset), size - kInputDeltaEventHeaderSize);
    return line + "}";
}

InputEventLog::~InputEventLog()
{
    Close();
}

bool InputEventLog::Open(const char* path)
{
    Close();
    m_File = std::fopen(path, "w");
    if (!m_File)
    {
        ErrorString(FormatString("Cannot write the input event log '%s': %s", path, std::strerror(errno)).c_str());
        return false;
    }
    return true;
}

void InputEventLog::Close()
{
    if (m_File)
        std::fclose(m_File);
    m_File = nullptr;
}

void InputEventLog::EnableMotionDevices(Backend& backend)
{
    InputDeviceCallbacks* devices[] = {backend.GetAccelerometer(), backend.GetGyroscope(), backend.GetMotionDevice()};
    for (InputDeviceCallbacks* device : devices)
        if (device)
            device->OnDeviceCommand(kCommandEnable, nullptr, 0);
}

int32_t InputEventLog::Drain(InputRegistry& registry)
{
    if (!m_File)
        return 0;
    m_Buffer.resize_uninitialized(0);
    const int32_t count = registry.DrainMainThreadEvents(m_Buffer) + registry.DrainCrossThreadEvents(m_Buffer);
    size_t offset = 0;
    for (int32_t i = 0; i < count && offset + kInputEventMinSize <= m_Buffer.size(); ++i)
    {
        const uint8_t* event = m_Buffer.data() + offset;
        // An event shorter than a header may end the buffer.
        uint8_t headerBytes[sizeof(InputEventHeader)] = {};
        std::memcpy(headerBytes, event, std::min(sizeof(headerBytes), m_Buffer.size() - offset));
        const InputEventHeader header = ReadInputEventHeader(headerBytes);
        const size_t size = std::min<size_t>(header.sizeInBytes, m_Buffer.size() - offset);
        if (header.type != kInputEventDeviceRemoved && header.deviceId != 0 && m_Described.insert(header.deviceId).second)
            std::fprintf(m_File, "{\"device\":%u,\"description\":%s}\n", unsigned(header.deviceId),
                         registry.GetDeviceDescription(header.deviceId).c_str());
        std::fprintf(m_File, "%s\n", DecodeInputEvent(event, size).c_str());
        offset = AlignInputEventOffset(offset + std::max<size_t>(size, kInputEventMinSize));
    }
    std::fflush(m_File);
    return count;
}
}
